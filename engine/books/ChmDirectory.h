#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/streams/KsStream.h"

// Why a file that claims to be CHM is not handed to chmlib.
enum class ChmFault {
    None,
    NotChm,           // no "ITSF" signature
    FileHeader,       // ITSF header: version, length, or offsets outside the file
    DirectoryHeader,  // ITSP header: signature, version, length or chunk size
    DirectoryChunk,   // a listing or index chunk whose entries run past its end
    DirectoryLinks,   // a chunk number outside the directory, or chunks that link in a loop
    TooLarge,         // more directory, objects or content than the limits allow
    ContentSection,   // the LZX control data or reset table
};
const char* ChmFaultText(ChmFault fault);

// The objects of the LZX-compressed section, as chmlib looks them up.
inline constexpr const char* kChmResetTablePath =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
    "InstanceData/ResetTable";
inline constexpr const char* kChmContentPath = "::DataSpace/Storage/MSCompressed/Content";
inline constexpr const char* kChmControlDataPath = "::DataSpace/Storage/MSCompressed/ControlData";

// One directory entry as chmlib reads it: the name up to its first 0 byte (chmlib keeps names as C
// strings), the section (0 stored, 1 LZX-compressed), the offset inside the section and the length.
struct ChmEntry {
    std::string name;
    uint32_t section = 0;
    uint64_t start = 0;
    uint64_t length = 0;
};

// The directory of a CHM file (Microsoft's ITSS format: ITSF header, ITSP directory header,
// PMGL listing chunks and PMGI index chunks), read and checked before chmlib is given the file.
// chmlib (0.40) trusts what it reads: a chunk whose entries run past its end is read past the
// end of its buffer, a chunk chain or index that loops makes enumeration or lookup endless, a
// chunk number outside the directory makes it read chunks anywhere in the file, bad LZX control
// data divides by zero, and a reset table that disagrees with the content section overflows its
// decompression buffer. Read() refuses such files, so that what chmlib reads is exactly what was
// checked here.
//
// Layouts (little-endian):
//   ITSF  0 "ITSF", 4 version (2 or 3), 8 header length, 0x14 LCID, 0x48 directory offset (u64),
//         0x50 directory length (u64), 0x58 content offset (u64, version 3; else the end of
//         the directory)
//   ITSP  at the directory offset: 0 "ITSP", 4 version (1), 8 header length (0x54), 0x10 chunk
//         size, 0x1C index root chunk (-1: none), 0x20 first listing chunk; the chunks follow
//   PMGL  0 "PMGL", 4 free bytes at the chunk's end, 0x10 next listing chunk (-1: last); from
//         0x14 entries: name length, name, section, start, length (variable-length integers:
//         7 bits a byte, high bit set on all bytes but the last)
//   PMGI  0 "PMGI", 4 free bytes; from 8 entries: name length, name, chunk number
class ChmDirectory {
public:
    [[nodiscard]] ChmFault Read(KsStream& file);

    uint32_t Version() const { return version_; }
    // The locale the file was compiled for (ITSF header).
    uint32_t Lcid() const { return lcid_; }
    uint32_t ChunkBytes() const { return chunkBytes_; }
    uint32_t ChunkCount() const { return static_cast<uint32_t>(chunks_.size()); }
    // The entries chmlib enumerates, in its order (the chain of listing chunks).
    const std::vector<ChmEntry>& Entries() const { return entries_; }
    // The entry chmlib's lookup finds for a path (ASCII case ignored), or null.
    const ChmEntry* Resolve(const std::string& path) const;
    // Whether chmlib decompresses section 1 (its control data and reset table were checked).
    bool Compressed() const { return compressed_; }
    // Decompressed bytes of section 1.
    uint64_t ContentBytes() const { return contentBytes_; }
    // Whether chmlib may be asked for the bytes of an entry: stored ones always (a read past the
    // file just comes back short), compressed ones only inside the checked content section.
    bool CanRead(uint32_t section, uint64_t start, uint64_t length) const;

private:
    enum class ChunkKind { Other, Listing, Index };
    struct Chunk {
        ChunkKind kind = ChunkKind::Other;
        int32_t next = -1;  // listing chunks: the next one
        // Listing entries; index entries keep their child chunk in `start`.
        std::vector<ChmEntry> entries;
    };

    ChmFault ReadHeaders(KsStream& file, uint64_t fileSize);
    ChmFault ReadChunk(const uint8_t* bytes, Chunk& chunk, uint32_t& objects) const;
    bool ValidChunkNumber(int64_t number) const;
    ChmFault CheckLinks();
    ChmFault CheckContentSection(KsStream& file, uint64_t fileSize);

    uint32_t version_ = 0;
    uint32_t lcid_ = 0;
    uint64_t directoryOffset_ = 0;  // of the first chunk
    uint64_t dataOffset_ = 0;
    uint32_t chunkBytes_ = 0;
    int32_t indexRoot_ = -1;
    int32_t indexHead_ = -1;
    std::vector<Chunk> chunks_;
    std::vector<ChmEntry> entries_;
    bool compressed_ = false;
    uint64_t contentBytes_ = 0;
};
