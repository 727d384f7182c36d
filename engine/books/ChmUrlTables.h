#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The URL tables of a CHM book, which name the file of every topic.
//   #URLTBL  blocks of 4096 bytes, each holding 341 entries of 12 bytes (and 4 bytes of padding):
//            an identifier, a topic number and the offset of the entry's text in #URLSTR (u32)
//   #URLSTR  one 0 byte, then in chunks of 4096 bytes entries of two u32 values (not used here)
//            followed by a 0-terminated 8-bit text, the topic's file inside the book (or a URL)
class ChmUrlTables {
public:
    void ReadUrlTable(const uint8_t* data, size_t size);
    void ReadUrlStrings(const uint8_t* data, size_t size);

    size_t UrlTableEntries() const { return byIdentifier_.size(); }
    size_t UrlStringEntries() const { return strings_.size(); }
    // The #URLSTR text of the #URLTBL entry with this identifier; empty when either is missing.
    std::string TextForIdentifier(uint32_t identifier) const;
    // The #URLSTR text of the #URLTBL entry at this byte offset (as #TOPICS refers to them).
    std::string TextAtTableOffset(uint32_t offset) const;
    // The non-empty #URLSTR texts in their order.
    std::vector<std::string> Texts() const;

private:
    std::string TextAtStringOffset(uint32_t offset) const;

    std::unordered_map<uint32_t, uint32_t> byIdentifier_;    // identifier -> #URLSTR offset
    std::unordered_map<uint32_t, uint32_t> byOffset_;        // #URLTBL offset -> #URLSTR offset
    std::vector<std::pair<uint32_t, std::string>> strings_;  // #URLSTR offset, text
    std::unordered_map<uint32_t, size_t> stringIndex_;       // #URLSTR offset -> strings_ index
};
