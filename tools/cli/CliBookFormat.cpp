/*
 * Names a loaded book's container format by reading the file again rather than trusting only the
 * loader's format id. PDB headers are tried first, then the archive properties the loader left,
 * then a TCR stream. Only after those does it fall back to the loader's id, where content tells
 * FB2 from XML and PML from TXT.
 */
#include "tools/cli/CliBookFormat.h"

#include "engine/books/PDBFile.h"
#include "engine/core/StringConvert.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomXRange.h"
#include "engine/load/DocFormat.h"
#include "engine/load/LoadBook.h"
#include "engine/streams/KsTCRStream.h"
#include "engine/text/KsTextParser.h"
#include "tools/cli/CliStreams.h"

namespace {

// Whether the text import finds Palm Markup Language in the stream, as it guesses it from the
// first lines when it loads the text.
bool IsPmlText(KsRef<KsStream> stream) {
    if (!stream || stream->SetPos(0) != 0) return false;
    KsTextParser parser(stream, nullptr);
    if (!parser.CheckFormat()) return false;
    // Up to 2000 lines are read before the flags are detected.
    KsTextLineWindow window(&parser);
    (void)window.ReadLines(2000);
    window.detectFormatFlags();
    return (window.flags() & FMT_PML) != 0;
}

// The name of what the parser chain read the stream as.
std::string ParsedFormat(const LoadResult& book, KsRef<KsStream> stream) {
    switch (book.format) {
        case doc_format_fb2: {
            ldomDocument* document = book.document.get();
            // When the path "/FictionBook" resolves to a node in the document, the book counts as
            // FB2. Any other XML the loader took is "XML".
            const bool fictionBook =
                document && !ldomPosition::fromString(document, string16("/FictionBook")).isNull();
            return fictionBook ? "FB2" : "XML";
        }
        case doc_format_txt:
            return IsPmlText(stream) ? "PML" : "TXT";
        case doc_format_rtf:
            return "RTF";
        case doc_format_epub:
            return "EPUB";
        case doc_format_html:
            return "HTML";
        case doc_format_txt_bookmark:
            return "TXT bookmarks";
        case doc_format_chm:
            return "CHM";
        case doc_format_doc:
            return "DOC";
        case doc_format_cbz:
            return "CBZ";
        case doc_format_kf8:
            return "KF8";
        default:
            return "unknown";
    }
}

}  // namespace

std::string CliBookFormat(const std::string& path, const LoadResult& book) {
    std::string error;
    KsRef<KsStream> stream = CliOpenStream(path, error);
    // With no stream, the loader's id alone decides. A text book then reads as "TXT", because
    // IsPmlText is false for a null stream.
    if (!stream) return ParsedFormat(book, stream);
    KsRef<PDBFile> pdb(new PDBFile());
    if (pdb->CheckHeaders(stream))
        return book.format == doc_format_kf8 ? "KF8" : PdbFormatName(pdb->Format());
    const TnPropContainer& props = *book.properties;
    if (book.format != doc_format_epub && book.format != doc_format_chm &&
        props.contains("doc.archive.file.count")) {
        // An archive of books: the loading read the entry it chose.
        const std::string entry = String16ToUtf8(props.readTextOr("doc.file.name", "")).CStr();
        // The entry the loader chose is opened through the "path@/entry" form, so an archive
        // holding "book.fb2" is named "ZIP+FB2".
        return "ZIP+" + ParsedFormat(book, CliOpenStream(path + "@/" + entry, error));
    }
    (void)stream->SetPos(0);
    if (OpenTcrStream(stream)) return "TCR";
    return ParsedFormat(book, stream);
}
