#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/books/PdbRecordReader.h"
#include "engine/core/KsString.h"

class MobiIndex;

// One entry of a book's NCX index (its table of contents), in the tags both MOBI 6 and KF8 use:
//   1 start position (MOBI 6: byte offset in the text; KF8: in flow 0), 2 length of the range,
//   3 label (CNCX string), 4 depth (0 = top level), 21 parent, 22 first child, 23 last child
//   (entry numbers), 6 fid and offset (KF8: as in kindle:pos links).
struct MobiNcxEntry {
    string16 title;
    bool hasPosition = false;
    uint32_t position = 0;
    bool hasFragment = false;
    uint32_t fid = 0;
    uint32_t fragmentOffset = 0;
    uint32_t depth = 0;
    // Entry numbers, -1 when absent.
    int64_t parent = -1;
    int64_t firstChild = -1;
    int64_t lastChild = -1;
};

// An entry of the table of contents in reading order: its level (0 = top) and its NCX entry.
struct MobiContentsItem {
    int level = 0;
    size_t entry = 0;
};

// The entries of a decoded NCX index; labels decoded by the index's encoding.
std::vector<MobiNcxEntry> ReadMobiNcxEntries(const MobiIndex& index);

// The entries in reading order, parents before their children. When the entries carry parent
// and child tags, the tree grows from the entries without a parent through the child ranges
// (an entry is visited once, at most kMaxContentsDepth levels deep, so a damaged file that makes
// an entry its own ancestor ends); otherwise the entries keep their order and their depth tags.
std::vector<MobiContentsItem> MobiContentsOrder(const std::vector<MobiNcxEntry>& entries);
