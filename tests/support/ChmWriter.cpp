/*
 * Builds a whole CHM file in memory from the files given to Add. Build sorts the files by name
 * ignoring case and appends each one's bytes to the stored section or to a plain buffer. It cuts
 * the plain buffer into 32 KiB LZX frames and adds the LZXC control data, the reset table and the
 * framed content as further stored entries. The sorted directory entries are packed into PMGL
 * listing chunks, with a PMGI index chunk when there is more than one. Last come the ITSF header,
 * the section 0 header and the ITSP header, then the chunks, then the stored bytes.
 */
#include "tests/support/ChmWriter.h"

#include "engine/books/ChmDirectory.h"

#include <algorithm>
#include <cctype>

namespace {

// Plain bytes covered by one LZX frame (32768). The reset table also records this number as its
// block size.
constexpr uint32_t kFrameBytes = 0x8000;

// CHM's variable-length integer: 7 bits per byte, most significant group first, with the high bit
// set on every byte but the last. For example, 300 gives the low group 0x2C, then 300 >> 7 = 2 is
// put in front as 0x82, giving 0x82 0x2C. Zero gives the single byte 0.
std::string EncInt(uint64_t value) {
    std::string bytes(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0)
        bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    return bytes;
}

// Lowers unsigned char values, so bytes above 0x7F are passed to tolower in its valid range. A
// proper prefix sorts before the longer name.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

// LZX bits: 16-bit little-endian words, each filled from its most significant bit.
class BitWriter {
public:
    // Writes the low `bits` bits of value, most significant first. Every 16th bit completes a
    // word, which is flushed at once.
    void Put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            word_ = static_cast<uint16_t>((word_ << 1) | ((value >> i) & 1));
            if (++used_ == 16) Flush();
        }
    }
    // Pads a partial word with zero bits at its low end, so what follows starts on a 16-bit
    // boundary. With a reset the frame header is 1+3+16+8 = 28 bits and without one 27; either way
    // it becomes 4 bytes.
    std::string Finish() {
        if (used_ > 0) {
            word_ = static_cast<uint16_t>(word_ << (16 - used_));
            Flush();
        }
        return bytes_;
    }

private:
    // Writes the low byte first, then clears the word for the next 16 bits.
    void Flush() {
        bytes_ += static_cast<char>(word_ & 0xFF);
        bytes_ += static_cast<char>(word_ >> 8);
        word_ = 0;
        used_ = 0;
    }
    std::string bytes_;
    uint16_t word_ = 0;
    int used_ = 0;
};

// One LZX frame holding its bytes as an "uncompressed" block: after a reset the bit saying there
// is no E8 translation, the block type (3) and its 24-bit length, padding to a 16-bit boundary,
// the three repeat offsets, the bytes (and a pad byte after an odd count).
std::string LzxFrame(const std::string& data, bool reset) {
    BitWriter bits;
    if (reset) bits.Put(0, 1);
    bits.Put(3, 3);
    // The 24-bit length goes out as its high 16 bits, then its low 8. For 0x8000 that is 0x0080,
    // then 0x00.
    bits.Put(static_cast<uint32_t>(data.size()) >> 8, 16);
    bits.Put(static_cast<uint32_t>(data.size()) & 0xFF, 8);
    std::string frame = bits.Finish();
    // Each repeat offset is written as a 32-bit little-endian 1.
    for (int i = 0; i < 3; ++i)
        frame += ChmLe32(1);
    frame += data;
    // The pad keeps the next frame's bit stream word-aligned.
    if (data.size() & 1) frame += '\0';
    return frame;
}

// One directory entry. Section 0 is the stored section and 1 the compressed one. Start is an
// offset inside that section's bytes.
struct Entry {
    std::string name;
    uint64_t section;
    uint64_t start;
    uint64_t length;
};

// Serialised as name length, name, section, start and length, with every number in EncInt form.
std::string EntryBytes(const Entry& entry) {
    return EncInt(entry.name.size()) + entry.name + EncInt(entry.section) + EncInt(entry.start) +
           EncInt(entry.length);
}

}  // namespace

