/*
 * Turns a file named on the command line into a document through the engine's markup import, with
 * a separate path for Palm database books. CliMarkupFormat maps the format options to a parser.
 * CliImportMarkup opens the stream; only when no format option was given does it first ask whether
 * the file is a PDB book, which goes to the PDB loader, or a PDB file the loader refuses, which is
 * reported with its reason. Every other file goes through one KsDocumentImport part, and a
 * Rejected status becomes a message naming the expected format.
 */
#include "tools/cli/CliMarkup.h"

#include <cstdio>
#include <utility>

#include "engine/books/PDBFile.h"
#include "engine/books/PdbBook.h"
#include "engine/load/KsDocumentImport.h"
#include "engine/load/LoadPdbBook.h"
#include "tools/cli/CliStreams.h"

namespace {

// A PDB book: 0 when its text became the document, else the exit status after a message.
int ImportPdbBook(const std::string& path, KsRef<KsStream> stream, ldomDocument& document) {
    PdbContentKind kind = PDB_CONTENT_NONE;
    // The kind filled in by the loader names, in the message, which sort of PDB text could not be
    // read.
    if (LoadPdbBook(stream, document, nullptr, &kind)) return 0;
    return CliFileError(path, std::string("the text of the book (") + PdbContentKindName(kind) +
                                  ") cannot be read");
}

// Why a file with a PDB header is refused (encrypted, damaged...), or null for other files.
const char* PdbRefusal(KsRef<KsStream> stream) {
    KsRef<PDBFile> probe(new PDBFile());
    const bool accepted = probe->CheckHeaders(stream);
    (void)stream->SetPos(0);
    // CheckHeaders has read from the stream, so it is rewound first because the markup import
    // reads it again. A file that is not a PDB at all is not a refusal and goes on to the markup
    // parsers.
    if (accepted || probe->OpenError() == PdbOpenError::NotPdb) return nullptr;
    return PdbOpenErrorText(probe->OpenError());
}

}  // namespace

bool CliMarkupFormat(const CliArgs& args, KsPartParser& format) {
    int given = 0;
    // Without any format option the parser stays Markup, which lets the import choose among the
    // markup formats.
    format = KsPartParser::Markup;
    for (auto [option, value] :
         {std::pair{"xml", KsPartParser::Xml}, std::pair{"fb2", KsPartParser::Fb2},
          std::pair{"html", KsPartParser::Html}}) {
        if (!args.has(option)) continue;
        format = value;
        ++given;
    }
    // With two options, such as --xml and --html, given is 2 and the result is false; format keeps
    // the last match in list order (Html here).
    return given <= 1;
}

int CliImportMarkup(const std::string& path, ldomDocument& document, KsPartParser format) {
    std::string error;
    KsRef<KsStream> stream = CliOpenStream(path, error);
    if (!stream) return CliOpenFailed(error);
    // The PDB checks run only without a format option, so an explicit --xml, --fb2 or --html
    // always goes straight to that parser.
    if (format == KsPartParser::Markup) {
        PdbContentKind kind = PDB_CONTENT_NONE;
        if (IsPdbBook(stream, kind)) return ImportPdbBook(path, stream, document);
        if (const char* refusal = PdbRefusal(stream)) return CliFileError(path, refusal);
    }
    KsDocumentImport import(document);
    KsBookPart part;
    part.stream = stream;
    part.parser = format;
    const KsImportStatus status = import.import(part);
    import.finish();
    // finish has already run even when the part was rejected. The message names the forced format,
    // or all three markup formats when none was forced.
    if (status == KsImportStatus::Rejected)
        return CliFileError(path, format == KsPartParser::Fb2   ? "not an FB2 file"
                                  : format == KsPartParser::Xml ? "not an XML file"
                                  : format == KsPartParser::Html
                                      ? "not an HTML file"
                                      : "not an HTML, XHTML or FB2 file");
    return kExitDone;
}
