# The Debian package: `cpack -G DEB` in a build folder (scripts/package does it all from a fresh
# clone). It holds what `cmake --install` installs, under /usr, made into what Debian expects by
# DebianPackageFiles.cmake: the fonts as links into Debian's font packages instead of copies,
# compressed man pages, a copyright file and a changelog. A build configured with
# -DCMAKE_INSTALL_PREFIX=/usr also compiles in the /usr folders the About box names.
include(GNUInstallDirs)
set(QUILLET_PACKAGE_MAINTAINER "Quillet maintainers <quillet@users.noreply.github.com>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillet)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "e-book reader for MOBI, EPUB, FB2, RTF, CHM and plain text")
# Lines of at most 79 characters, as Debian's description format wants them.
set(CPACK_PACKAGE_DESCRIPTION
"Quillet opens MOBI, AZW and AZW3, PRC and PDB, EPUB, FB2 and zipped FB2,
HTML and XHTML, RTF, plain text, PML, TCR, CHM and zipped books,
recognising each by its content whatever its file name, and lays them out
page by page with its own formatter. It keeps the place read in every
book, numbered bookmarks, a table of contents beside the pages and a search.

The package holds the reader window (quillet) and a command line tool
(quillet-cli) that prints a book's information, text and structure and
draws its pages to PNG files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLET_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries by dpkg-shlibdeps; the fonts the reader draws with by default come from Debian's
# font packages (the package links to their files). The Noto fonts (characters the default fonts
# lack) and the hyphenation dictionaries are recommended: the reader works without them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-noto-core, fonts-noto-cjk, hyphen-en-us, hyphen-de, hyphen-fr, hyphen-es, hyphen-ru")

set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianPackageFiles.cmake)
# What the pre-build script needs from this configuration (CPack passes on CPACK_* variables).
set(CPACK_QUILLET_LICENSE_FILE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_QUILLET_DATADIR ${CMAKE_INSTALL_DATADIR})
set(CPACK_QUILLET_MANDIR ${CMAKE_INSTALL_MANDIR})

include(CPack)
