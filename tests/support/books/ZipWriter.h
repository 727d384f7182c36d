#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Writes ZIP archives for tests and benchmarks (PKWARE application note: local headers, central
// directory, end record), including the damaged and hostile forms the tests need.
enum class ZipMethod { Stored = 0, Deflated = 8 };

struct ZipEntryOptions {
    ZipMethod method = ZipMethod::Deflated;
    // General purpose bit 11: the name is UTF-8.
    bool utf8Flag = false;
    // General purpose bit 3: sizes and CRC are 0 in the local header and follow the data in a
    // data descriptor (with its signature).
    bool dataDescriptor = false;
    // The directory's "version made by" host byte: 0 DOS, 3 Unix.
    uint8_t hostSystem = 3;
    // A method number written as it is (an unknown method); -1 writes `method`.
    int rawMethod = -1;
    // The unpacked size the headers declare; -1 writes the true size.
    int64_t declaredSize = -1;
};

class ZipWriter {
public:
    void add(const std::string& name, const std::string& data, ZipEntryOptions options = {});
    // The archive: the entries, the central directory and the end record with `comment`.
    std::string finish(const std::string& comment = std::string()) const;

    // Offsets into the bytes finish() gives.
    size_t localHeaderOffset(size_t entry) const { return entries_[entry].offset; }
    size_t directoryOffset() const { return entriesBytes_.size(); }

private:
    struct Entry {
        std::string name;
        ZipEntryOptions options;
        uint32_t crc = 0;
        uint32_t packedSize = 0;
        uint32_t unpackedSize = 0;
        uint16_t method = 0;
        size_t offset = 0;
    };
    std::vector<Entry> entries_;
    std::string entriesBytes_;
};

// Raw deflate (RFC 1951) of the bytes, as ZIP stores them.
std::string DeflateRaw(const std::string& data);

// An archive of (name, data) pairs, deflated, with UTF-8 names.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& files);
