#include "engine/books/PdbBookPart.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/books/KsPDBContainer.h"
#include "engine/books/MobiMetadata.h"
#include "engine/books/MobiTextLinks.h"
#include "engine/books/PDBFile.h"
#include "engine/core/Log.h"
#include "engine/text/EncodingDetector.h"

namespace {

// Bytes of the text the UTF-8 probe looks at, and the fewest it decides on.
constexpr ks_pos_t kUtf8ProbeBytes = 16384;
constexpr size_t kUtf8ProbeMinBytes = 8;

// True when the first bytes of the text carry a UTF-8 byte-order mark or are valid UTF-8.
bool TextLooksLikeUtf8(KsStream& text) {
    const ks_pos_t size = std::min(text.GetSize(), kUtf8ProbeBytes);
    std::vector<char> sample(static_cast<size_t>(size));
    ks_pos_t got = 0;
    const bool read = text.SetPos(0) == KS_OK && text.Read(sample.data(), size, &got) == KS_OK;
    (void)text.SetPos(0);
    if (!read || got < kUtf8ProbeMinBytes) return false;
    string8 charset, language;
    return DetectUnicodeEncoding(sample.data(), static_cast<size_t>(got), charset, language) &&
           charset == string8("utf-8");
}

// The charset a MOBI book's text is in. The MOBI header names it, and that wins: a windows-1252
// book whose first pages happen to be plain ASCII would pass any UTF-8 probe. Only a header
// value the engine does not know leaves it to the probe; empty when even that says nothing, so
// the parser's own detection decides. Other PDB books carry no encoding.
const char* MobiTextCharset(PDBFile& book) {
    if (book.Format() != PDB_FORMAT_MOBI) return nullptr;
    switch (book.BookHeader().textEncoding) {
        case kMobiEncodingUtf8:
            return "utf-8";
        case kMobiEncodingWindows1252:
            return "windows-1252";
        default:
            return TextLooksLikeUtf8(book) ? "utf-8" : nullptr;
    }
}

// PalmDOC and eReader books have no title of their own: the database name stands in.
void AddTitleFromDatabaseName(PDBFile& book, TnPropContainer& properties) {
    string16 title;
    if (properties.readText("doc.title", title) && !title.Empty()) return;
    const char* name = book.Database().name;
    title = DecodeMobiText(reinterpret_cast<const uint8_t*>(name),
                           strnlen(name, sizeof book.Database().name), kMobiEncodingWindows1252);
    title.Trim();
    if (!title.Empty()) properties.writeText("doc.title", title);
}

}  // namespace

bool OpenPdbBookPart(KsRef<KsStream> stream, KsBookPart& part, TnPropContainer& properties,
                     PdbContentKind* contentKind, BookNavigation* navigation) {
    if (contentKind) *contentKind = PDB_CONTENT_NONE;
    if (!stream) return false;
    KsRef<PDBFile> book(new PDBFile());
    KsRef<KsPDBContainer> images(new KsPDBContainer());
    PdbContentKind kind = PDB_CONTENT_NONE;
    if (!book->Open(stream, images.Get(), PdbTextPass::Run, &kind)) {
        LogError("PDB book cannot be opened: %s", PdbOpenErrorText(book->OpenError()));
        return false;
    }
    if (contentKind) *contentKind = kind;
    images->SetPdbFile(book);
    properties.copyAllFrom(*book->Properties());
    AddTitleFromDatabaseName(*book, properties);

    part = KsBookPart();
    BookNavigation links;
    part.stream = PrepareMobiTextLinks(book, links);
    if (navigation) *navigation = std::move(links);
    // The content detection has seen PML escapes already; the parser would find them too.
    part.parser = kind == PDB_CONTENT_HTML  ? KsPartParser::Html
                  : kind == PDB_CONTENT_PML ? KsPartParser::Pml
                                            : KsPartParser::Text;
    if (const char* charset = MobiTextCharset(*book)) part.charset = string16(charset);
    part.container = images;
    return true;
}

Kf8Opening OpenKf8Book(KsRef<KsStream> stream, Kf8Book& book) {
    if (!stream) return Kf8Opening::None;
    // The headers, metadata and images of the whole file; its text is not needed.
    KsRef<PDBFile> file(new PDBFile());
    KsRef<KsPDBContainer> resources(new KsPDBContainer());
    uint32_t partRecord = 0;
    const bool found = file->Open(stream, resources.Get(), PdbTextPass::Skip, nullptr) &&
                       Kf8Book::FindPart(*file, partRecord);
    (void)stream->SetPos(0);
    if (!found) return Kf8Opening::None;
    if (book.Open(stream, *file, partRecord, resources)) return Kf8Opening::Opened;
    if (partRecord == 0) {
        LogError("KF8 book cannot be read: %s", book.Error().c_str());
        return Kf8Opening::Broken;
    }
    LogWarn("The KF8 part of this joint file cannot be read (%s); its MOBI 6 text is shown",
            book.Error().c_str());
    return Kf8Opening::None;
}
