/*
 * Keeps paths most recent first, with no repeats or empty paths, and never more than the capacity.
 * Add and Load both keep these rules, and the profile names each entry by ProfileKey.
 */
#include "shell/RecentFileList.h"

#include <algorithm>

const char* const RecentFileList::kProfileGroup = "Recent File List";

// A capacity below 1 becomes 1, so the trim in Add never drops the path it has just put first.
RecentFileList::RecentFileList(int capacity) : capacity_(std::max(1, capacity)) {}

void RecentFileList::Add(const std::string& path) {
    if (path.empty()) return;
    // Removing the path first means a listed path moves to the front instead of being listed
    // twice.
    Remove(path);
    entries_.insert(entries_.begin(), path);
    if (static_cast<int>(entries_.size()) > capacity_) entries_.resize(capacity_);
}

void RecentFileList::Remove(const std::string& path) {
    entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
}

void RecentFileList::Load(const std::vector<std::string>& saved) {
    entries_.clear();
    for (const std::string& path : saved) {
        if (static_cast<int>(entries_.size()) == capacity_) break;
        if (path.empty() || std::find(entries_.begin(), entries_.end(), path) != entries_.end())
            continue;
        entries_.push_back(path);
    }
}

// Index 0 gives "File1" and index 3 gives "File4".
std::string RecentFileList::ProfileKey(int index) {
    return "File" + std::to_string(index + 1);
}
