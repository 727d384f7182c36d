#pragma once

#include "engine/core/KsString.h"

// A link to another file of a book, as written in the book: "chapter2.html#part3".
struct LinkTarget {
    string16 path;    // before the first "#"
    string16 anchor;  // after it; empty without one
};

LinkTarget SplitLink(const string16& link);

// A path with a scheme ("http://...", "mailto:...") names no file of the book.
bool LinkHasScheme(const string16& path);

// Whether a path made by joining a link to a folder of the book (CombinePaths) stays inside the
// book: it is relative and does not climb above its start ("../x"). For paths inside archives.
bool StaysInsideArchive(const string16& combinedPath);

// Whether `path` names a regular file inside the folder tree `rootFolder` on disk, once links,
// "." and ".." are resolved (a link may not lead out of the book's folder, nor to a device or a
// pipe).
bool IsRegularFileInsideFolder(const string16& path, const string16& rootFolder);
