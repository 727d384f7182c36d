// quillet-cli text: the text of any book in reading order on stdout; with --raw the decoded text
// of a MOBI, PalmDOC or eReader book as its records hold it.
#include <cstdio>

#include "tools/cli/Cli.h"
#include "tools/cli/CliBooks.h"
#include "tools/cli/CliReadingText.h"
#include "tools/cli/CliView.h"

namespace {

int RunText(int argc, char** argv);
const CliCommand kText{"text", "text BOOK [--raw [--offset N] [--size N]]",
                       "write the text of a book in reading order to stdout, paragraphs "
                       "separated by blank lines; --raw writes the decoded text records of a "
                       "MOBI, PalmDOC or eReader book (from byte N of it, N bytes)",
                       RunText};
CliRegistration registration(kText);

// Clamps the requested window to the decoded text: with 1000 bytes of text, offset 1200 becomes
// 1000 and size 0, so nothing is written and the result is done; offset 900 with the default size
// writes the last 100 bytes.
int WriteRawText(const std::string& path, uint64_t offset, uint64_t size) {
    CliPdbBook book;
    if (int status = CliOpenPdbBook(path, book)) return status;
    PDBFile& text = *book.file;
    uint64_t total = text.TextLength();
    if (offset > total) offset = total;
    // offset was already clamped to total, so total - offset cannot wrap around.
    if (size > total - offset) size = total - offset;
    // A seek that lands anywhere but the requested offset is treated as a failure.
    if (text.SetPos(static_cast<ks_pos_t>(offset)) != offset)
        return CliFileError(path, "cannot seek in the text");
    // static keeps the 64 KiB buffer off the stack; there is a single buffer for the whole
    // program.
    static unsigned char block[65536];
    while (size > 0) {
        // Reads at most one buffer at a time: min(size, 65536).
        ks_pos_t want = size < sizeof(block) ? static_cast<ks_pos_t>(size) : sizeof(block);
        ks_pos_t got = 0;
        // A read that returns no bytes is treated as a failure, so the loop cannot spin while size
        // is still above zero.
        if (text.Read(block, want, &got) != KS_OK || got == 0)
            return CliFileError(path, "a text record cannot be decoded");
        if (std::fwrite(block, 1, got, stdout) != got) return CliOutputFailed();
        size -= got;
    }
    return kExitDone;
}

int RunText(int argc, char** argv) {
    CliArgs args(kText, argc, argv, {"offset", "size"});
    if (!args.accept({"raw", "offset", "size"}, 1, 1)) return args.usage();
    const std::string& path = args.positional()[0];
    if (args.has("raw")) {
        // UINT64_MAX as the default size means "to the end"; WriteRawText clamps it to the text
        // length.
        uint64_t offset = 0, size = UINT64_MAX;
        if (args.has("offset") && !args.getUnsigned("offset", offset)) return args.usage();
        if (args.has("size") && !args.getUnsigned("size", size)) return args.usage();
        return WriteRawText(path, offset, size);
    }
    // --offset and --size apply only to the raw records, so giving them without --raw is a usage
    // error.
    if (args.has("offset") || args.has("size"))
        return args.usage("--offset and --size go with --raw");
    KsRef<KsDocView> view = CliMakeView();
    if (int status = CliLoadBook(path, *view)) return status;
    const std::string text = ReadingOrderText(*view->getDocument());
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return CliOutputFailed();
    return kExitDone;
}

}  // namespace
