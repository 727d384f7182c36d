#pragma once

#include <cstdint>
#include <vector>

#include "engine/layout/KsPageLine.h"
#include "engine/layout/KsPageList.h"

// Splits the lines of a page context into pages of a given height, in one pass:
// - a page ends before a line that would make it (with the footnotes placed on it and the
//   12-pixel separator above them) taller than the page height, and wherever the rules of two
//   neighbouring lines ask for a break;
// - the footnotes linked from a line are copied under the page of that line as long as they fit;
//   a note that does not fit at all takes the linking line (and the lines after the last allowed
//   break before it) to the next page, one that fits in part continues on the next page.
// Every line ends up on exactly one page (footnote copies aside), pages follow each other in
// document order, and a page is taller than the page height only when one line alone is.
class KsPageSplitter {
public:
    // `lines` must not overlap (the page context guarantees it); the splitter clears the link
    // flag of lines whose notes have no lines.
    KsPageSplitter(std::vector<KsPageLine>& lines, int pageHeight, KsPageList& pages);
    void run();

    // Room kept between the text and the footnotes of a page.
    static constexpr int kFootnoteSeparator = 12;

private:
    void addLine(int line);
    // Whether the lines from the page's last allowed break up to `index` may move to the next
    // page together.
    bool movesWithNextPage(int index) const;
    void placeFootnotes(int linkLine);
    // Adds one line of the current note; false when the note is to be cut here.
    bool addFootnoteLine(int line);
    void closeFragment();
    void closePage(int pageEnd);
    void startPageAt(int line);
    // Pixels the lines of the current page take (0 without a page start).
    int64_t contentHeight() const;
    int64_t footnoteRoom() const;
    bool footnoteLineFits(int line) const;

    std::vector<KsPageLine>& lines_;
    const int64_t pageHeight_;
    KsPageList& pages_;

    // Line indexes, -1 for none.
    int pageStart_ = -1;
    int pageEnd_ = -1;  // the last allowed break on the page (a candidate end)
    int last_ = -1;
    int32_t previousPageEnd_ = 0;

    // Footnotes of the current page.
    std::vector<KsFootnoteFragment> fragments_;
    int64_t footnoteHeight_ = 0;
    // Where the fragments of the notes of the line being handled start in fragments_.
    size_t lineFragmentsFrom_ = 0;
    // The fragment of the note being placed.
    int fragmentStart_ = -1;
    int fragmentEnd_ = -1;
    int notePages_ = 0;
    int64_t lineCopies_ = 0;
};
