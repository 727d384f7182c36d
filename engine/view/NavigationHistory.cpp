/*
 * Keeps a list of jump entries and an index into it, like a browser's back and forward history.
 * save trims or advances at the index, while back and forward move the index and return the entry
 * there. SplitNavigationEntry takes an entry text apart.
 */
#include "engine/view/NavigationHistory.h"

bool NavigationHistory::save(const string16& entry) {
    if (index_ == size() && !entries_.empty() && entries_.back() == entry) return false;
    if (index_ < size() && entries_[static_cast<size_t>(index_)] == entry) {
        ++index_;
        return true;
    }
    // Cuts off everything from the index onward. For example, [A,B,C] at index 1 saving X becomes
    // [A,X] at index 2.
    entries_.resize(static_cast<size_t>(index_));
    entries_.push_back(entry);
    index_ = size();
    return true;
}

string16 NavigationHistory::back() {
    if (index_ <= 0) return string16();
    --index_;
    return entries_[static_cast<size_t>(index_)];
}

string16 NavigationHistory::forward() {
    // An empty history gives size() - 1 == -1, so the check also covers it.
    if (index_ >= size() - 1) return string16();
    ++index_;
    return entries_[static_cast<size_t>(index_)];
}

bool NavigationHistory::endsWith(const string16& entry) const {
    return index_ == size() && !entries_.empty() && entries_.back() == entry;
}

void NavigationHistory::clear() {
    entries_.clear();
    index_ = 0;
}

bool SplitNavigationEntry(const string16& entry, string16& fileKey, string16& position) {
    const int32_t colon = entry.FindLastUnit(u':');
    // A colon at 0 would leave an empty file key. "C:/b.epub:/body/p[3]" splits into "C:/b.epub"
    // and "/body/p[3]".
    if (colon <= 0) return false;
    fileKey = entry.Left(colon);
    position = entry.Substr(colon + 1);
    return true;
}
