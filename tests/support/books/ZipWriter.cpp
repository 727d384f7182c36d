/*
 * Builds ZIP archives incrementally. Each add appends one entry's local header, data and optional
 * data descriptor to entriesBytes_ and records the entry's fields in entries_. finish copies those
 * bytes and appends a central directory and end record built from the same records. The options
 * let headers carry an unknown method, a false size or a data descriptor. finish leaves the writer
 * unchanged, so it can be called again after more adds.
 */
#include "tests/support/books/ZipWriter.h"

#include <zlib.h>

namespace {

// ZIP fields are little-endian, low byte first.
void Put16(std::string& out, uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8 & 0xFF));
}

void Put32(std::string& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

constexpr uint16_t kFlagDataDescriptor = 0x0008;
constexpr uint16_t kFlagUtf8 = 0x0800;
// 2024-01-01 00:00 in DOS time and date.
constexpr uint32_t kDosTime = 0;
constexpr uint32_t kDosDate = (44u << 9) | (1u << 5) | 1u;

}  // namespace

// Negative window bits make zlib write raw deflate with no zlib header or checksum. The buffer
// adds slack to deflateBound so one Z_FINISH call can finish the stream; a failed init returns an
// empty string.
std::string DeflateRaw(const std::string& data) {
    z_stream zip{};
    if (deflateInit2(&zip, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&zip, static_cast<uLong>(data.size())) + 16, '\0');
    zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zip.avail_in = static_cast<uInt>(data.size());
    zip.next_out = reinterpret_cast<Bytef*>(out.data());
    zip.avail_out = static_cast<uInt>(out.size());
    deflate(&zip, Z_FINISH);
    out.resize(zip.total_out);
    deflateEnd(&zip);
    return out;
}

void ZipWriter::add(const std::string& name, const std::string& data, ZipEntryOptions options) {
    Entry entry;
    entry.name = name;
    entry.options = options;
    // The CRC covers the uncompressed data, even when the data is stored deflated.
    entry.crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    const std::string packed = options.method == ZipMethod::Deflated ? DeflateRaw(data) : data;
    entry.packedSize = static_cast<uint32_t>(packed.size());
    // declaredSize changes only the size written in the headers, not the data.
    entry.unpackedSize = options.declaredSize >= 0 ? static_cast<uint32_t>(options.declaredSize)
                                                   : static_cast<uint32_t>(data.size());
    // rawMethod replaces only the number in the headers; the data is still packed according to
    // `method`.
    entry.method =
        static_cast<uint16_t>(options.rawMethod >= 0 ? options.rawMethod : int(options.method));
    // The central directory entry points back to this local header offset.
    entry.offset = entriesBytes_.size();

    const uint16_t flags = static_cast<uint16_t>(
        (options.utf8Flag ? kFlagUtf8 : 0) | (options.dataDescriptor ? kFlagDataDescriptor : 0));
    std::string& out = entriesBytes_;
    Put32(out, 0x04034B50);
    Put16(out, 20);
    Put16(out, flags);
    Put16(out, entry.method);
    Put16(out, kDosTime);
    Put16(out, kDosDate);
    // With a data descriptor, the local CRC and sizes are zero, and the real values follow the
    // data under the descriptor signature.
    Put32(out, options.dataDescriptor ? 0 : entry.crc);
    Put32(out, options.dataDescriptor ? 0 : entry.packedSize);
    Put32(out, options.dataDescriptor ? 0 : entry.unpackedSize);
    Put16(out, static_cast<uint32_t>(name.size()));
    Put16(out, 0);
    out += name;
    out += packed;
    if (options.dataDescriptor) {
        Put32(out, 0x08074B50);
        Put32(out, entry.crc);
        Put32(out, entry.packedSize);
        Put32(out, entry.unpackedSize);
    }
    entries_.push_back(entry);
}

std::string ZipWriter::finish(const std::string& comment) const {
    std::string out = entriesBytes_;
    const size_t directoryStart = out.size();
    for (const Entry& entry : entries_) {
        const ZipEntryOptions& options = entry.options;
        const uint16_t flags =
            static_cast<uint16_t>((options.utf8Flag ? kFlagUtf8 : 0) |
                                  (options.dataDescriptor ? kFlagDataDescriptor : 0));
        Put32(out, 0x02014B50);
        // Version made by: 20, then the host byte. The CRC and sizes are always written here, data
        // descriptor or not.
        out.push_back(20);
        out.push_back(static_cast<char>(options.hostSystem));
        Put16(out, 20);
        Put16(out, flags);
        Put16(out, entry.method);
        Put16(out, kDosTime);
        Put16(out, kDosDate);
        Put32(out, entry.crc);
        Put32(out, entry.packedSize);
        Put32(out, entry.unpackedSize);
        Put16(out, static_cast<uint32_t>(entry.name.size()));
        Put16(out, 0);  // extra
        Put16(out, 0);  // comment
        Put16(out, 0);  // disk
        Put16(out, 0);  // internal attributes
        Put32(out, 0);  // external attributes
        Put32(out, static_cast<uint32_t>(entry.offset));
        out += entry.name;
    }
    const size_t directorySize = out.size() - directoryStart;
    // End record: both disk numbers 0, the entry count twice (this disk and total), the directory
    // size and start, then the comment with its length.
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(entries_.size()));
    Put16(out, static_cast<uint32_t>(entries_.size()));
    Put32(out, static_cast<uint32_t>(directorySize));
    Put32(out, static_cast<uint32_t>(directoryStart));
    Put16(out, static_cast<uint32_t>(comment.size()));
    out += comment;
    return out;
}

// Every file is deflated, with the UTF-8 name flag set.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& files) {
    ZipWriter zip;
    ZipEntryOptions options;
    options.utf8Flag = true;
    for (const auto& [name, data] : files)
        zip.add(name, data, options);
    return zip.finish();
}
