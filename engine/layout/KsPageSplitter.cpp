#include "engine/layout/KsPageSplitter.h"

#include <algorithm>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/layout/KsFootnote.h"

KsPageSplitter::KsPageSplitter(std::vector<KsPageLine>& lines, int pageHeight, KsPageList& pages)
    : lines_(lines), pageHeight_(std::max(pageHeight, 1)), pages_(pages) {}

void KsPageSplitter::run() {
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
        addLine(i);
        if (lines_[static_cast<size_t>(i)].flags & kPageLineHasLinks) placeFootnotes(i);
    }
    if (last_ >= 0) closePage(last_);
}

int64_t KsPageSplitter::contentHeight() const {
    if (pageStart_ < 0 || last_ < 0) return 0;
    return int64_t(lines_[static_cast<size_t>(last_)].end()) -
           lines_[static_cast<size_t>(pageStart_)].start;
}

int64_t KsPageSplitter::footnoteRoom() const {
    return fragments_.empty() ? 0 : footnoteHeight_ + kFootnoteSeparator;
}

void KsPageSplitter::startPageAt(int line) {
    pageStart_ = line;
    last_ = line;
    pageEnd_ = -1;
}

void KsPageSplitter::closePage(int pageEnd) {
    if (pageStart_ < 0 && fragments_.empty()) return;
    KsPageRecord page;
    if (pageStart_ >= 0) {
        if (pageEnd < pageStart_) pageEnd = pageStart_;
        page.start = lines_[static_cast<size_t>(pageStart_)].start;
        page.height = lines_[static_cast<size_t>(pageEnd)].end() - page.start;
    } else {
        page.start = previousPageEnd_;
        page.height = 0;
    }
    page.footnotes = std::move(fragments_);
    fragments_.clear();
    footnoteHeight_ = 0;
    lineFragmentsFrom_ = 0;
    previousPageEnd_ = page.end();
    pages_.add(std::move(page));
    pageStart_ = -1;
    pageEnd_ = -1;
}

void KsPageSplitter::addLine(int index) {
    const KsPageLine& line = lines_[static_cast<size_t>(index)];
    if (pageStart_ < 0) {
        // A page that so far holds only the continuation of a note: when this line does not
        // fit beside it, the note keeps its page to itself.
        if (!fragments_.empty() && line.height + footnoteRoom() > pageHeight_) closePage(-1);
        startPageAt(index);
        return;
    }
    const KsPageLine& previous = lines_[static_cast<size_t>(last_)];
    if (line.start < previous.end()) return;  // cannot happen: the context keeps lines apart
    PageSplitRule rule = PageSplitRule::Auto;
    if (previous.after() == PageSplitRule::Avoid || line.before() == PageSplitRule::Avoid)
        rule = PageSplitRule::Avoid;
    else if (previous.after() == PageSplitRule::Always || line.before() == PageSplitRule::Always)
        rule = PageSplitRule::Always;

    const int64_t height = int64_t(line.end()) - lines_[static_cast<size_t>(pageStart_)].start;
    if (height + footnoteRoom() > pageHeight_ || rule == PageSplitRule::Always) {
        if (rule == PageSplitRule::Avoid && movesWithNextPage(index)) {
            // The lines that must not be parted from this one (a heading before its text) go
            // to the next page with it; the page ends at the last break allowed before them.
            const int from = pageEnd_ + 1;
            closePage(pageEnd_);
            startPageAt(from);
            for (int k = from + 1; k <= index; ++k)
                addLine(k);
            return;
        }
        closePage(last_);
        startPageAt(index);
        return;
    }
    if (rule == PageSplitRule::Auto) pageEnd_ = last_;
    last_ = index;
}

bool KsPageSplitter::movesWithNextPage(int index) const {
    // Only with a break allowed earlier on the page, no notes placed on it (they belong to the
    // lines that stay), and at most a third of a page to move, so that a long block that asks
    // not to be split does not leave pages half empty.
    if (pageEnd_ < pageStart_ || pageEnd_ >= last_ || !fragments_.empty()) return false;
    const int64_t moving = int64_t(lines_[static_cast<size_t>(index)].end()) -
                           lines_[static_cast<size_t>(pageEnd_ + 1)].start;
    return moving * 3 <= pageHeight_;
}

