// Arbitrary bytes as a ZIP archive: the listing (central directory or local headers), and every
// entry read in pieces, read again after a seek back, and never longer than it declares.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/streams/KsMemoryStream.h"
#include "engine/streams/KsZipArc.h"
#include "engine/text/ZipEntryNames.h"

namespace {

// Entries read per input; the listing itself is bounded by the archive's limits.
constexpr int kMaxEntriesRead = 32;

std::string ReadAll(KsStream& stream, size_t piece) {
    std::string out;
    char block[4096];
    for (;;) {
        ks_pos_t got = 0;
        const KsStatus status = stream.Read(block, static_cast<ks_pos_t>(piece), &got);
        if (got > piece) std::abort();
        out.append(block, got);
        if (status != KS_OK || got == 0) break;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KsRef<KsStream> stream =
        CreateMemoryStream(data, static_cast<ks_pos_t>(size), MemoryCopy::Wrap);
    for (ZipNameCharset charset : {ZipNameCharset::Legacy, ZipNameCharset::Utf8}) {
        KsRef<KsZipArc> archive = OpenArchive(stream, charset, DecodeDosZipName);
        if (!archive) return 0;
        const int count = archive->GetObjectCount();
        if (count <= 0) std::abort();
        for (int i = 0; i < count && i < kMaxEntriesRead; ++i) {
            const KsContainerItemInfo* info = archive->GetObjectInfo(i);
            if (!info) std::abort();
            if (!info->GetName()) continue;
            // The name finds an item (the first of that name, maybe another one).
            if (!archive->GetObjectInfo(string16(info->GetName()))) std::abort();
            KsRef<KsStream> entry = archive->OpenStream(info->GetName(), KS_MODE_READ);
            if (!entry) continue;
            const ks_pos_t declared = entry->GetSize();
            const std::string whole = ReadAll(*entry, 4096);
            if (whole.size() > declared) std::abort();
            if (entry->SetPos(0) != 0) std::abort();
            if (ReadAll(*entry, 1 + size % 97) != whole) std::abort();
            uint32_t crc = 0;
            (void)entry->ComputeCrc32(&crc);
            if (!whole.empty()) {
                const ks_pos_t middle = static_cast<ks_pos_t>(whole.size() / 2);
                if (entry->SetPos(middle) != middle) std::abort();
                char byte = 0;
                ks_pos_t got = 0;
                (void)entry->Read(&byte, 1, &got);
                if (got != 1 || byte != whole[middle]) std::abort();
            }
        }
    }
    return 0;
}
