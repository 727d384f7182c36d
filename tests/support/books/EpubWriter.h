#pragma once

#include <string>
#include <utility>
#include <vector>

// Writes EPUB books for tests and benchmarks: a ZIP archive with the "mimetype" item stored
// first, META-INF/container.xml naming the package, and the given files (package, documents,
// stylesheets, images, fonts) deflated with UTF-8 names.
struct EpubRecipe {
    std::string packagePath = "OEBPS/content.opf";
    // Files in archive order after mimetype and container.xml; the package is one of them.
    std::vector<std::pair<std::string, std::string>> files;
    bool withMimetype = true;
    std::string mimetype = "application/epub+zip";
    // The media type container.xml gives the package.
    std::string packageMediaType = "application/oebps-package+xml";
};

std::string MakeEpub(const EpubRecipe& recipe);

// A package file: the metadata block given as markup, then a manifest of (id, href, media type,
// properties) and a spine of ids with an optional "toc" attribute.
struct EpubPackageRecipe {
    std::string version = "2.0";
    std::string uniqueIdentifierId = "bookid";
    std::string metadata;  // markup inside <metadata>
    struct Item {
        std::string id, href, mediaType, properties;
    };
    std::vector<Item> manifest;
    std::vector<std::string> spine;
    std::string tocId;
    std::string guide;  // markup inside <guide>, or empty for none
};

std::string MakePackage(const EpubPackageRecipe& recipe);

// A minimal XHTML document with the title and body markup.
std::string MakeXhtml(const std::string& title, const std::string& body,
                      const std::string& head = std::string());

// An EPUB book of one XHTML document holding `body`, whose package has the given markup inside
// <metadata>.
std::string MakeEpubWithMetadata(const std::string& metadata, const std::string& body);

// The IDPF obfuscation of a font (it is its own inverse): the first 1040 bytes XORed with the
// SHA-1 of the unique identifier without white space.
std::string ObfuscateIdpf(const std::string& font, const std::string& uniqueIdentifier);
// The Adobe obfuscation: the first 1024 bytes XORed with the 16 bytes of the uuid's digits.
std::string ObfuscateAdobe(const std::string& font, const std::string& uuid);

// An EPUB book of an HTML text cut into chapters: at its MOBI page breaks (<mbp:pagebreak/>),
// else after the first paragraph end past every `chapterBytes`. Each chapter is an XHTML document
// of the spine with an NCX entry "Chapter N"; the text's <body> content is what is cut.
std::string MakeEpubFromHtml(const std::string& html, const std::string& title,
                             const std::string& author, size_t chapterBytes = 65536);
