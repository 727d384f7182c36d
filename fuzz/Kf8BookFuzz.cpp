// Arbitrary bytes as a KF8 book: detection of the KF8 part (whole file or joint), its text,
// flows, skeleton and fragment indexes, reassembly, links, NCX and guide, fonts and stylesheet
// flows; every part and resource is read whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/books/Kf8Book.h"
#include "engine/books/KsPDBContainer.h"
#include "engine/books/PDBFile.h"
#include "engine/core/Limits.h"
#include "engine/core/StringConvert.h"
#include "engine/streams/KsMemoryStream.h"

namespace {

ks_pos_t ReadWhole(KsStream& stream) {
    std::vector<uint8_t> block(4096);
    ks_pos_t total = 0;
    (void)stream.SetPos(0);
    for (;;) {
        ks_pos_t got = 0;
        const KsStatus status = stream.Read(block.data(), ks_pos_t(block.size()), &got);
        total += got;
        if (status != KS_OK || got == 0) break;
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KsRef<KsStream> stream =
        CreateMemoryStream(data, static_cast<ks_pos_t>(size), MemoryCopy::Wrap);
    KsRef<PDBFile> file(new PDBFile());
    KsRef<KsPDBContainer> resources(new KsPDBContainer());
    if (!file->Open(stream, resources.Get(), PdbTextPass::Skip, nullptr)) return 0;
    uint32_t partRecord = 0;
    if (!Kf8Book::FindPart(*file, partRecord)) return 0;
    if (partRecord >= file->RecordCount()) std::abort();
    Kf8Book book;
    if (!book.Open(stream, *file, partRecord, resources)) {
        // A refused part leaves nothing half-made behind.
        if (book.PartCount() != 0 || book.Error().empty()) std::abort();
        return 0;
    }
    if (book.PartCount() == 0) std::abort();
    for (size_t p = 0; p < book.PartCount(); ++p) {
        KsRef<KsStream> part = book.PartStream(p);
        if (!part || ReadWhole(*part) != part->GetSize()) std::abort();
    }
    int previous = -1;
    for (const BookContentsLink& link : book.Navigation().contents) {
        if (link.level < 0 || link.level > previous + 1 || link.level >= kMaxContentsDepth)
            std::abort();
        previous = link.level;
        // Targets name one of the parts.
        const std::string target = String16ToUtf8(link.target).CStr();
        if (!target.empty() && target.compare(0, 4, "part") != 0) std::abort();
    }
    for (int i = 0; i < resources->GetObjectCount(); ++i) {
        KsRef<KsStream> item =
            resources->OpenStream(resources->GetObjectInfo(i)->GetName(), KS_MODE_READ);
        if (!item) std::abort();
        (void)ReadWhole(*item);
    }
    return 0;
}
