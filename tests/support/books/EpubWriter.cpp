/*
 * Builds small EPUB books in memory for tests. MakeEpub zips a mimetype entry, a container.xml
 * that points at the package, and the caller's files. MakePackage and MakeXhtml write the package
 * document and XHTML pages as plain strings. MakeEpubWithMetadata and MakeEpubFromHtml combine
 * these into whole books, the latter cutting an HTML body into chapters with an NCX table of
 * contents. Two helpers XOR the start of a font with a key taken from a book identifier.
 */
#include "tests/support/books/EpubWriter.h"

#include <cstdint>

#include "engine/core/Sha1.h"
#include "tests/support/books/ZipWriter.h"

std::string MakeEpub(const EpubRecipe& recipe) {
    ZipWriter zip;
    ZipEntryOptions stored;
    stored.method = ZipMethod::Stored;
    // The mimetype entry comes first and uncompressed, as the EPUB container format expects;
    // withMimetype and the mimetype text let a test break that rule.
    if (recipe.withMimetype) zip.add("mimetype", recipe.mimetype, stored);
    ZipEntryOptions utf8;
    utf8.utf8Flag = true;
    zip.add("META-INF/container.xml",
            "<?xml version=\"1.0\"?>\n"
            "<container version=\"1.0\" "
            "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
            "  <rootfiles>\n"
            "    <rootfile full-path=\"" +
                recipe.packagePath + "\" media-type=\"" + recipe.packageMediaType +
                "\"/>\n"
                "  </rootfiles>\n"
                "</container>\n",
            utf8);
    // Files follow in the recipe's order, each with the UTF-8 name flag.
    for (const auto& [name, data] : recipe.files)
        zip.add(name, data, utf8);
    return zip.finish();
}

std::string MakePackage(const EpubPackageRecipe& recipe) {
    // All recipe text is spliced in without XML escaping, so metadata and guide must be
    // well-formed markup and attribute values must hold no double quotes.
    std::string opf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"" +
        recipe.version + "\" unique-identifier=\"" + recipe.uniqueIdentifierId +
        "\">\n"
        "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
        "xmlns:opf=\"http://www.idpf.org/2007/opf\">\n" +
        recipe.metadata + "\n  </metadata>\n  <manifest>\n";
    for (const auto& item : recipe.manifest) {
        opf += "    <item id=\"" + item.id + "\" href=\"" + item.href + "\" media-type=\"" +
               item.mediaType + "\"";
        // Properties, the spine's toc attribute and the guide are written only when non-empty.
        if (!item.properties.empty()) opf += " properties=\"" + item.properties + "\"";
        opf += "/>\n";
    }
    opf += "  </manifest>\n  <spine";
    if (!recipe.tocId.empty()) opf += " toc=\"" + recipe.tocId + "\"";
    opf += ">\n";
    for (const auto& id : recipe.spine)
        opf += "    <itemref idref=\"" + id + "\"/>\n";
    opf += "  </spine>\n";
    if (!recipe.guide.empty()) opf += "  <guide>\n" + recipe.guide + "\n  </guide>\n";
    opf += "</package>\n";
    return opf;
}

std::string MakeXhtml(const std::string& title, const std::string& body, const std::string& head) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head><title>" +
           title + "</title>" + head + "</head>\n<body>\n" + body + "\n</body>\n</html>\n";
}

std::string MakeEpubWithMetadata(const std::string& metadata, const std::string& body) {
    EpubPackageRecipe package;
    package.metadata = metadata;
    package.manifest = {{"text", "text.xhtml", "application/xhtml+xml", ""}};
    package.spine = {"text"};
    EpubRecipe recipe;
    // Manifest hrefs are relative to the package's folder, so "text.xhtml" names OEBPS/text.xhtml.
    recipe.files = {{"OEBPS/content.opf", MakePackage(package)},
                    {"OEBPS/text.xhtml", MakeXhtml("Text", body)}};
    return MakeEpub(recipe);
}

std::string ObfuscateIdpf(const std::string& font, const std::string& uniqueIdentifier) {
    std::string identifier;
    for (char c : uniqueIdentifier)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') identifier.push_back(c);
    // The key is the SHA-1 digest of the identifier with spaces, tabs, CR and LF removed, repeated
    // over the first 1040 bytes, or over the whole font if it is shorter; XOR undoes itself, so a
    // second call restores the font.
    const Sha1Digest key = Sha1(identifier.data(), identifier.size());
    std::string out = font;
    for (size_t i = 0; i < out.size() && i < 1040; ++i)
        out[i] = static_cast<char>(out[i] ^ key[i % key.size()]);
    return out;
}

