/*
 * Turns sorted link-target offsets into anchor places as a MarkupTagScanner reports tags and text
 * in order. next_ walks the targets once. Text places them where they fall, snapped out of a UTF-8
 * character or character reference. A tag places them at its start, and a declaration or comment
 * defers them through carriedFrom_ to the next tag. Finish must run last, before the edits, ids or
 * places are read.
 */
#include "engine/books/MarkupAnchorPlanner.h"

#include <algorithm>

namespace {

// Longest character reference a target may be inside of ("&thetasym;" and the like).
constexpr uint32_t kMaxReferenceBytes = 12;
// Enough text to look back over a 12-byte reference or three UTF-8 continuation bytes from a
// target at a piece's start.
constexpr size_t kHistoryBytes = 16;

bool IsReferenceChar(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
}

// An id value that can be written back into a double-quoted href as it is.
bool IsPlainId(std::string_view value) {
    if (value.empty()) return false;
    for (char c : value)
        if (c == '"' || c == '\'' || c == '&' || c == '<' || c == '>' || uint8_t(c) <= ' ')
            return false;
    return true;
}

}  // namespace

MarkupAnchorPlanner::MarkupAnchorPlanner(std::vector<uint32_t> targets, std::string idPrefix,
                                         Utf8Text utf8)
    : targets_(std::move(targets)),
      placed_(targets_.size()),
      prefix_(std::move(idPrefix)),
      utf8_(utf8 == Utf8Text::Yes) {}

// Returns the new id's index in ids_; with prefix "a" and place 120 the id is "a120".
int32_t MarkupAnchorPlanner::NewId(uint32_t place) {
    ids_.push_back(prefix_ + std::to_string(place));
    return int32_t(ids_.size() - 1);
}

void MarkupAnchorPlanner::Assign(size_t first, size_t end, uint32_t place, int32_t id) {
    for (size_t i = first; i < end; ++i)
        placed_[i] = Placed{place, id};
}

// Groups snapped to the same place in a row share one inserted element, because lastElementPlace_
// remembers the last insertion. The edit has length 0, so it only inserts.
void MarkupAnchorPlanner::PlaceElement(size_t first, size_t end, uint32_t place) {
    if (first >= end) return;
    if (lastElementPlace_ != int64_t(place)) {
        lastElementId_ = NewId(place);
        lastElementPlace_ = place;
        edits_.push_back(
            KsStreamEdit{place, 0, "<a id=\"" + ids_[size_t(lastElementId_)] + "\"></a>"});
    }
    Assign(first, end, place, lastElementId_);
}

// Bytes before the piece come from history_. Anything outside both, including past the piece's
// end, reads as 0, which counts as neither a continuation nor a reference byte.
uint8_t MarkupAnchorPlanner::ByteAt(uint32_t at, uint32_t offset, const uint8_t* data,
                                    size_t size) const {
    if (at >= offset) return at - offset < size ? data[at - offset] : 0;
    if (at >= historyStart_ && at - historyStart_ < history_.size())
        return uint8_t(history_[at - historyStart_]);
    return 0;
}

uint32_t MarkupAnchorPlanner::SnapInText(uint32_t target, uint32_t offset, const uint8_t* data,
                                         size_t size) const {
    // Text known before the target: this piece and the history of the run.
    const uint32_t runStart = history_.empty() ? offset : historyStart_;
    // Walks back over at most three continuation bytes (10xxxxxx), never before runStart, and
    // moves only if it lands on a lead or ASCII byte: a target at 101 inside a three-byte
    // character at 100..102 moves to 100.
    if (utf8_) {
        uint32_t at = target;
        for (int steps = 0; steps < 3 && at > runStart; ++steps) {
            if ((ByteAt(at, offset, data, size) & 0xC0) != 0x80) break;
            --at;
        }
        if ((ByteAt(at, offset, data, size) & 0xC0) != 0x80) target = at;
    }
    const uint8_t here = ByteAt(target, offset, data, size);
    // Only a target on a reference character or ';' can be inside a reference. It moves to a '&'
    // found within 12 bytes over reference characters: in "&amp;" at 50..54 a target at 53 moves
    // to 50, while one inside "word" stays.
    if (!IsReferenceChar(here) && here != ';') return target;
    for (uint32_t back = 1; back <= kMaxReferenceBytes && target >= runStart + back; ++back) {
        const uint8_t c = ByteAt(target - back, offset, data, size);
        if (c == '&') return target - back;
        if (!IsReferenceChar(c)) break;
    }
    return target;
}

