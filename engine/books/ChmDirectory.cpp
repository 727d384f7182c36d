#include "engine/books/ChmDirectory.h"

#include <algorithm>
#include <cstring>

#include "engine/books/ChmBytes.h"
#include "engine/core/Limits.h"

namespace {

constexpr uint32_t kItsfV2Bytes = 0x58;
constexpr uint32_t kItsfV3Bytes = 0x60;
constexpr uint32_t kItspBytes = 0x54;
constexpr uint32_t kPmglHeaderBytes = 0x14;
constexpr uint32_t kPmgiHeaderBytes = 0x08;
// chmlib copies names into buffers of this many bytes (plus the terminating 0).
constexpr uint64_t kMaxNameBytes = 512;

// The LZX reset table: 0 version (2), 4 block count, 0xC table offset, 0x10 decompressed length
// (u64), 0x18 compressed length (u64), 0x20 block length (u64); the table holds the compressed
// offset (u64) of each block.
constexpr uint32_t kResetTableHeaderBytes = 0x28;
// Every CHM compresses in LZX frames of 32 KiB; chmlib's buffer for one compressed block holds the
// block length plus 6144 bytes.
constexpr uint64_t kLzxBlockBytes = 0x8000;
constexpr uint64_t kMaxCompressedBlockBytes = kLzxBlockBytes + 6144;
// The LZXC control data: 0 size, 4 "LZXC", 8 version, 0xC reset interval, 0x10 window size,
// 0x14 windows per reset (version 2 counts the interval and the window in units of 32 KiB).
constexpr uint64_t kControlDataBytes = 0x18;
constexpr uint64_t kControlDataV2Bytes = 0x1C;

bool ReadAt(KsStream& file, uint64_t offset, void* buffer, uint64_t count) {
    if (offset > KS_MAX_STREAM_SIZE || count > KS_MAX_STREAM_SIZE) return false;
    return file.SetPos(static_cast<ks_pos_t>(offset)) == offset &&
           file.ReadExact(buffer, static_cast<ks_pos_t>(count));
}

// A variable-length integer of the directory, within [at, end); false when it runs past end.
// Like chmlib, a value of more than 64 bits keeps its low 64 bits.
bool ReadEncodedInt(const uint8_t*& at, const uint8_t* end, uint64_t& value) {
    value = 0;
    while (at < end) {
        const uint8_t byte = *at++;
        value = (value << 7) | (byte & 0x7F);
        if (byte < 0x80) return true;
    }
    return false;
}

// One entry's name, cut at its first 0 byte as chmlib's C strings are.
bool ReadName(const uint8_t*& at, const uint8_t* end, std::string& name) {
    uint64_t length = 0;
    if (!ReadEncodedInt(at, end, length) || length > kMaxNameBytes ||
        length > static_cast<uint64_t>(end - at))
        return false;
    const void* zero = std::memchr(at, 0, static_cast<size_t>(length));
    const size_t kept = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - at)
                             : static_cast<size_t>(length);
    name.assign(reinterpret_cast<const char*>(at), kept);
    at += length;
    return true;
}

