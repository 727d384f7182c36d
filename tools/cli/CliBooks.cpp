/*
 * Opens a PDB book for a subcommand by getting its stream, running PDBFile::Open with the text
 * pass into a fresh image container, then linking that container back to the file.
 */
#include "tools/cli/CliBooks.h"

#include "tools/cli/Cli.h"
#include "tools/cli/CliStreams.h"

int CliOpenPdbBook(const std::string& path, CliPdbBook& book) {
    std::string error;
    KsRef<KsStream> stream = CliOpenStream(path, error);
    if (!stream) return CliOpenFailed(error);
    book.file = KsRef<PDBFile>(new PDBFile());
    book.images = KsRef<KsPDBContainer>(new KsPDBContainer());
    PdbContentKind kind = PDB_CONTENT_NONE;
    if (!book.file->Open(stream, book.images.Get(), PdbTextPass::Run, &kind))
        return CliFileError(path, PdbOpenErrorText(book.file->OpenError()));
    book.images->SetPdbFile(book.file);
    return kExitDone;
}
