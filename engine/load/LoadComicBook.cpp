/*
 * Builds a comic book document from an archive's list of pictures. Each picture gets a small
 * generated XHTML page whose img names it by its percent-encoded path, and these pages are merged
 * as parts of one document read from the archive. ComicInfo.xml is parsed first through the same
 * import object, so the title and authors are in the properties before any page. With more than
 * one picture, the first is set aside as the cover instead of a page.
 */
#include "engine/load/LoadComicBook.h"

#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/dom/ldomDocument.h"
#include "engine/load/ComicArchive.h"
#include "engine/load/ComicInfoReader.h"
#include "engine/load/KsDocumentImport.h"
#include "engine/streams/KsMemoryStream.h"

namespace {

// ComicInfo.xml larger than this is no list of a book's facts.
constexpr ks_pos_t kMaxComicInfoBytes = 1024 * 1024;

// The entry name as a URL path: every byte outside the unreserved ones percent-encoded, so that
// no name can break the markup it is written into; the document decodes it again.
string8 UrlPath(const string16& name) {
    static const char kHex[] = "0123456789ABCDEF";
    const string8 utf8 = String16ToUtf8(name);
    string8 out;
    for (int32_t i = 0; i < utf8.Length(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '-' || c == '_';
        // Example: "a b.jpg" becomes "a%20b.jpg". A non-ASCII name is encoded per UTF-8 byte, so
        // "é" (C3 A9) becomes "%C3%A9".
        if (plain) {
            out.Append(static_cast<char>(c));
        } else {
            out.Append('%');
            out.Append(kHex[c >> 4]);
            out.Append(kHex[c & 15]);
        }
    }
    return out;
}

// The page of one picture, as a part of the merged document.
KsBookPart PicturePage(const string16& picture, const KsRef<KsContainer>& archive) {
    string8 page(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html><head></head><body><center><img src=\"");
    page.Append(UrlPath(picture));
    page.Append("\"/></center></body></html>");
    KsBookPart part;
    // Copied, since `page` is destroyed when this function returns while the stream lives on in
    // the part.
    part.stream =
        CreateMemoryStream(page.CStr(), size_t(page.Length()), MemoryCopy::Copy, KS_MODE_READ);
    part.parser = KsPartParser::Xml;
    part.charset = string16("utf-8");
    part.path = picture;
    part.container = archive;
    return part;
}

void ReadComicInfo(KsContainer& archive, const string16& name, KsDocumentImport& import,
                   TnPropContainer& properties) {
    // An empty name means the archive has no ComicInfo.xml.
    if (name.Empty()) return;
    KsBookPart file;
    file.stream = archive.OpenStream(name, KS_MODE_READ);
    if (!file.stream || file.stream->GetSize() > kMaxComicInfoBytes) {
        LogWarn("ComicInfo.xml cannot be read or is too large");
        return;
    }
    file.parser = KsPartParser::Xml;
    ComicInfoReader reader;
    // A damaged file is not fatal: whatever the reader collected before the error is still used.
    if (!import.parseBookFile(file, reader)) LogWarn("ComicInfo.xml is damaged; read what parsed");
    if (!reader.title().Empty()) properties.writeText("doc.title", reader.title());
    const string16 authors = reader.authors();
    if (!authors.Empty()) properties.writeText("doc.authors", authors);
}

}  // namespace

bool LoadComicBook(KsRef<KsContainer> archive, const ComicArchive& comic, ldomDocument& document,
                   KsLoadingCallback* progress) {
    if (!archive || comic.pictures.empty()) return false;
    document.setContainer(archive);
    KsDocumentImport import(document, progress);
    TnPropContainer& properties = *document.getProps();
    ReadComicInfo(*archive, comic.comicInfo, import, properties);

    // With five pictures, picture 0 is the cover and pictures 1 to 4 become pages. With one
    // picture, it stays the only page, so the book is not left without one.
    size_t firstPage = 0;
    if (comic.pictures.size() > 1) {
        properties.writeText("doc.cover.file", comic.pictures.front());
        firstPage = 1;
    }
    import.beginParts(KsMergeWriter::Plain, KsPartPaths::MatchCase);
    for (size_t i = firstPage; i < comic.pictures.size(); ++i)
        if (!import.importPart(PicturePage(comic.pictures[i], archive)))
            LogError("The page of %s does not parse", String16ToUtf8(comic.pictures[i]).CStr());
    // A page that fails to import is only logged; the result is what finish reports for the merge
    // as a whole.
    const bool pages = import.finish();
    LogInfo("Comic book: %d pictures", static_cast<int>(comic.pictures.size()));
    return pages;
}