std::string ObfuscateAdobe(const std::string& font, const std::string& uuid) {
    // Only a leading "urn:uuid:" is cut. Hex digits of either case pair into key bytes, and other
    // characters such as dashes are skipped, so "0a-1B" gives 0x0A, 0x1B; a last unpaired digit is
    // dropped.
    const std::string digits = uuid.rfind("urn:uuid:", 0) == 0 ? uuid.substr(9) : uuid;
    std::vector<uint8_t> key;
    int high = -1;
    for (char c : digits) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) continue;
        if (high < 0) {
            high = digit;
        } else {
            key.push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    std::string out = font;
    // With no hex digits the font comes back unchanged; otherwise the key repeats over the first
    // 1024 bytes.
    if (key.empty()) return out;
    for (size_t i = 0; i < out.size() && i < 1024; ++i)
        out[i] = static_cast<char>(out[i] ^ key[i % key.size()]);
    return out;
}

namespace {

// The content of the <body> element (the whole text when there is none).
std::string BodyOf(const std::string& html) {
    // The body starts after the '>' of the first "<body" and ends at the last "</body>"; a missing
    // tag, or an end before the start, falls back to the text's start or end.
    size_t start = html.find("<body");
    start = start == std::string::npos ? 0 : html.find('>', start);
    start = start == std::string::npos ? 0 : start + 1;
    size_t end = html.rfind("</body>");
    if (end == std::string::npos || end < start) end = html.size();
    return html.substr(start, end - start);
}

std::vector<std::string> CutChapters(const std::string& body, size_t chapterBytes) {
    std::vector<std::string> chapters;
    const std::string pageBreak = "<mbp:pagebreak";
    // Any "<mbp:pagebreak" switches to splitting at the break tags, each dropped up to and
    // including its '>', with empty pieces left out.
    if (body.find(pageBreak) != std::string::npos) {
        size_t start = 0;
        for (;;) {
            const size_t at = body.find(pageBreak, start);
            const size_t end = at == std::string::npos ? body.size() : at;
            if (end > start) chapters.push_back(body.substr(start, end - start));
            if (at == std::string::npos) break;
            const size_t close = body.find('>', at);
            start = close == std::string::npos ? body.size() : close + 1;
        }
        return chapters;
    }
    size_t start = 0;
    while (start < body.size()) {
        // Each chapter ends just after the first "</p>" found at least chapterBytes past its
        // start, or at the body's end; with chapterBytes 0 every paragraph is its own chapter, and
        // an empty body gives none.
        size_t end = body.find("</p>", start + chapterBytes);
        end = end == std::string::npos ? body.size() : end + 4;
        chapters.push_back(body.substr(start, end - start));
        start = end;
    }
    return chapters;
}

}  // namespace

std::string MakeEpubFromHtml(const std::string& html, const std::string& title,
                             const std::string& author, size_t chapterBytes) {
    const std::vector<std::string> chapters = CutChapters(BodyOf(html), chapterBytes);
    EpubPackageRecipe package;
    package.metadata = "<dc:title>" + title + "</dc:title><dc:creator>" + author +
                       "</dc:creator><dc:language>en</dc:language>"
                       "<dc:identifier id=\"bookid\">quillet-epub-writer</dc:identifier>";
    package.tocId = "ncx";
    std::string navMap;
    EpubRecipe recipe;
    for (size_t i = 0; i < chapters.size(); ++i) {
        // Chapter N (counting from 1) gets id chN, file Text/chN.xhtml, a manifest and spine entry
        // and a navPoint.
        const std::string id = "ch" + std::to_string(i + 1);
        const std::string href = "Text/" + id + ".xhtml";
        package.manifest.push_back({id, href, "application/xhtml+xml", ""});
        package.spine.push_back(id);
        navMap += "<navPoint id=\"p" + std::to_string(i + 1) + "\"><navLabel><text>Chapter " +
                  std::to_string(i + 1) + "</text></navLabel><content src=\"" + href +
                  "\"/></navPoint>\n";
        recipe.files.push_back(
            {"OEBPS/" + href, MakeXhtml("Chapter " + std::to_string(i + 1), chapters[i])});
    }
    package.manifest.push_back({"ncx", "toc.ncx", "application/x-dtbncx+xml", ""});
    // The package is written only now, once the manifest lists every chapter and the NCX, and it
    // is placed first among the files.
    recipe.files.insert(recipe.files.begin(), {"OEBPS/content.opf", MakePackage(package)});
    recipe.files.push_back(
        {"OEBPS/toc.ncx",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n<navMap>\n" +
             navMap + "</navMap>\n</ncx>\n"});
    return MakeEpub(recipe);
}
