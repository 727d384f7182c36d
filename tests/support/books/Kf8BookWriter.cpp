/*
 * Builds a KF8 book as one PDB file. BuildIndexes cuts each part into a skeleton and fragments,
 * lays them into flow 0 and writes the INDX records. WriteKf8Book then adds the extra flows and an
 * FDST table, splits the text into records and appends the indexes, FDST and resources. It fills
 * KF8 record 0 last, once every record number is known. For a joint file, a MOBI 6 book and a
 * BOUNDARY record come first.
 */
#include "tests/support/books/Kf8BookWriter.h"

#include <zlib.h>

#include <cstdio>
#include <stdexcept>

#include "tests/support/books/PalmDocCompressor.h"
#include "tests/support/books/PdbBookWriter.h"

namespace {

// Overwrites existing bytes big-endian, where PutU32 appends instead.
void SetU16(std::string& out, size_t at, uint32_t v) {
    out[at] = char(v >> 8);
    out[at + 1] = char(v);
}
void SetU32(std::string& out, size_t at, uint32_t v) {
    out[at] = char(v >> 24);
    out[at + 1] = char(v >> 16);
    out[at + 2] = char(v >> 8);
    out[at + 3] = char(v);
}
void PutU32(std::string& out, uint32_t v) {
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

// Fixed-width base 32 with digits 0-9 then A-V, most significant first; Base32(33, 4) gives "0011"
// since 33 = 1*32 + 1.
std::string Base32(uint64_t value, int digits) {
    std::string out(size_t(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value /= 32)
        out[size_t(i)] = "0123456789ABCDEFGHIJKLMNOPQRSTUV"[value % 32];
    return out;
}

// Each record is its type, its length (counting the 8 bytes of type and length) and its value. The
// block length covers the 12-byte head and the records but not the zero padding. Example: one
// 4-byte value gives a 12-byte record and a 24-byte block.
std::string Exth(const std::vector<std::pair<uint32_t, std::string>>& records) {
    std::string body;
    for (const auto& [type, value] : records) {
        PutU32(body, type);
        PutU32(body, uint32_t(value.size() + 8));
        body += value;
    }
    std::string exth = "EXTH";
    PutU32(exth, uint32_t(body.size() + 12));
    PutU32(exth, uint32_t(records.size()));
    exth += body;
    while (exth.size() % 4)
        exth += '\0';
    return exth;
}

struct Kf8Indexes {
    std::vector<std::string> skeleton, fragment, ncx, guide;
    std::string flow0;
};

Kf8Indexes BuildIndexes(const Kf8BookRecipe& recipe) {
    Kf8Indexes out;
    MobiIndexRecipe skel, frag;
    skel.rows = {{1, 1, 0x03, 0}, {6, 2, 0x0C, 0}, {0, 0, 0, 1}};
    frag.rows = {{2, 1, 0x01, 0}, {3, 1, 0x02, 0}, {4, 1, 0x04, 0}, {6, 2, 0x08, 0}, {0, 0, 0, 1}};
    CncxWriter selectors;
    std::vector<IndexEntryBytes> skelEntries, fragEntries;
    uint32_t fid = 0;
    for (size_t p = 0; p < recipe.parts.size(); ++p) {
        const Kf8PartRecipe& part = recipe.parts[p];
        std::string skeleton;
        std::vector<std::string> pieces;
        size_t at = 0;
        // The skeleton is the part text with every fragment cut out, so fragments must be in order
        // and must not overlap.
        for (const auto& [start, length] : part.fragments) {
            if (start < at) throw std::runtime_error("fragments out of order");
            skeleton += part.text.substr(at, start - at);
            pieces.push_back(part.text.substr(start, length));
            at = start + length;
        }
        skeleton += part.text.substr(at);
        const uint32_t skelStart = uint32_t(out.flow0.size());
        out.flow0 += skeleton;
        char label[32];
        std::snprintf(label, sizeof label, "SKEL%010zu", p);
        // Real books repeat each tag twice with equal values.
        const uint32_t count = uint32_t(pieces.size());
        // Each tag is written twice, so the control byte counts 2 occurrences, which fits mask
        // 0x03 as 2 and mask 0x0C as 2<<2.
        skelEntries.push_back(MakeIndexEntry(
            label, skel.rows, 1,
            {{1, {count, count}},
             {6, {skelStart, uint32_t(skeleton.size()), skelStart, uint32_t(skeleton.size())}}}));
        // `among` is the piece's offset from the end of its skeleton in flow 0, because the part's
        // pieces follow the skeleton there in order.
        uint32_t among = 0;
        for (size_t k = 0; k < pieces.size(); ++k, ++fid) {
            // The label is the fragment's start in the part text, counted from the skeleton's
            // start in flow 0. Inserting the pieces in order at these positions rebuilds the part.
            // fid runs on across parts, as Kf8Fid counts it.
            std::snprintf(label, sizeof label, "%010zu", skelStart + part.fragments[k].first);
            const uint32_t selector = selectors.Add("P-//*[@aid='" + std::to_string(fid) + "']");
            fragEntries.push_back(MakeIndexEntry(label, frag.rows, 1,
                                                 {{2, {selector}},
                                                  {3, {uint32_t(p)}},
                                                  {4, {fid}},
                                                  {6, {among, uint32_t(pieces[k].size())}}}));
            among += uint32_t(pieces[k].size());
            out.flow0 += pieces[k];
        }
    }
    skel.records = {skelEntries};
    frag.records = {fragEntries};
    frag.cncx = {selectors.Record()};
    out.skeleton = WriteMobiIndex(skel);
    out.fragment = WriteMobiIndex(frag);
    if (!recipe.ncx.empty()) out.ncx = WriteNcxIndex(recipe.ncx, true);
    if (!recipe.guide.empty()) {
        MobiIndexRecipe guide;
        guide.rows = {{1, 1, 0x01, 0}, {6, 2, 0x02, 0}, {0, 0, 0, 1}};
        CncxWriter titles;
        std::vector<IndexEntryBytes> entries;
        for (const Kf8GuideRecipe& g : recipe.guide)
            entries.push_back(MakeIndexEntry(g.type, guide.rows, 1,
                                             {{1, {titles.Add(g.title)}}, {6, {g.fid, g.offset}}}));
        guide.records = {entries};
        guide.cncx = {titles.Record()};
        out.guide = WriteMobiIndex(guide);
    }
    return out;
}

}  // namespace

// Both numbers have fixed widths, so every URI has 34 characters: KindlePos(1, 10) is
// "kindle:pos:fid:0001:off:000000000A".
std::string KindlePos(uint32_t fid, uint32_t offset) {
    return "kindle:pos:fid:" + Base32(fid, 4) + ":off:" + Base32(offset, 10);
}

uint32_t Kf8Fid(const Kf8BookRecipe& recipe, size_t part, size_t fragment) {
    uint32_t fid = 0;
    for (size_t p = 0; p < part; ++p)
        fid += uint32_t(recipe.parts[p].fragments.size());
    return fid + uint32_t(fragment);
}

// Compression comes before the XOR, so only the first 1040 bytes of the compressed data are
// masked, with the key repeating. The 24-byte head holds the uncompressed size, the flags (1
// compressed, 2 XORed), the data offset, the key length and the key offset. A 20-byte key puts the
// data at 44.
std::string MakeKf8FontRecord(const std::string& font, bool compress, const std::string& key) {
    std::string data = font;
    if (compress) {
        uLongf size = compressBound(uLong(font.size()));
        data.assign(size, '\0');
        if (compress2(reinterpret_cast<Bytef*>(data.data()), &size,
                      reinterpret_cast<const Bytef*>(font.data()), uLong(font.size()), 9) != Z_OK)
            throw std::runtime_error("compress2 failed");
        data.resize(size);
    }
    if (!key.empty())
        for (size_t i = 0; i < data.size() && i < 1040; ++i)
            data[i] ^= key[i % key.size()];
    std::string record = "FONT";
    PutU32(record, uint32_t(font.size()));
    PutU32(record, (compress ? 1u : 0u) | (key.empty() ? 0u : 2u));
    PutU32(record, uint32_t(24 + key.size()));
    PutU32(record, uint32_t(key.size()));
    PutU32(record, 24);
    return record + key + data;
}

std::vector<std::string> SplitPdbRecords(const std::string& file) {
    const uint32_t count = PdbRecordCount(file);
    std::vector<std::string> records;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t start = PdbRecordOffset(file, i);
        const uint32_t end = i + 1 < count ? PdbRecordOffset(file, i + 1) : uint32_t(file.size());
        records.push_back(file.substr(start, end - start));
    }
    return records;
}

std::string WriteKf8Book(const Kf8BookRecipe& recipe) {
    const Kf8Indexes indexes = BuildIndexes(recipe);
    // Flow 0 comes first, then each extra flow. The FDST gives a start and end for each: a
    // 100-byte flow 0 and a 30-byte stylesheet give 0,100 and 100,130.
    std::string text = indexes.flow0;
    std::string fdst = "FDST";
    PutU32(fdst, 12);
    PutU32(fdst, uint32_t(1 + recipe.flows.size()));
    PutU32(fdst, 0);
    PutU32(fdst, uint32_t(text.size()));
    for (const std::string& flow : recipe.flows) {
        PutU32(fdst, uint32_t(text.size()));
        text += flow;
        PutU32(fdst, uint32_t(text.size()));
    }

    // The records before the KF8 part (a joint file's MOBI 6 part and its BOUNDARY).
    std::vector<std::string> records;
    if (recipe.joint) {
        PdbBookRecipe mobi6;
        mobi6.text = recipe.mobi6Text;
        mobi6.exth = recipe.exth;
        mobi6.exth.push_back({121, std::string(4, '\0')});
        mobi6.images = recipe.resources;
        records = SplitPdbRecords(WritePdbBook(mobi6));
        records.push_back("BOUNDARY");
        // Point EXTH 121 at the KF8 record 0, which comes next.
        const std::string mark("\0\0\0\x79\0\0\0\x0c", 8);
        const size_t at = records[0].find(mark);
        if (at == std::string::npos) throw std::runtime_error("no EXTH 121");
        SetU32(records[0], at + 8, uint32_t(records.size()));
    }

    std::vector<std::string> part;  // the KF8 part's records, from its record 0
    // Slot 0 stays empty until the end, because record 0 needs the record numbers found below.
    part.emplace_back();
    // Each recordSize-byte chunk is compressed on its own.
    for (size_t i = 0; i < text.size(); i += recipe.recordSize) {
        const std::string chunk = text.substr(i, recipe.recordSize);
        part.push_back(recipe.compression == 2 ? CompressPalmDoc(chunk) : chunk);
    }
    const uint32_t textRecords = uint32_t(part.size() - 1);
    // Returns the first record's number counted from KF8 record 0, or 0xFFFFFFFF for an absent
    // index. The calls below fix the layout: skeleton, fragment, NCX, guide, FDST, then resources.
    const auto append = [&part](const std::vector<std::string>& index) {
        if (index.empty()) return 0xFFFFFFFFu;
        const uint32_t first = uint32_t(part.size());
        part.insert(part.end(), index.begin(), index.end());
        return first;
    };
    const uint32_t skel = append(indexes.skeleton);
    const uint32_t frag = append(indexes.fragment);
    const uint32_t ncx = append(indexes.ncx);
    const uint32_t guide = append(indexes.guide);
    const uint32_t fdstRecord = recipe.writeFdst ? append({fdst}) : 0xFFFFFFFFu;
    uint32_t firstResource = 0xFFFFFFFFu;
    if (recipe.joint) {
        firstResource = fdstRecord;  // as calibre writes it: unusable in a joint file
    } else if (!recipe.resources.empty()) {
        firstResource = append(recipe.resources);
    }

    // A 16-byte header (compression, text length, text record count, record size) is followed by a
    // 264-byte MOBI header, so EXTH starts at byte 280.
    std::string r0(16 + 264, '\0');
    SetU16(r0, 0, recipe.compression);
    SetU32(r0, 4, uint32_t(text.size()));
    SetU16(r0, 8, textRecords);
    SetU16(r0, 10, recipe.recordSize);
    r0.replace(16, 4, "MOBI");
    SetU32(r0, 20, 264);
    SetU32(r0, 24, 2);
    SetU32(r0, 28, 65001);
    SetU32(r0, 36, 8);
    SetU32(r0, 104, 8);
    SetU32(r0, 108, firstResource);
    SetU32(r0, 128, 0x40);
    SetU32(r0, 192, fdstRecord);
    SetU32(r0, 196, uint32_t(1 + recipe.flows.size()));
    SetU32(r0, 244, ncx);
    SetU32(r0, 248, frag);
    SetU32(r0, 252, skel);
    SetU32(r0, 256, 0xFFFFFFFFu);
    SetU32(r0, 260, guide);
    r0 += Exth(recipe.exth);
    // The title offset is taken from the start of record 0 after EXTH is appended, because the
    // title follows EXTH.
    SetU32(r0, 84, uint32_t(r0.size()));
    SetU32(r0, 88, uint32_t(recipe.title.size()));
    r0 += recipe.title;
    while (r0.size() % 4)
        r0 += '\0';
    part[0] = r0;
    records.insert(records.end(), part.begin(), part.end());
    return WritePdbFile("KF8_Test", "BOOK", "MOBI", records);
}
