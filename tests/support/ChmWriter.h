#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes small CHM files for the tests and the fuzz seeds: an ITSF version 3 header, an ITSP
// directory of PMGL listing chunks (with a PMGI index chunk when there are several), a stored
// section and an LZX-compressed section. The compressed section is made of LZX "uncompressed"
// blocks, one per 32 KiB frame, with the LZXC control data and reset table chmlib needs to read
// it, so that chmlib's decompression path runs on bytes the tests know.
class ChmWriter {
public:
    enum class Section { Stored, Compressed };

    void Add(const std::string& name, const std::string& bytes,
             Section section = Section::Compressed);
    void SetLcid(uint32_t lcid) { lcid_ = lcid; }
    // Bytes of one directory chunk (4096 in real files); small chunks make several of them.
    void SetChunkBytes(uint32_t bytes) { chunkBytes_ = bytes; }
    // LZX frames between resets of the decoder (2 in real files).
    void SetResetFrames(uint32_t frames) { resetFrames_ = frames; }

    std::string Build() const;

private:
    struct File {
        std::string name;
        std::string bytes;
        Section section;
    };
    std::vector<File> files_;
    uint32_t lcid_ = 0x0409;
    uint32_t chunkBytes_ = 4096;
    uint32_t resetFrames_ = 2;
};

// The bytes of a "#SYSTEM" object: the version, then each record as code, length and data.
struct ChmSystemRecord {
    uint16_t code;
    std::string data;
};
std::string ChmSystemObject(uint32_t version, const std::vector<ChmSystemRecord>& records);
// A code 4 record: the LCID, four flags and 16 more bytes (as the help compiler writes it).
ChmSystemRecord ChmLcidRecord(uint32_t lcid);
// A 0-terminated text record.
ChmSystemRecord ChmTextRecord(uint16_t code, const std::string& text);

// Little-endian integers for hand-made structures.
std::string ChmLe16(uint16_t value);
std::string ChmLe32(uint32_t value);
std::string ChmLe64(uint64_t value);
