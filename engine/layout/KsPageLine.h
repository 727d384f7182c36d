#pragma once

#include <cstdint>
#include <vector>

class KsFootnote;

// Whether a page may end between two lines: the rule of the earlier line's end and the later
// line's start are combined by the splitter (avoid beats always beats auto).
enum class PageSplitRule : uint16_t { Auto = 0, Avoid = 1, Always = 2 };

// Line flags: bits 0-2 the rule before the line, bits 3-5 the rule after it.
constexpr uint16_t kPageLineSplitBeforeMask = 0x07;
constexpr uint16_t kPageLineSplitAfterShift = 3;
constexpr uint16_t kPageLineSplitAfterMask = 0x38;
// The line belongs to a footnote body (it is also copied under the pages that link it).
constexpr uint16_t kPageLineFootnoteBody = 0x100;
// The line carries links to footnotes.
constexpr uint16_t kPageLineHasLinks = 0x200;

constexpr uint16_t PageLineFlags(PageSplitRule before, PageSplitRule after) {
    return static_cast<uint16_t>(static_cast<uint16_t>(before) |
                                 (static_cast<uint16_t>(after) << kPageLineSplitAfterShift));
}

// One line of text, table row or block boundary as the layout reported it, in document pixels.
// The height is 32 bits: a table row or an image may be taller than 65535 pixels.
struct KsPageLine {
    int32_t start = 0;
    int32_t height = 0;
    uint16_t flags = 0;
    // Footnotes linked from this line (owned by the page context), in link order.
    std::vector<KsFootnote*> links;

    int32_t end() const { return start + height; }
    PageSplitRule before() const {
        return static_cast<PageSplitRule>(flags & kPageLineSplitBeforeMask);
    }
    PageSplitRule after() const {
        return static_cast<PageSplitRule>((flags & kPageLineSplitAfterMask) >>
                                          kPageLineSplitAfterShift);
    }
};