unsigned char AsciiLower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// strcasecmp as chmlib's lookup uses it (bytes, ASCII case folded).
int CompareIgnoringCase(const std::string& a, const std::string& b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const int d = AsciiLower(static_cast<unsigned char>(a[i])) -
                      AsciiLower(static_cast<unsigned char>(b[i]));
        if (d != 0) return d;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

const char* ChmFaultText(ChmFault fault) {
    switch (fault) {
        case ChmFault::None:
            return "no fault";
        case ChmFault::NotChm:
            return "not a CHM file";
        case ChmFault::FileHeader:
            return "damaged ITSF header";
        case ChmFault::DirectoryHeader:
            return "damaged ITSP directory header";
        case ChmFault::DirectoryChunk:
            return "damaged directory chunk";
        case ChmFault::DirectoryLinks:
            return "directory chunks link outside the directory or in a loop";
        case ChmFault::TooLarge:
            return "directory or content beyond the limits";
        case ChmFault::ContentSection:
            return "damaged LZX control data or reset table";
    }
    return "unknown fault";
}

ChmFault ChmDirectory::Read(KsStream& file) {
    *this = ChmDirectory();
    const ks_pos_t size = file.GetSize();
    if (size == KS_POS_UNKNOWN) return ChmFault::NotChm;
    uint8_t signature[4];
    if (!ReadAt(file, 0, signature, sizeof signature) || std::memcmp(signature, "ITSF", 4) != 0)
        return ChmFault::NotChm;
    if (size > kMaxChmFileBytes) return ChmFault::TooLarge;
    ChmFault fault = ReadHeaders(file, size);
    if (fault != ChmFault::None) return fault;

    // Every chunk of the directory is checked, not only those the chain and the index reach:
    // chmlib's lookup may be sent to any of them.
    const uint64_t directoryBytes = static_cast<uint64_t>(chunks_.size()) * chunkBytes_;
    std::vector<uint8_t> bytes(static_cast<size_t>(directoryBytes));
    if (!ReadAt(file, directoryOffset_, bytes.data(), directoryBytes))
        return ChmFault::DirectoryHeader;
    uint32_t objects = 0;
    for (size_t i = 0; i < chunks_.size(); ++i) {
        fault = ReadChunk(bytes.data() + i * chunkBytes_, chunks_[i], objects);
        if (fault != ChmFault::None) return fault;
    }
    fault = CheckLinks();
    if (fault != ChmFault::None) return fault;
    return CheckContentSection(file, size);
}

ChmFault ChmDirectory::ReadHeaders(KsStream& file, uint64_t fileSize) {
    // chmlib always reads the longer, version 3 header.
    uint8_t itsf[kItsfV3Bytes];
    if (!ReadAt(file, 0, itsf, sizeof itsf)) return ChmFault::FileHeader;
    version_ = ChmU32(itsf + 4);
    const int32_t headerBytes = static_cast<int32_t>(ChmU32(itsf + 8));
    if (version_ == 2 ? headerBytes < static_cast<int32_t>(kItsfV2Bytes)
                      : (version_ != 3 || headerBytes < static_cast<int32_t>(kItsfV3Bytes)))
        return ChmFault::FileHeader;
    lcid_ = ChmU32(itsf + 0x14);
    const uint64_t directoryOffset = ChmU64(itsf + 0x48);
    const uint64_t directoryBytes = ChmU64(itsf + 0x50);
    if (directoryOffset > fileSize || fileSize - directoryOffset < kItspBytes ||
        directoryBytes > fileSize)
        return ChmFault::FileHeader;
    dataOffset_ = version_ == 3 ? ChmU64(itsf + 0x58) : directoryOffset + directoryBytes;
    if (dataOffset_ > fileSize) return ChmFault::FileHeader;

    uint8_t itsp[kItspBytes];
    if (!ReadAt(file, directoryOffset, itsp, sizeof itsp) || std::memcmp(itsp, "ITSP", 4) != 0 ||
        ChmU32(itsp + 4) != 1 || ChmU32(itsp + 8) != kItspBytes)
        return ChmFault::DirectoryHeader;
    chunkBytes_ = ChmU32(itsp + 0x10);
    if (chunkBytes_ < kMinChmChunkBytes || chunkBytes_ > kMaxChmChunkBytes)
        return ChmFault::DirectoryHeader;
    // chmlib reads chunk n wherever it lies, whatever the directory length says; files state
    // the count in the length and in the ITSP header, not always both. Every chunk of either
    // count that lies in the file is checked (and a reference to any other is refused).
    directoryOffset_ = directoryOffset + kItspBytes;
    const uint64_t byLength =
        directoryBytes > kItspBytes ? (directoryBytes - kItspBytes) / chunkBytes_ : 0;
    const uint64_t byHeader = ChmU32(itsp + 0x2C);
    const uint64_t inFile = (fileSize - directoryOffset_) / chunkBytes_;
    const uint64_t chunkCount = std::min(std::max(byLength, byHeader), inFile);
    if (chunkCount == 0) return ChmFault::DirectoryHeader;
    if (chunkCount * chunkBytes_ > kMaxChmDirectoryBytes) return ChmFault::TooLarge;
    chunks_.resize(static_cast<size_t>(chunkCount));
    indexRoot_ = static_cast<int32_t>(ChmU32(itsp + 0x1C));
    indexHead_ = static_cast<int32_t>(ChmU32(itsp + 0x20));
    // chmlib looks names up from the first listing chunk when there is no index.
    if (indexRoot_ <= -1) indexRoot_ = indexHead_;
    if (indexHead_ != -1 && !ValidChunkNumber(indexHead_)) return ChmFault::DirectoryLinks;
    if (indexRoot_ != -1 && !ValidChunkNumber(indexRoot_)) return ChmFault::DirectoryLinks;
    return ChmFault::None;
}

bool ChmDirectory::ValidChunkNumber(int64_t number) const {
    return number >= 0 && number < static_cast<int64_t>(chunks_.size());
}

ChmFault ChmDirectory::ReadChunk(const uint8_t* bytes, Chunk& chunk, uint32_t& objects) const {
    const bool listing = std::memcmp(bytes, "PMGL", 4) == 0;
    const bool index = std::memcmp(bytes, "PMGI", 4) == 0;
    if (!listing && !index) return ChmFault::None;  // chmlib gives up on such a chunk
    chunk.kind = listing ? ChunkKind::Listing : ChunkKind::Index;
    const uint32_t headerBytes = listing ? kPmglHeaderBytes : kPmgiHeaderBytes;
    const uint32_t freeBytes = ChmU32(bytes + 4);
    if (freeBytes > chunkBytes_ - headerBytes) return ChmFault::DirectoryChunk;
    if (listing) {
        chunk.next = static_cast<int32_t>(ChmU32(bytes + 0x10));
        if (chunk.next != -1 && !ValidChunkNumber(chunk.next)) return ChmFault::DirectoryLinks;
    }
    const uint8_t* at = bytes + headerBytes;
    const uint8_t* end = bytes + chunkBytes_ - freeBytes;
    while (at < end) {
        if (++objects > kMaxChmObjects) return ChmFault::TooLarge;
        ChmEntry entry;
        if (!ReadName(at, end, entry.name)) return ChmFault::DirectoryChunk;
        if (listing) {
            uint64_t section = 0;
            if (!ReadEncodedInt(at, end, section) || !ReadEncodedInt(at, end, entry.start) ||
                !ReadEncodedInt(at, end, entry.length))
                return ChmFault::DirectoryChunk;
            // chmlib keeps the section in an int.
            entry.section = static_cast<uint32_t>(section);
        } else {
            uint64_t child = 0;
            if (!ReadEncodedInt(at, end, child)) return ChmFault::DirectoryChunk;
            // chmlib keeps the chunk number as an int; -1 ends a lookup.
            const int32_t number = static_cast<int32_t>(child);
            if (number != -1 && !ValidChunkNumber(number)) return ChmFault::DirectoryLinks;
            entry.start = static_cast<uint64_t>(static_cast<int64_t>(number));
        }
        chunk.entries.push_back(std::move(entry));
    }
    return ChmFault::None;
}

ChmFault ChmDirectory::CheckLinks() {
    // The listing chain, as enumeration walks it; it stops at a chunk that is not a listing.
    std::vector<uint8_t> seen(chunks_.size(), 0);
    for (int32_t number = indexHead_; number != -1;) {
        if (seen[static_cast<size_t>(number)]) return ChmFault::DirectoryLinks;
        seen[static_cast<size_t>(number)] = 1;
        const Chunk& chunk = chunks_[static_cast<size_t>(number)];
        if (chunk.kind != ChunkKind::Listing) break;
        entries_.insert(entries_.end(), chunk.entries.begin(), chunk.entries.end());
        number = chunk.next;
    }
    // The index tree below the root, walked depth first with an explicit stack: a lookup
    // descends through index chunks, so none may lead back to one above it.
    if (indexRoot_ == -1 || chunks_[static_cast<size_t>(indexRoot_)].kind != ChunkKind::Index)
        return ChmFault::None;
    enum : uint8_t { kUnvisited, kOnPath, kDone };
    std::vector<uint8_t> state(chunks_.size(), kUnvisited);
    struct Step {
        int32_t chunk;
        size_t nextChild;
    };
    std::vector<Step> path{{indexRoot_, 0}};
    state[static_cast<size_t>(indexRoot_)] = kOnPath;
    while (!path.empty()) {
        Step& step = path.back();
        const Chunk& chunk = chunks_[static_cast<size_t>(step.chunk)];
        if (step.nextChild == chunk.entries.size()) {
            state[static_cast<size_t>(step.chunk)] = kDone;
            path.pop_back();
            continue;
        }
        const int64_t child = static_cast<int64_t>(chunk.entries[step.nextChild++].start);
        if (child < 0 || chunks_[static_cast<size_t>(child)].kind != ChunkKind::Index) continue;
        if (state[static_cast<size_t>(child)] == kOnPath) return ChmFault::DirectoryLinks;
        if (state[static_cast<size_t>(child)] == kUnvisited) {
            state[static_cast<size_t>(child)] = kOnPath;
            path.push_back({static_cast<int32_t>(child), 0});
        }
    }
    return ChmFault::None;
}

const ChmEntry* ChmDirectory::Resolve(const std::string& path) const {
    // The links were checked: every step stays inside the directory and the index has no loop,
    // so a lookup ends after at most one visit of each chunk.
    int32_t number = indexRoot_;
    for (size_t steps = 0; number != -1 && steps <= chunks_.size(); ++steps) {
        const Chunk& chunk = chunks_[static_cast<size_t>(number)];
        if (chunk.kind == ChunkKind::Listing) {
            for (const ChmEntry& entry : chunk.entries)
                if (CompareIgnoringCase(entry.name, path) == 0) return &entry;
            return nullptr;
        }
        if (chunk.kind != ChunkKind::Index) return nullptr;
        int32_t child = -1;
        for (const ChmEntry& entry : chunk.entries) {
            if (CompareIgnoringCase(entry.name, path) > 0) break;
            child = static_cast<int32_t>(static_cast<int64_t>(entry.start));
        }
        number = child;
    }
    return nullptr;
}

ChmFault ChmDirectory::CheckContentSection(KsStream& file, uint64_t fileSize) {
    const ChmEntry* resetTable = Resolve(kChmResetTablePath);
    const ChmEntry* content = Resolve(kChmContentPath);
    const ChmEntry* controlData = Resolve(kChmControlDataPath);
    // Without all three, or with one of them in the compressed section, chmlib leaves the
    // compressed section unread.
    if (!resetTable || !content || !controlData || resetTable->section == 1 ||
        content->section == 1 || controlData->section == 1)
        return ChmFault::None;
    // chmlib reads any section but 0 as compressed, these too while it sets up the decompressor.
    if (resetTable->section != 0 || content->section != 0 || controlData->section != 0)
        return ChmFault::ContentSection;

    // A reset table chmlib cannot read, or not of version 2, leaves the section unread too.
    uint8_t header[kResetTableHeaderBytes];
    if (resetTable->length < kResetTableHeaderBytes ||
        !ReadAt(file, dataOffset_ + resetTable->start, header, sizeof header) ||
        ChmU32(header) != 2)
        return ChmFault::None;
    // From here on chmlib decompresses: everything it will use must be sound.
    if (ChmU64(header + 0x20) != kLzxBlockBytes) return ChmFault::ContentSection;
    const uint32_t blockCount = ChmU32(header + 4);
    const uint32_t tableOffset = ChmU32(header + 0xC);
    const uint64_t decompressedBytes = ChmU64(header + 0x10);
    const uint64_t compressedBytes = ChmU64(header + 0x18);
    if (decompressedBytes > kMaxChmContentBytes) return ChmFault::TooLarge;
    if (compressedBytes > content->length || compressedBytes > fileSize)
        return ChmFault::ContentSection;
    const uint64_t usedBlocks = (decompressedBytes + kLzxBlockBytes - 1) / kLzxBlockBytes;
    if (usedBlocks > blockCount) return ChmFault::ContentSection;

    // chmlib takes block b from table[b] to table[b + 1], the last block of the table up to the
    // compressed length, reading the table straight from the file.
    const uint64_t tableEntries = usedBlocks < blockCount ? usedBlocks + 1 : usedBlocks;
    std::vector<uint8_t> table(static_cast<size_t>(tableEntries * 8));
    if (tableEntries > 0 &&
        !ReadAt(file, dataOffset_ + resetTable->start + tableOffset, table.data(), table.size()))
        return ChmFault::ContentSection;
    for (uint64_t block = 0; block < usedBlocks; ++block) {
        const uint64_t start = ChmU64(table.data() + block * 8);
        const uint64_t end =
            block + 1 < blockCount ? ChmU64(table.data() + (block + 1) * 8) : compressedBytes;
        if (start > end || end - start > kMaxCompressedBlockBytes || end > compressedBytes)
            return ChmFault::ContentSection;
    }

    uint8_t control[kControlDataV2Bytes];
    if ((controlData->length != kControlDataBytes && controlData->length != kControlDataV2Bytes) ||
        !ReadAt(file, dataOffset_ + controlData->start, control, controlData->length) ||
        std::memcmp(control + 4, "LZXC", 4) != 0)
        return ChmFault::ContentSection;
    const uint32_t controlVersion = ChmU32(control + 8);
    uint64_t resetInterval = ChmU32(control + 0xC);
    uint64_t windowBytes = ChmU32(control + 0x10);
    const uint64_t windowsPerReset = ChmU32(control + 0x14);
    if (controlVersion == 2) {
        resetInterval *= 0x8000;
        windowBytes *= 0x8000;
    }
    // chmlib keeps these in 32 bits and divides by half the window; LZX windows are 32 KiB to
    // 2 MiB, a power of two, and hold at least one block.
    if (resetInterval > UINT32_MAX || windowBytes < (1u << 15) || windowBytes > (1u << 21) ||
        (windowBytes & (windowBytes - 1)) != 0 || resetInterval == 0 ||
        resetInterval % (windowBytes / 2) != 0 || windowsPerReset == 0)
        return ChmFault::ContentSection;
    const uint64_t resetBlocks = resetInterval / (windowBytes / 2) * windowsPerReset;
    if (resetBlocks == 0 || resetBlocks > UINT32_MAX) return ChmFault::ContentSection;

    compressed_ = true;
    contentBytes_ = decompressedBytes;
    return ChmFault::None;
}

bool ChmDirectory::CanRead(uint32_t section, uint64_t start, uint64_t length) const {
    if (section == 0) return true;
    return section == 1 && compressed_ && start <= contentBytes_ && length <= contentBytes_ - start;
}
