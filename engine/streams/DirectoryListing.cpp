// The engine's file-system layer: POSIX directory listing.
#include "engine/streams/DirectoryListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/StringConvert.h"

namespace {

// stat follows symbolic links, so a link to a directory counts as a Directory.
PathKind KindOf(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return PathKind::RegularFile;
    if (S_ISDIR(info.st_mode)) return PathKind::Directory;
    return PathKind::Other;
}

}  // namespace

bool ListDirectory(const string16& path, std::vector<DirectoryEntry>& entries) {
    // Cleared first, so a directory that cannot be opened leaves an empty list.
    entries.clear();
    string8 directory = String16ToUtf8(path);
    DIR* listing = ::opendir(directory.CStr());
    if (!listing) return false;
    std::string prefix(directory.CStr());
    // Example: "/books" and "a.fb2" give "/books/a.fb2"; "/books/" is left as it is.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    std::vector<std::pair<std::string, DirectoryEntry>> found;
    while (const struct dirent* item = ::readdir(listing)) {
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0) continue;
        DirectoryEntry entry;
        entry.name = Utf8ToString16(item->d_name);
        struct stat info;
        if (::stat((prefix + item->d_name).c_str(), &info) == 0) {
            entry.kind = KindOf(info);
            entry.size = static_cast<uint64_t>(info.st_size);
            entry.attributes = static_cast<uint32_t>(info.st_mode);
        }
        found.emplace_back(item->d_name, std::move(entry));
    }
    ::closedir(listing);
    // readdir returns names in no defined order; sorting by the raw bytes of the names makes the
    // listing repeatable.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    entries.reserve(found.size());
    for (auto& item : found)
        entries.push_back(std::move(item.second));
    return true;
}

PathKind GetPathKind(const string16& path) {
    string8 utf8 = String16ToUtf8(path);
    struct stat info;
    // Any stat failure, not only a missing path, reports Missing.
    if (::stat(utf8.CStr(), &info) != 0) return PathKind::Missing;
    return KindOf(info);
}

string16 ResolvePath(const string16& path) {
    if (path.Empty()) return string16();
    const string8 utf8 = String16ToUtf8(path);
    // With a null buffer, realpath allocates the result with malloc, hence free. The result is
    // empty when the path does not resolve.
    char* resolved = ::realpath(utf8.CStr(), nullptr);
    if (!resolved) return string16();
    string16 result = Utf8ToString16(resolved);
    std::free(resolved);
    return result;
}
