#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ChmUrlTables;

// One topic of a CHM book: its title and its file inside the book (8-bit texts as stored).
struct ChmTopic {
    std::string title;
    std::string local;
};

// The topics of "#TOPICS", in their order: entries of 16 bytes, each the offset of its contents
// entry in #TOCIDX, the offset of its title in "#STRINGS" (0xFFFFFFFF: none), the offset of its
// entry in #URLTBL (which leads to its file in #URLSTR), and two u16 values not used here.
// "#STRINGS" holds 0-terminated texts addressed by their byte offset.
std::vector<ChmTopic> ReadChmTopics(const uint8_t* topics, size_t topicsSize,
                                    const uint8_t* strings, size_t stringsSize,
                                    const ChmUrlTables& urlTables);

// The 0-terminated text at an offset of "#STRINGS" (cut at the end of the data); empty when the
// offset lies outside.
std::string ChmStringAt(const uint8_t* strings, size_t size, uint32_t offset);
