#pragma once

#include <string>
#include <vector>

// The recent file list of the File menu: the most recent first, no duplicates, at most
// `capacity` entries. The profile keeps it as "File1" ... "FileN" under "Recent File List".
class RecentFileList {
public:
    explicit RecentFileList(int capacity);

    // Puts the path first (moving it when it is already listed); an empty path is ignored.
    void Add(const std::string& path);
    // Drops the path (a file that could not be opened from the list).
    void Remove(const std::string& path);
    // Replaces the entries by saved ones, in order, skipping empty and repeated ones.
    void Load(const std::vector<std::string>& saved);

    const std::vector<std::string>& Entries() const { return entries_; }
    int Capacity() const { return capacity_; }

    // The profile group and the value name of entry `index` (0-based): "File1" ...
    static const char* const kProfileGroup;
    static std::string ProfileKey(int index);

private:
    int capacity_;
    std::vector<std::string> entries_;
};
