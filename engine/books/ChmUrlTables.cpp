/*
 * Builds lookup maps from #URLTBL and #URLSTR. ReadUrlTable maps each entry's identifier and its
 * byte offset to an #URLSTR offset. ReadUrlStrings records each text together with its own offset.
 * Lookups go from a table map to stringIndex_, so answers need both tables read; each reader
 * clears only its own maps.
 */
#include "engine/books/ChmUrlTables.h"

#include <cstring>

#include "engine/books/ChmBytes.h"
#include "engine/core/Limits.h"

namespace {

constexpr size_t kBlockBytes = 4096;
constexpr size_t kTableEntryBytes = 12;
constexpr size_t kTableEntriesPerBlock = 341;
// The two u32 values before each text of #URLSTR.
constexpr size_t kStringEntryHeadBytes = 8;

}  // namespace

void ChmUrlTables::ReadUrlTable(const uint8_t* data, size_t size) {
    byIdentifier_.clear();
    byOffset_.clear();
    // A block holds 341 × 12 = 4092 bytes of entries. Stepping by whole blocks skips the 4 padding
    // bytes, so entry 2 of the second block sits at 4096 + 24 = 4120.
    for (size_t block = 0; block < size; block += kBlockBytes) {
        for (size_t i = 0; i < kTableEntriesPerBlock; ++i) {
            const size_t at = block + i * kTableEntryBytes;
            // Reading stops at the first entry that would overrun the data, or at the entry cap.
            if (at + kTableEntryBytes > size || byOffset_.size() >= kMaxChmUrlEntries) return;
            const uint32_t stringOffset = ChmU32(data + at + 8);
            // emplace keeps the first of any duplicate identifiers or offsets.
            byIdentifier_.emplace(ChmU32(data + at), stringOffset);
            byOffset_.emplace(static_cast<uint32_t>(at), stringOffset);
        }
    }
}

void ChmUrlTables::ReadUrlStrings(const uint8_t* data, size_t size) {
    strings_.clear();
    stringIndex_.clear();
    // Each chunk is read on its own: an entry, and the scan for the end of its text, never runs
    // past the end of its chunk (a text left open there ends with the chunk).
    for (size_t chunk = 1; chunk < size; chunk += kBlockBytes) {
        // The last chunk may be shorter than 4096 bytes; chunks start at 1 because of the leading
        // 0 byte.
        const size_t chunkEnd = size - chunk < kBlockBytes ? size : chunk + kBlockBytes;
        size_t at = chunk;
        // More than 8 bytes must remain, so every entry has room for at least one text byte.
        while (at < chunkEnd && chunkEnd - at > kStringEntryHeadBytes) {
            if (strings_.size() >= kMaxChmUrlEntries) return;
            const size_t textStart = at + kStringEntryHeadBytes;
            const void* zero = std::memchr(data + textStart, 0, chunkEnd - textStart);
            const size_t textEnd =
                zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : chunkEnd;
            stringIndex_.emplace(static_cast<uint32_t>(at), strings_.size());
            strings_.emplace_back(
                static_cast<uint32_t>(at),
                std::string(reinterpret_cast<const char*>(data + textStart), textEnd - textStart));
            // Steps over the terminator; when the text ran to chunkEnd, this leaves the loop.
            at = textEnd + 1;
        }
    }
}

std::string ChmUrlTables::TextAtStringOffset(uint32_t offset) const {
    auto found = stringIndex_.find(offset);
    return found == stringIndex_.end() ? std::string() : strings_[found->second].second;
}

std::string ChmUrlTables::TextForIdentifier(uint32_t identifier) const {
    auto found = byIdentifier_.find(identifier);
    return found == byIdentifier_.end() ? std::string() : TextAtStringOffset(found->second);
}

std::string ChmUrlTables::TextAtTableOffset(uint32_t offset) const {
    auto found = byOffset_.find(offset);
    return found == byOffset_.end() ? std::string() : TextAtStringOffset(found->second);
}

// Skips empty texts, so the result can be shorter than UrlStringEntries().
std::vector<std::string> ChmUrlTables::Texts() const {
    std::vector<std::string> texts;
    for (const auto& entry : strings_)
        if (!entry.second.empty()) texts.push_back(entry.second);
    return texts;
}
