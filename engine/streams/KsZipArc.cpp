/*
 * Lists and opens the entries of a ZIP archive held in a base stream. ReadContents first searches
 * the last 22 + 65535 bytes for the end record and reads the central directory it points to. If
 * either step fails, the list is cleared and rebuilt by walking local headers from offset 0; that
 * walk inflates entries whose sizes follow their data to measure them. Each entry passes through
 * AddEntry, which decodes its name, and the name index is rebuilt after listing. OpenStream finds
 * a name through that index, and OpenItem rereads the entry's local header before wrapping its
 * data in a fragment stream, adding an inflating stream for deflated entries.
 */
#include "engine/streams/KsZipArc.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/streams/KsStreamFragment.h"
#include "engine/streams/KsZipDecodeStream.h"

namespace {

// Record signatures ("PK" and two bytes) as little-endian words.
constexpr uint32_t kLocalHeaderSignature = 0x04034B50;
constexpr uint32_t kDirectorySignature = 0x02014B50;
constexpr uint32_t kEndRecordSignature = 0x06054B50;
constexpr uint32_t kDataDescriptorSignature = 0x08074B50;

// Fixed parts of the records.
constexpr uint32_t kLocalHeaderBytes = 30;
constexpr uint32_t kDirectoryRecordBytes = 46;
constexpr uint32_t kEndRecordBytes = 22;
// The end record may be followed by a comment of up to 65535 bytes.
constexpr uint32_t kMaxEndRecordSearch = kEndRecordBytes + 0xFFFF;

// General purpose flags.
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagDataDescriptor = 0x0008;
constexpr uint16_t kFlagUtf8Names = 0x0800;

constexpr uint32_t kMethodStored = 0;
constexpr uint32_t kMethodDeflated = 8;

// Little-endian field reads; `p` must have 2 (or 4, for U32At) readable bytes.
uint16_t U16At(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t U32At(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Reads exactly `count` bytes at `position`.
bool ReadAt(KsStream& stream, uint64_t position, void* buffer, uint32_t count) {
    // Positions past the largest stream size are refused before being narrowed to ks_pos_t.
    if (position > KS_MAX_STREAM_SIZE) return false;
    const ks_pos_t at = static_cast<ks_pos_t>(position);
    return stream.SetPos(at) == at && stream.ReadExact(buffer, count);
}

// Reads an entry's name of `length` bytes at the stream's position; false (logged) when the
// length is beyond kMaxZipNameBytes or the name is cut short.
bool ReadName(KsStream& stream, uint16_t length, string8& name) {
    if (length > kMaxZipNameBytes) {
        LogError("ZIP entry name length is too big: %d", int(length));
        return false;
    }
    // A zero length yields an empty name without reading anything.
    std::vector<char> bytes(length);
    if (length && !stream.ReadExact(bytes.data(), length)) {
        LogError("error while reading zip entry name");
        return false;
    }
    name = string8(bytes.data(), length);
    return true;
}

}  // namespace

KsZipArc::KsZipArc(KsRef<KsStream> base, ZipNameCharset charset, ZipLegacyNameDecoder legacyNames)
    : KsArcContainerBase(std::move(base)), charset_(charset), legacyNames_(legacyNames) {}

int KsZipArc::ReadContents() {
    ClearItems();
    // The list and the walk flag are reset, so ReadContents can be called again.
    localWalk_ = false;
    KsStream* base = BaseStream().Get();
    if (!base || base->SetPos(0) != 0) return 0;
    // The archive takes the base stream's name, which sets FullName, FileName and PathName.
    if (const unit16* name = base->GetName()) SetName(name);
    const ks_pos_t size = base->GetSize();
    if (size == KS_POS_UNKNOWN) return 0;

    EndRecord end;
    bool listed = FindEndRecord(size, end) && ReadDirectory(end);
    if (!listed) {
        // No end record, or a directory that cannot be read: what the local headers say is
        // still the archive's content.
        ClearItems();
        localWalk_ = true;
        listed = WalkLocalHeaders(size);
    }
    // When both listings fail, the index is rebuilt empty and 0 is returned, which OpenArchive
    // treats as not an archive.
    if (!listed) {
        ClearItems();
        IndexItemNames();
        return 0;
    }
    IndexItemNames();
    return GetObjectCount();
}

bool KsZipArc::FindEndRecord(ks_pos_t archiveSize, EndRecord& end) {
    if (archiveSize < kEndRecordBytes) return false;
    // A 1000-byte archive is read whole from offset 0. A 100000-byte archive has its last 65557
    // bytes read, from offset 34443.
    const uint32_t tailBytes = std::min<uint32_t>(archiveSize, kMaxEndRecordSearch);
    const uint64_t tailStart = archiveSize - tailBytes;
    std::vector<uint8_t> tail(tailBytes);
    if (!ReadAt(*BaseStream(), tailStart, tail.data(), tailBytes)) return false;
    // The last signature whose comment ends exactly at the end of the file; a comment may itself
    // hold the signature, and some archivers leave junk after the record, so without an exact
    // match the last signature found is taken.
    int64_t found = -1;
    // Scans backwards from the last place a 22-byte record fits. A record at `at` with a 10-byte
    // comment matches exactly when at + 22 + 10 equals tailBytes.
    for (int64_t at = int64_t(tailBytes) - kEndRecordBytes; at >= 0; --at) {
        const uint8_t* record = tail.data() + at;
        if (U32At(record) != kEndRecordSignature) continue;
        if (found < 0) found = at;
        if (uint64_t(at) + kEndRecordBytes + U16At(record + 20) == tailBytes) {
            found = at;
            break;
        }
    }
    if (found < 0) return false;
    const uint8_t* record = tail.data() + found;
    // Both values are 32-bit, so only directories within the first 4 GiB can be described.
    end.directorySize = U32At(record + 12);
    end.directoryOffset = U32At(record + 16);
    // The directory lies before its end record.
    return uint64_t(end.directoryOffset) + end.directorySize <= tailStart + uint64_t(found);
}

bool KsZipArc::ReadDirectory(const EndRecord& end) {
    KsStream& base = *BaseStream();
    // Every record takes at least 46 bytes: the directory's size bounds the count.
    const uint32_t maxEntries =
        std::min<uint32_t>(kMaxZipEntries, end.directorySize / kDirectoryRecordBytes);
    const uint64_t directoryEnd = uint64_t(end.directoryOffset) + end.directorySize;
    uint64_t at = end.directoryOffset;
    uint8_t record[kDirectoryRecordBytes];
    // Each pass needs 4 bytes for a signature. An end record signature met inside the declared
    // range ends the listing without error.
    for (uint32_t count = 0; at + 4 <= directoryEnd; ++count) {
        uint8_t signature[4];
        if (!ReadAt(base, at, signature, 4)) return false;
        if (U32At(signature) == kEndRecordSignature) break;
        if (U32At(signature) != kDirectorySignature || count >= maxEntries) return false;
        // Rereads from the record's start so the offsets below count from its signature.
        if (!ReadAt(base, at, record, kDirectoryRecordBytes)) return false;
        const uint16_t nameLength = U16At(record + 28);
        auto item = std::make_unique<KsZipItemInfo>();
        // The name follows the 46-byte record, so ReadName reads from where ReadAt left the
        // stream.
        if (!ReadName(base, nameLength, item->rawName)) return false;
        item->hostSystem = record[5];
        item->generalFlags = U16At(record + 8);
        item->sourceFlags = U16At(record + 10);
        item->crc32 = U32At(record + 16);
        item->sourceSize = U32At(record + 20);
        item->size = U32At(record + 24);
        item->flags = U32At(record + 38) & 0x3F;
        item->sourcePosition = U32At(record + 42);
        AddEntry(std::move(item));
        // Skips the name and the two variable parts whose lengths are stored at offsets 30 and 32.
        at +=
            uint64_t(kDirectoryRecordBytes) + nameLength + U16At(record + 30) + U16At(record + 32);
    }
    // Records reaching past the directory's declared end: its size or its records are damaged.
    return at <= directoryEnd;
}

bool KsZipArc::WalkLocalHeaders(ks_pos_t archiveSize) {
    KsStream& base = *BaseStream();
    uint64_t at = 0;
    uint8_t header[kLocalHeaderBytes];
    // After kMaxZipEntries entries the walk stops and keeps what it found.
    for (uint32_t count = 0; at + 4 <= archiveSize && count < kMaxZipEntries; ++count) {
        // Near the end of the archive fewer than 30 bytes are read, so a short trailer that is not
        // a header ends the walk instead of failing it.
        const uint32_t headerBytes =
            static_cast<uint32_t>(std::min<uint64_t>(kLocalHeaderBytes, archiveSize - at));
        if (!ReadAt(base, at, header, headerBytes)) return false;
        // The directory, or anything else that is not an entry, ends the walk.
        if (U32At(header) != kLocalHeaderSignature) break;
        if (headerBytes < kLocalHeaderBytes) return false;  // a header cut short
        const uint16_t nameLength = U16At(header + 26);
        auto item = std::make_unique<KsZipItemInfo>();
        if (!ReadName(base, nameLength, item->rawName)) return false;
        // A local header has no host byte; the high byte of "version needed" stands in for it.
        item->hostSystem = header[5];
        item->generalFlags = U16At(header + 6);
        item->sourceFlags = U16At(header + 8);
        item->crc32 = U32At(header + 14);
        item->sourceSize = U32At(header + 18);
        item->size = U32At(header + 22);
        // OpenItem later rereads the local header at this offset.
        item->sourcePosition = static_cast<uint32_t>(at);
        // Data starts after the fixed header, the name and the extra field.
        const uint64_t dataStart = at + kLocalHeaderBytes + nameLength + U16At(header + 28);
        uint64_t next = dataStart + item->sourceSize;
        if ((item->generalFlags & kFlagDataDescriptor) && item->sourceSize == 0) {
            // The sizes follow the data: only a deflate stream tells where its data ends.
            if (item->sourceFlags != kMethodDeflated || dataStart > archiveSize) break;
            uint32_t packed = 0, unpacked = 0;
            if (!MeasureDeflatedData(static_cast<ks_pos_t>(dataStart), archiveSize, packed,
                                     unpacked))
                break;
            item->sourceSize = packed;
            item->size = unpacked;
            next = dataStart + packed;
            uint8_t descriptor[16];
            // Reads 16 bytes when at least 16 remain after the data, 12 when at least 12 remain,
            // otherwise none. With none, the header's CRC stays and the next header is looked for
            // right after the data.
            const uint32_t descriptorBytes = archiveSize - next >= 16   ? 16
                                             : archiveSize - next >= 12 ? 12
                                                                        : 0;
            if (descriptorBytes && ReadAt(base, next, descriptor, descriptorBytes)) {
                const bool signed16 =
                    descriptorBytes == 16 && U32At(descriptor) == kDataDescriptorSignature;
                // Only the CRC comes from the descriptor; the sizes were found by inflating.
                item->crc32 = U32At(descriptor + (signed16 ? 4 : 0));
                next += signed16 ? 16 : 12;
            }
        }
        AddEntry(std::move(item));
        at = next;
    }
    return true;
}

bool KsZipArc::MeasureDeflatedData(ks_pos_t dataStart, ks_pos_t archiveSize, uint32_t& packedSize,
                                   uint32_t& unpackedSize) {
    z_stream zip{};
    // Negative window bits select raw deflate data, with no zlib header or trailer.
    if (inflateInit2(&zip, -MAX_WBITS) != Z_OK) return false;
    KsStream& base = *BaseStream();
    std::vector<uint8_t> input(16384), output(16384);
    uint64_t at = dataStart;
    uint64_t unpacked = 0;
    bool ended = false;
    int result = Z_OK;
    while (!ended && result == Z_OK) {
        // Input is refilled only once used up, with at most 16384 bytes or what is left of the
        // archive. Running out before the stream ends gives false.
        if (zip.avail_in == 0) {
            const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(
                input.size(), archiveSize - std::min<uint64_t>(at, archiveSize)));
            if (want == 0 || !ReadAt(base, at, input.data(), want)) break;
            at += want;
            zip.next_in = input.data();
            zip.avail_in = want;
        }
        zip.next_out = output.data();
        zip.avail_out = static_cast<uInt>(output.size());
        result = inflate(&zip, Z_NO_FLUSH);
        // Only the amount of output is counted; the buffer is reused because the bytes are not
        // kept.
        unpacked += output.size() - zip.avail_out;
        ended = result == Z_STREAM_END;
        // Stopping here keeps a highly compressed entry from making the walk inflate without
        // limit.
        if (unpacked > kMaxZipWalkInflateBytes) break;
    }
    // total_in counts only the bytes inflate consumed, which end where the deflate data ends, not
    // at the edge of the last 16384-byte block.
    packedSize = static_cast<uint32_t>(zip.total_in);
    unpackedSize = static_cast<uint32_t>(unpacked);
    inflateEnd(&zip);
    return ended && unpacked <= kMaxZipWalkInflateBytes;
}

void KsZipArc::AddEntry(std::unique_ptr<KsZipItemInfo> item) {
    // A zero-sized entry is marked a folder only when its raw name ends with '/': "images/" is a
    // folder, and an empty "a.txt" is a file.
    item->name = DecodeName(*item);
    // Archivers list folders as empty entries whose names end with '/'.
    item->isContainer = item->size == 0 && item->rawName.Length() > 0 &&
                        item->rawName[item->rawName.Length() - 1] == '/';
    AddItem(std::move(item));
}

string16 KsZipArc::DecodeName(const KsZipItemInfo& item) const {
    const string8& raw = item.rawName;
    // The entry's UTF-8 flag is enough on its own, and the UTF-8 charset overrides the lack of the
    // flag.
    if ((item.generalFlags & kFlagUtf8Names) || charset_ == ZipNameCharset::Utf8)
        return Utf8ToString16(raw);
    if (legacyNames_) return legacyNames_(raw, item.hostSystem);
    // Without a legacy decoder, the bytes go to BytesToString16 with no table given.
    return BytesToString16(reinterpret_cast<const uint8_t*>(raw.CStr()), size_t(raw.Length()),
                           nullptr);
}

void KsZipArc::SetNameCharset(ZipNameCharset charset) {
    // With the same charset, names and index are left as they are.
    if (charset == charset_) return;
    charset_ = charset;
    for (int i = 0; i < GetObjectCount(); ++i) {
        auto* item = static_cast<KsZipItemInfo*>(ItemAt(i));
        item->name = DecodeName(*item);
    }
    // The names changed, so the index must be rebuilt for lookups to find them.
    IndexItemNames();
}

KsRef<KsStream> KsZipArc::OpenStream(const unit16* name, KsStreamMode /*mode*/) {
    if (!name) return nullptr;
    // Only one leading '/' is dropped: "//a" looks up "/a".
    if (*name == u'/') ++name;
    const int index = FindItem(string16(name));
    if (index < 0) return nullptr;
    return OpenItem(*static_cast<const KsZipItemInfo*>(ItemAt(index)));
}

KsRef<KsStream> KsZipArc::OpenItem(const KsZipItemInfo& item) {
    KsRef<KsStream>& base = BaseStream();
    const char* problem = nullptr;
    uint8_t header[kLocalHeaderBytes];
    const ks_pos_t archiveSize = base->GetSize();
    uint64_t dataStart = 0;
    // The checks that rely only on the directory come first, before any bytes are read.
    if (item.generalFlags & kFlagEncrypted) {
        problem = "encrypted";
    } else if (item.size > kMaxZipEntryBytes) {
        problem = "too large";
    } else if (archiveSize == KS_POS_UNKNOWN ||
               !ReadAt(*base, item.sourcePosition, header, kLocalHeaderBytes) ||
               U32At(header) != kLocalHeaderSignature) {
        problem = "no local header";
    } else {
        // The directory's sizes hold even when the local ones are 0 (data descriptor).
        dataStart = uint64_t(item.sourcePosition) + kLocalHeaderBytes + U16At(header + 26) +
                    U16At(header + 28);
        if (dataStart + item.sourceSize > archiveSize) problem = "data outside the archive";
    }
    // A stored entry's bytes pass through unchanged, so its two sizes must agree.
    if (!problem && item.sourceFlags == kMethodStored && item.sourceSize != item.size)
        problem = "stored with unequal sizes";
    if (!problem && item.sourceFlags != kMethodStored && item.sourceFlags != kMethodDeflated)
        problem = "unsupported method";
    if (problem) {
        LogError("ZIP entry %s cannot be opened: %s", String16ToUtf8(item.name).CStr(), problem);
        return nullptr;
    }
    KsRef<KsStream> data(
        new KsStreamFragment(base, static_cast<ks_pos_t>(dataStart), item.sourceSize));
    KsRef<KsStream> stream = data;
    if (item.sourceFlags == kMethodDeflated)
        stream = KsRef<KsStream>(new KsZipDecodeStream(data, item.size, item.crc32));
    stream->SetName(item.name.CStr());
    return stream;
}

KsRef<KsZipArc> OpenArchive(KsRef<KsStream> stream, ZipNameCharset charset,
                            ZipLegacyNameDecoder legacyNames) {
    // The first four bytes must be a local header signature, so data placed before the first entry
    // makes the stream be refused.
    if (!stream || stream->SetPos(0) != 0) return nullptr;
    uint32_t signature = 0;
    if (!stream->ReadU32(signature) || signature != kLocalHeaderSignature) return nullptr;
    KsRef<KsZipArc> archive(new KsZipArc(std::move(stream), charset, legacyNames));
    // An archive with no entries is refused too, since ReadContents then returns 0.
    if (archive->ReadContents() <= 0) return nullptr;
    return archive;
}
