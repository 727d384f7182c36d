#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/books/PdbHeader.h"
#include "engine/core/KsString.h"

class TnPropContainer;

// Decodes a text of record 0 (the full name, an EXTH value) up to its first zero byte by the
// MOBI header's text encoding: 65001 is UTF-8, 1252 (and anything the engine has no table
// for) windows-1252.
string16 DecodeMobiText(const uint8_t* bytes, size_t length, uint32_t encoding);

// Calls `visit(type, data, length)` for each record of the EXTH block of record 0 (`size`
// bytes), when the EXTH flag is set and the block is there (then the result is true); the walk
// stops at a malformed record (a length below 8 or past record 0).
bool ForEachExthRecord(
    const uint8_t* record0, size_t size, const PdbBookHeader& header,
    const std::function<void(uint32_t type, const uint8_t* data, size_t length)>& visit);
// The data of the first EXTH record of that type holding exactly 4 bytes, as a number.
[[nodiscard]] bool FindExthNumber(const uint8_t* record0, size_t size, const PdbBookHeader& header,
                                  uint32_t type, uint32_t& value);

// No cover offset in the EXTH block.
constexpr uint32_t kNoMobiCover = UINT32_MAX;

// Reads the book's metadata from record 0 (`size` bytes) into `properties`: the EXTH block
// (when the EXTH flag is set) gives "doc.authors" (several authors joined by " & ", the list
// bounded as engine/core/BookMetadata.h says),
// "doc.publisher", "doc.ibsn", "doc.subject", "doc.date", "doc.contributor", "doc.rights",
// "doc.language" and the cover offset; "doc.title" is the updated title (EXTH 503) when there
// is one, else the full name the MOBI header points to. Returns the cover offset (relative to
// the first image record) or kNoMobiCover.
uint32_t ReadMobiMetadata(const uint8_t* record0, size_t size, const PdbBookHeader& header,
                          TnPropContainer& properties);