// Each wider helper is made of two halves of the narrower one, low half first.
std::string ChmLe16(uint16_t value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string ChmLe32(uint32_t value) {
    return ChmLe16(static_cast<uint16_t>(value)) + ChmLe16(static_cast<uint16_t>(value >> 16));
}

std::string ChmLe64(uint64_t value) {
    return ChmLe32(static_cast<uint32_t>(value)) + ChmLe32(static_cast<uint32_t>(value >> 32));
}

// Files are kept in call order. A repeated name becomes a second entry, not a replacement.
void ChmWriter::Add(const std::string& name, const std::string& bytes, Section section) {
    files_.push_back({name, bytes, section});
}

std::string ChmWriter::Build() const {
    // Works on a copy, so Build stays const and can be called again with the same result.
    std::vector<File> files = files_;
    // A stable sort keeps the Add order for names that are equal when case is ignored.
    std::stable_sort(files.begin(), files.end(),
                     [](const File& a, const File& b) { return LessIgnoringCase(a.name, b.name); });

    std::vector<Entry> entries;
    std::string stored;
    std::string plain;  // the compressed section before compression
    // Starts are given out in sorted order, each one equal to its section's size so far. Stored
    // files of 10 and 5 bytes get starts 0 and 10.
    for (const File& file : files) {
        if (file.section == Section::Stored) {
            entries.push_back({file.name, 0, stored.size(), file.bytes.size()});
            stored += file.bytes;
        } else {
            entries.push_back({file.name, 1, plain.size(), file.bytes.size()});
            plain += file.bytes;
        }
    }
    // With no compressed file, none of the control data, reset table or content entries is
    // written.
    if (!plain.empty()) {
        std::string content;
        std::vector<uint64_t> frames;
        for (size_t at = 0, frame = 0; at < plain.size(); at += kFrameBytes, ++frame) {
            // Each frame's offset into the content is taken before the frame is appended; the
            // reset table lists these offsets.
            frames.push_back(content.size());
            // chmlib decodes whole frames, the last one too: it is padded to full length.
            std::string data = plain.substr(at, kFrameBytes);
            data.resize(kFrameBytes, '\0');
            // With resetFrames_ at 2, frames 0, 2, 4 and so on begin with the reset bit.
            content += LzxFrame(data, frame % resetFrames_ == 0);
        }
        // LZXC control data: a count of 6, the signature, version 2, the reset interval in frames,
        // window size 2, cache size 1 and a final 0.
        std::string control = ChmLe32(6) + "LZXC" + ChmLe32(2) + ChmLe32(resetFrames_) +
                              ChmLe32(2) + ChmLe32(1) + ChmLe32(0);
        // Reset table header, 0x28 bytes: four 32-bit fields (version, frame count, entry size 8,
        // header size), then three 64-bit fields for the plain length, the compressed length and
        // the frame size. One 64-bit offset per frame follows.
        std::string table = ChmLe32(2) + ChmLe32(static_cast<uint32_t>(frames.size())) +
                            ChmLe32(8) + ChmLe32(0x28) + ChmLe64(plain.size()) +
                            ChmLe64(content.size()) + ChmLe64(kFrameBytes);
        for (uint64_t offset : frames)
            table += ChmLe64(offset);
        // These three objects land in section 0 after the stored files' bytes.
        for (auto [name, bytes] :
             {std::pair{kChmControlDataPath, control}, std::pair{kChmResetTablePath, table},
              std::pair{kChmContentPath, content}}) {
            entries.push_back({name, 0, stored.size(), bytes.size()});
            stored += bytes;
        }
        // The three new entries were appended at the end, so the list is sorted again to keep the
        // directory in name order.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return LessIgnoringCase(a.name, b.name);
        });
    }

    // Listing chunks, then one index chunk over them when there are several.
    std::vector<std::string> chunks;
    std::vector<std::string> firstNames;
    std::string body;
    auto closeListing = [&]() {
        // PMGL header of 0x14 bytes: the signature, the free space left, 0, and the previous and
        // next chunk numbers, which are patched below. With 4096-byte chunks and a 100-byte body
        // the free space is 3976.
        std::string chunk = "PMGL" +
                            ChmLe32(static_cast<uint32_t>(chunkBytes_ - 0x14 - body.size())) +
                            ChmLe32(0) + ChmLe32(0xFFFFFFFFu) + ChmLe32(0xFFFFFFFFu) + body;
        chunk.resize(chunkBytes_, '\0');
        chunks.push_back(chunk);
        body.clear();
    };
    for (const Entry& entry : entries) {
        const std::string bytes = EntryBytes(entry);
        // The body-empty test means every chunk accepts its first entry, whatever that entry's
        // size.
        if (!body.empty() && 0x14 + body.size() + bytes.size() > chunkBytes_) closeListing();
        // The first name in each chunk becomes that chunk's key in the index.
        if (body.empty()) firstNames.push_back(entry.name);
        body += bytes;
    }
    // Closes the last chunk. With no entries at all, one empty listing chunk is still written.
    closeListing();
    const uint32_t listings = static_cast<uint32_t>(chunks.size());
    for (uint32_t i = 0; i < listings; ++i) {
        const uint32_t previous = i == 0 ? 0xFFFFFFFFu : i - 1;
        const uint32_t next = i + 1 == listings ? 0xFFFFFFFFu : i + 1;
        // Offset 0xC holds the previous and next numbers; 0xFFFFFFFF marks the ends. With 3
        // chunks, chunk 1 gets 0 and 2.
        chunks[i].replace(0xC, 8, ChmLe32(previous) + ChmLe32(next));
    }
    int32_t root = -1;
    // Each index entry pairs a chunk's first name with its number. The index chunk comes after the
    // listings, so its own number equals their count.
    if (listings > 1) {
        std::string index;
        for (uint32_t i = 0; i < listings; ++i)
            index += EncInt(firstNames[i].size()) + firstNames[i] + EncInt(i);
        std::string chunk =
            "PMGI" + ChmLe32(static_cast<uint32_t>(chunkBytes_ - 8 - index.size())) + index;
        chunk.resize(chunkBytes_, '\0');
        chunks.push_back(chunk);
        root = static_cast<int32_t>(listings);
    }

    // One fixed 16-byte value, used for every GUID field in both headers.
    const std::string guid(16, '\x11');
    // The directory follows the 0x60-byte ITSF header and the 0x18-byte section 0 header: 0x60 +
    // 0x18 = 0x78.
    const uint64_t directoryOffset = 0x78;
    // The directory is the 0x54-byte ITSP header plus its chunks. With 2 chunks of 4096 bytes that
    // is 0x54 + 8192 = 8276.
    const uint64_t directoryBytes = 0x54 + static_cast<uint64_t>(chunks.size()) * chunkBytes_;
    const uint64_t dataOffset = directoryOffset + directoryBytes;
    // The ITSP fields include the depth (2 with an index, 1 without), the root chunk (0xFFFFFFFF
    // without an index), the first and last listing chunks and the total chunk count. The header
    // totals 0x54 bytes.
    std::string itsp = "ITSP" + ChmLe32(1) + ChmLe32(0x54) + ChmLe32(10) + ChmLe32(chunkBytes_) +
                       ChmLe32(2) + ChmLe32(root >= 0 ? 2 : 1) +
                       ChmLe32(static_cast<uint32_t>(root)) + ChmLe32(0) + ChmLe32(listings - 1) +
                       ChmLe32(0xFFFFFFFFu) + ChmLe32(static_cast<uint32_t>(chunks.size())) +
                       ChmLe32(lcid_) + guid + std::string(16, '\0');
    const uint64_t fileBytes = dataOffset + stored.size();
    // After the signature, version 3 and the header size, ITSF lists the section 0 header (at
    // 0x60, 0x18 bytes long), the directory's offset and length, and the data offset.
    std::string itsf = "ITSF" + ChmLe32(3) + ChmLe32(0x60) + ChmLe32(1) + ChmLe32(0) +
                       ChmLe32(lcid_) + guid + guid + ChmLe64(0x60) + ChmLe64(0x18) +
                       ChmLe64(directoryOffset) + ChmLe64(directoryBytes) + ChmLe64(dataOffset);
    // The section 0 header carries the size of the whole file.
    std::string section0Header = ChmLe32(0x1FE) + ChmLe32(0) + ChmLe64(fileBytes) + ChmLe64(0);
    std::string out = itsf + section0Header + itsp;
    for (const std::string& chunk : chunks)
        out += chunk;
    // The stored section starts at dataOffset; every section 0 start in the directory counts from
    // there.
    return out + stored;
}

// The version is written once, then each record as a 16-bit code, a 16-bit length and its data.
std::string ChmSystemObject(uint32_t version, const std::vector<ChmSystemRecord>& records) {
    std::string bytes = ChmLe32(version);
    for (const ChmSystemRecord& record : records)
        bytes +=
            ChmLe16(record.code) + ChmLe16(static_cast<uint16_t>(record.data.size())) + record.data;
    return bytes;
}

ChmSystemRecord ChmLcidRecord(uint32_t lcid) {
    // 36 bytes of data: the LCID, four 32-bit flags (0, 1, 0, 0) and 16 zero bytes.
    return {4, ChmLe32(lcid) + ChmLe32(0) + ChmLe32(1) + ChmLe32(0) + ChmLe32(0) +
                   std::string(16, '\0')};
}

ChmSystemRecord ChmTextRecord(uint16_t code, const std::string& text) {
    // The terminator counts in the length, so "abc" is stored as 4 bytes.
    return {code, text + std::string(1, '\0')};
}
