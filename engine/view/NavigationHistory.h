#pragma once

#include <vector>

#include "engine/core/KsString.h"

// The places the reader jumped away from, as entry texts ("<file key>:<position path>"), with
// a current index 0..size. Saving at the end appends; saving in the middle (after going back)
// drops what was ahead.
class NavigationHistory {
public:
    // Adds an entry at the current index: an entry equal to the last one at the end changes
    // nothing (false); an entry equal to the one at the index moves past it; otherwise every
    // entry from the index on is replaced by this one. True when the history changed.
    bool save(const string16& entry);
    // Steps back and returns the entry at the new index; empty at the start.
    string16 back();
    // Steps forward and returns the entry at the new index; empty at the end.
    string16 forward();
    // Whether the index is past the last entry and that entry equals `entry`.
    bool endsWith(const string16& entry) const;

    void clear();
    int index() const { return index_; }
    int size() const { return static_cast<int>(entries_.size()); }
    const string16& at(int index) const { return entries_[static_cast<size_t>(index)]; }

private:
    std::vector<string16> entries_;
    int index_ = 0;
};

// An entry's file key and position: split at the last ":" (position paths hold none, while a
// file key may, like a drive letter). False when the entry has no ":" or no file key.
bool SplitNavigationEntry(const string16& entry, string16& fileKey, string16& position);
