/*
 * Reads the fixed 16-byte records of #TOPICS into titles and files. Titles come from #STRINGS
 * through ChmStringAt, and files come through ChmUrlTables::TextAtTableOffset. Both URL tables
 * must therefore be loaded before topics are read.
 */
#include "engine/books/ChmTopics.h"

#include <cstring>

#include "engine/books/ChmBytes.h"
#include "engine/books/ChmUrlTables.h"
#include "engine/core/Limits.h"

namespace {

constexpr size_t kTopicBytes = 16;
constexpr uint32_t kNoString = 0xFFFFFFFFu;

}  // namespace

// Text without a terminator is cut at the end of the data.
std::string ChmStringAt(const uint8_t* strings, size_t size, uint32_t offset) {
    if (!strings || offset >= size) return std::string();
    const uint8_t* text = strings + offset;
    const void* zero = std::memchr(text, 0, size - offset);
    const size_t length =
        zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - text) : size - offset;
    return std::string(reinterpret_cast<const char*>(text), length);
}

std::vector<ChmTopic> ReadChmTopics(const uint8_t* topics, size_t topicsSize,
                                    const uint8_t* strings, size_t stringsSize,
                                    const ChmUrlTables& urlTables) {
    std::vector<ChmTopic> list;
    if (!topics) return list;
    // A trailing partial record is ignored (40 bytes give 2 topics), and the list is capped at
    // kMaxChmUrlEntries.
    for (size_t at = 0; at + kTopicBytes <= topicsSize && list.size() < kMaxChmUrlEntries;
         at += kTopicBytes) {
        ChmTopic topic;
        const uint32_t titleOffset = ChmU32(topics + at + 4);
        if (titleOffset != kNoString) topic.title = ChmStringAt(strings, stringsSize, titleOffset);
        // An unknown table offset leaves local empty, but the topic is still kept so positions
        // match #TOPICS.
        topic.local = urlTables.TextAtTableOffset(ChmU32(topics + at + 8));
        list.push_back(std::move(topic));
    }
    return list;
}
