# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the staged install before the .deb is made: turns what
# `cmake --install` puts under /usr into what a Debian package holds.
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(datadir "${root}/${CPACK_QUILLET_DATADIR}")
set(docdir "${datadir}/doc/${CPACK_PACKAGE_NAME}")

# The shipped fonts are unchanged copies of files in Debian's font packages, which the package
# depends on: each becomes a link to the package's file, so the programs keep finding their
# folder, and the licence files go (the font packages carry them).
set(fontdir "${datadir}/quillet/fonts")
file(GLOB shipped RELATIVE "${fontdir}" "${fontdir}/*")
foreach(name IN LISTS shipped)
    if(name MATCHES "^DejaVu.*\\.ttf$")
        set(package_folder dejavu)  # fonts-dejavu-core
    elseif(name MATCHES "^Liberation.*\\.ttf$")
        set(package_folder liberation2)  # fonts-liberation2
    elseif(name MATCHES "\\.ttf$")
        message(FATAL_ERROR "No Debian font package named for ${name}: add it here and to the "
                            "package's dependencies (cmake/Packaging.cmake)")
    else()
        file(REMOVE "${fontdir}/${name}")
        continue()
    endif()
    file(REMOVE "${fontdir}/${name}")
    file(CREATE_LINK "../../fonts/truetype/${package_folder}/${name}" "${fontdir}/${name}" SYMBOLIC)
endforeach()

# Man pages are compressed, without a time stamp in the gzip header.
file(GLOB man_pages "${root}/${CPACK_QUILLET_MANDIR}/man*/*.[0-9]")
foreach(page IN LISTS man_pages)
    execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# Debian's copyright file in its machine-readable form holds the licence; the README stays as it
# is (the About box names it).
file(REMOVE "${docdir}/LICENSE")
file(STRINGS "${CPACK_QUILLET_LICENSE_FILE}" licence_lines)
set(holder "")
set(body "")
foreach(line IN LISTS licence_lines)
    if(line MATCHES "^Copyright \\(c\\) (.*)$")
        set(holder "${CMAKE_MATCH_1}")
    elseif(holder AND line STREQUAL "")
        string(APPEND body " .\n")
    elseif(holder)
        string(APPEND body " ${line}\n")
    endif()
endforeach()
if(NOT holder)
    message(FATAL_ERROR "${CPACK_QUILLET_LICENSE_FILE} names no copyright holder")
endif()
string(REGEX REPLACE "^ \\.\n" "" body "${body}")
file(WRITE "${docdir}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Quillet

Files: *
Copyright: ${holder}
License: Expat
${body}")

# The changelog of this package version, dated now (or SOURCE_DATE_EPOCH, which CMake honours).
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(changelog "${docdir}/changelog.Debian")
file(WRITE "${changelog}"
"${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}) unstable; urgency=medium

  * Quillet ${CPACK_PACKAGE_VERSION}, packed with cpack.

 -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}
")
execute_process(COMMAND gzip -9nf "${changelog}" COMMAND_ERROR_IS_FATAL ANY)
