/*
 * Supplies the large MOBI's decoded text for the parser benchmarks by reading the whole text pass
 * through PDBFile. When the book cannot be opened or read in full, it falls back to about 5 MB of
 * repeated HTML paragraphs.
 */
#include "bench/BookMarkup.h"

#include "bench/BenchBooks.h"

#include <cstdlib>

#include "engine/books/PDBFile.h"
#include "engine/core/StringConvert.h"
#include "engine/streams/KsFileStream.h"

std::string BigBookMarkup() {
    const std::string path = BigCorpusMobi();
    KsRef<KsStream> file = OpenFileStream(Utf8ToString16(path.c_str()), KS_MODE_READ);
    KsRef<PDBFile> book(new PDBFile());
    PdbContentKind kind = PDB_CONTENT_NONE;
    if (file && book->Open(file, nullptr, PdbTextPass::Run, &kind)) {
        std::string markup(book->TextLength(), '\0');
        if (book->SetPos(0) == 0 &&
            book->ReadExact(markup.data(), static_cast<ks_pos_t>(markup.size())))
            return markup;
    }
    std::string markup = "<html><head><title>t</title></head><body>";
    // 5u << 20 is 5,242,880 bytes; the check runs before each append, so the text ends slightly
    // past it.
    while (markup.size() < (5u << 20))
        markup +=
            "<p class=\"x\">Alice was beginning to get <i>very</i> tired of sitting by her "
            "sister on the bank, &amp; of having nothing to do.</p>\n";
    return markup + "</body></html>";
}
