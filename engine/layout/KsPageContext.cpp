/*
 * Records the laid-out lines and footnote links, then hands them to the page splitter. AddLine
 * keeps lines in order and non-overlapping. While a note is entered, it tags lines as footnote
 * body. It also applies a pending forced break to the next line of the main flow. A footnote is
 * created the first time it is entered or linked, and the map owns it. Split reads the finished
 * line list, so it comes after the last AddLine. A context without a page list ignores footnote
 * entry and links.
 */
#include "engine/layout/KsPageContext.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/layout/KsPageSplitter.h"
#include "engine/text/KsLoadingCallback.h"

namespace {
// Progress reports are spaced at least this far apart.
constexpr int64_t kProgressIntervalMs = 1200;
}  // namespace

KsPageContext::KsPageContext(KsPageList* pages, int pageHeight, KsLoadingCallback* progress)
    : pages_(pages), pageHeight_(std::max(pageHeight, 1)), progress_(progress) {}

KsPageContext::~KsPageContext() = default;

void KsPageContext::AddLine(int32_t top, int32_t bottom, uint16_t flags) {
    if (!lines_.empty()) top = std::max(top, lines_.back().end());
    bottom = std::max(bottom, top);
    KsPageLine line;
    line.start = top;
    line.height = bottom - top;
    // Only the split-rule bits of the caller's flags are kept; the footnote and link bits are set
    // here alone.
    line.flags = flags & static_cast<uint16_t>(kPageLineSplitBeforeMask | kPageLineSplitAfterMask);
    // Footnote body lines never take the pending break, so it waits for the next line of the main
    // flow.
    if (current_) {
        line.flags |= kPageLineFootnoteBody;
    } else if (breakPending_) {
        // The pending break replaces the line's before rule with Always and is cleared, so it
        // applies to exactly one line.
        line.flags = static_cast<uint16_t>((line.flags & ~kPageLineSplitBeforeMask) |
                                           static_cast<uint16_t>(PageSplitRule::Always));
        breakPending_ = false;
    }
    lines_.push_back(std::move(line));
    // The index is taken after the push, so it is the new line's place in the list.
    if (current_) current_->addLine(static_cast<int>(lines_.size()) - 1);
}

void KsPageContext::breakBeforeNextLine() {
    if (!current_) breakPending_ = true;
}

KsFootnote* KsPageContext::footnoteFor(const string16& id) {
    auto found = footnotes_.find(id);
    if (found != footnotes_.end()) return found->second.get();
    auto note = std::make_unique<KsFootnote>(id);
    KsFootnote* result = note.get();
    footnotes_.emplace(id, std::move(note));
    return result;
}

const KsFootnote* KsPageContext::footnote(const string16& id) const {
    auto found = footnotes_.find(id);
    return found == footnotes_.end() ? nullptr : found->second.get();
}

void KsPageContext::enterFootNote(const string16& id) {
    if (!pages_) return;
    if (current_) {
        LogError("Nested entering note");
        return;
    }
    current_ = footnoteFor(id);
}

void KsPageContext::leaveFootNote() {
    if (!pages_) return;
    if (!current_) LogError("leaveFootNote() w/o current note set");
    current_ = nullptr;
}

void KsPageContext::addLink(const string16& id) {
    // With no page list, or before any line exists, there is no line to carry the link.
    if (!pages_ || lines_.empty()) return;
    KsPageLine& line = lines_.back();
    KsFootnote* note = footnoteFor(id);
    // Two links to one note on the same line show the note once.
    if (std::find(line.links.begin(), line.links.end(), note) != line.links.end()) return;
    line.links.push_back(note);
    line.flags |= kPageLineHasLinks;
}

bool KsPageContext::updateRenderProgress(int n) {
    rendered_ += n;
    int percent = 0;
    if (total_ > 0)
        percent = static_cast<int>(std::clamp<int64_t>(int64_t(rendered_) * 100 / total_, 0, 100));
    // Example: after a report at 10 percent, 12 is skipped, and 13 reports only once 1200 ms have
    // passed since the last report.
    if (!progress_ || percent <= lastPercent_ + 2 || !timer_.Expired()) return false;
    progress_->OnFormatProgress(percent);
    timer_ = DeadlineTimer(kProgressIntervalMs);
    lastPercent_ = percent;
    return true;
}

void KsPageContext::Split() {
    if (!pages_) return;
    KsPageSplitter splitter(lines_, pageHeight_, *pages_);
    splitter.run();
}