void MarkupAnchorPlanner::OnText(uint32_t offset, const uint8_t* data, size_t size) {
    const uint32_t end = offset + uint32_t(size);
    // Targets carried past a declaration wait for the next tag, not for the blanks before it.
    if (carriedFrom_ != SIZE_MAX) return;
    // Each pass takes the next target in this piece together with the following ones that snap to
    // the same place, so 51, 52 and 53 inside "&amp;" at 50 get one anchor.
    while (next_ < targets_.size() && targets_[next_] < end) {
        if (targets_[next_] < offset) {  // passed over already (inside an earlier tag)
            ++next_;
            continue;
        }
        const uint32_t place = SnapInText(targets_[next_], offset, data, size);
        size_t stop = next_ + 1;
        while (stop < targets_.size() && targets_[stop] < end &&
               SnapInText(targets_[stop], offset, data, size) == place)
            ++stop;
        PlaceElement(next_, stop, place);
        next_ = stop;
    }
    // Keep the last bytes of the run for targets in the next piece.
    if (history_.empty()) historyStart_ = offset;
    history_.append(reinterpret_cast<const char*>(data), size);
    // Trimming drops the oldest bytes and advances historyStart_ by as many, so the kept bytes
    // keep their true offsets.
    if (history_.size() > kHistoryBytes) {
        historyStart_ += uint32_t(history_.size() - kHistoryBytes);
        history_.erase(0, history_.size() - kHistoryBytes);
    }
}

void MarkupAnchorPlanner::OnTag(const ScannedTag& tag, const TagParts* parts) {
    // Clearing the history stops later snapping from reaching back across this tag.
    history_.clear();
    size_t first = next_;
    while (next_ < targets_.size() && targets_[next_] < tag.end)
        ++next_;
    // Carried targets start earlier and also cover the text between the declaration and here,
    // which OnText left alone.
    if (carriedFrom_ != SIZE_MAX) {
        first = carriedFrom_;
        carriedFrom_ = SIZE_MAX;
    }
    if (first == next_) return;
    const bool declaration = tag.comment || (parts && parts->special);
    if (declaration) {
        carriedFrom_ = first;
        return;
    }
    const bool startTag = parts && !parts->closing && !parts->name.empty();
    if (!startTag) {
        PlaceElement(first, next_, tag.start);
        return;
    }
    const TagAttribute* id = parts->Find("id");
    // A usable existing id is reused with no edit. A missing id is added after the tag name, at
    // tag.start + 3 for "<br/>". An id that cannot be written back as it is gets an element before
    // the tag instead.
    if (id && IsPlainId(id->value)) {
        ids_.emplace_back(id->value);
        Assign(first, next_, tag.start, int32_t(ids_.size() - 1));
    } else if (!id) {
        const int32_t added = NewId(tag.start);
        edits_.push_back(KsStreamEdit{tag.start + uint32_t(parts->nameEnd), 0,
                                      " id=\"" + ids_[size_t(added)] + "\""});
        Assign(first, next_, tag.start, added);
    } else {
        PlaceElement(first, next_, tag.start);
    }
}

TagParts MarkupAnchorPlanner::OnScannedTag(const ScannedTag& tag) {
    // The returned views point into tag.bytes, so they last only as long as those bytes do.
    if (!tag.complete || tag.comment) {
        OnTag(tag, nullptr);
        return {};
    }
    TagParts parts = ParseTagParts(tag.bytes);
    OnTag(tag, &parts);
    return parts;
}

MarkupTagScanner::Callbacks MarkupAnchorPlanner::ScannerCallbacks() {
    // The callbacks capture this, so the planner must outlive any scanner using them.
    return {
        [this](const ScannedTag& tag) { (void)OnScannedTag(tag); },
        [this](uint32_t offset, const uint8_t* data, size_t size) { OnText(offset, data, size); }};
}

void MarkupAnchorPlanner::Finish(uint32_t textLength) {
    // Targets at the very end (or carried there) anchor after the last byte.
    const size_t first = carriedFrom_ != SIZE_MAX ? carriedFrom_ : next_;
    carriedFrom_ = SIZE_MAX;
    // Targets past textLength stay unplaced, with id -1.
    while (next_ < targets_.size() && targets_[next_] <= textLength)
        ++next_;
    PlaceElement(first, next_, textLength);
    // Stable, so edits at one position keep the order they were planned in.
    std::stable_sort(
        edits_.begin(), edits_.end(),
        [](const KsStreamEdit& a, const KsStreamEdit& b) { return a.position < b.position; });
}

const std::string* MarkupAnchorPlanner::IdOf(uint32_t target) const {
    // The binary search relies on targets_ being sorted; an unknown target and an unplaced one
    // both give null.
    const auto it = std::lower_bound(targets_.begin(), targets_.end(), target);
    if (it == targets_.end() || *it != target) return nullptr;
    const Placed& placed = placed_[size_t(it - targets_.begin())];
    return placed.id >= 0 ? &ids_[size_t(placed.id)] : nullptr;
}

int64_t MarkupAnchorPlanner::PlaceOf(uint32_t target) const {
    const auto it = std::lower_bound(targets_.begin(), targets_.end(), target);
    if (it == targets_.end() || *it != target) return -1;
    const Placed& placed = placed_[size_t(it - targets_.begin())];
    return placed.id >= 0 ? int64_t(placed.place) : -1;
}