void KsPageSplitter::placeFootnotes(int linkLine) {
    KsPageLine& line = lines_[static_cast<size_t>(linkLine)];
    bool anyLines = false;
    // Fragments of this line's notes already on the current page move with the line when a
    // later note pushes the line to the next page.
    lineFragmentsFrom_ = fragments_.size();
    const std::vector<KsFootnote*> links = line.links;
    for (KsFootnote* note : links) {
        if (note->lines().empty()) continue;
        anyLines = true;
        if (lineCopies_ >= kMaxFootnoteLineCopies) {
            LogWarn("footnotes: too many footnote lines, links are no longer followed");
            break;
        }
        fragmentStart_ = -1;
        fragmentEnd_ = -1;
        notePages_ = 0;
        for (int noteLine : note->lines()) {
            ++lineCopies_;
            if (!addFootnoteLine(noteLine)) break;
        }
        closeFragment();
    }
    if (!anyLines) line.flags &= static_cast<uint16_t>(~kPageLineHasLinks);
}

bool KsPageSplitter::footnoteLineFits(int index) const {
    const KsPageLine& line = lines_[static_cast<size_t>(index)];
    const int64_t fragmentTop =
        fragmentStart_ >= 0 ? lines_[static_cast<size_t>(fragmentStart_)].start : line.start;
    return pageHeight_ >= (int64_t(line.end()) - fragmentTop) + contentHeight() + footnoteHeight_ +
                              kFootnoteSeparator;
}

bool KsPageSplitter::addFootnoteLine(int index) {
    if (!footnoteLineFits(index)) {
        if (fragmentStart_ >= 0) {
            // Part of the note is on this page: the rest continues under the next one.
            closeFragment();
            closePage(last_);
            if (++notePages_ >= kMaxFootnotePagesPerLink) return false;
        } else if (pageStart_ < 0 || pageStart_ == last_) {
            // The page holds nothing but the linking line (or only other notes): the note
            // starts under the next page.
            closePage(last_);
            if (++notePages_ >= kMaxFootnotePagesPerLink) return false;
        } else {
            // Nothing of the note fits: the linking line, with the lines after the last
            // allowed break before it, moves to the next page, and the notes of that line
            // placed so far go with it.
            const int end = pageEnd_ >= 0 ? pageEnd_ : pageStart_;
            const int link = last_;
            const auto split = fragments_.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                        lineFragmentsFrom_, fragments_.size()));
            std::vector<KsFootnoteFragment> moving(split, fragments_.end());
            fragments_.erase(split, fragments_.end());
            closePage(end);
            startPageAt(end + 1);
            last_ = link;
            fragments_ = std::move(moving);
            for (const KsFootnoteFragment& fragment : fragments_)
                footnoteHeight_ += fragment.height;
            if (!footnoteLineFits(index)) {
                closePage(last_);
                if (++notePages_ >= kMaxFootnotePagesPerLink) return false;
            }
        }
        // A line that does not fit even under an empty page ends what can be shown of the note.
        if (!footnoteLineFits(index)) return false;
    }
    if (fragmentStart_ < 0) fragmentStart_ = index;
    fragmentEnd_ = index;
    return true;
}

void KsPageSplitter::closeFragment() {
    if (fragmentStart_ < 0) return;
    const int32_t start = lines_[static_cast<size_t>(fragmentStart_)].start;
    const int64_t height = int64_t(lines_[static_cast<size_t>(fragmentEnd_)].end()) - start;
    // A fragment is shown only when it fits a page with the separator above it.
    if (height > 0 && height + kFootnoteSeparator <= pageHeight_) {
        fragments_.push_back({start, static_cast<int32_t>(height)});
        footnoteHeight_ += height;
    }
    fragmentStart_ = -1;
    fragmentEnd_ = -1;
}
