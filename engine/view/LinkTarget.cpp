/*
 * Splits a book's link into file path and anchor, and checks whether a link's path names a file of
 * the book. There are two checks: one on the text of a path joined inside an archive, and one on a
 * real file on disk against the book's folder.
 */
#include "engine/view/LinkTarget.h"

#include "engine/streams/DirectoryListing.h"

LinkTarget SplitLink(const string16& link) {
    LinkTarget target;
    // The first "#" splits the link, so "a.html#x#y" gives path "a.html" and anchor "x#y", and
    // "#x" gives an empty path.
    const int32_t hash = link.FindUnit('#');
    if (hash < 0) {
        target.path = link;
    } else {
        target.path = link.Left(hash);
        target.anchor = link.Substr(hash + 1);
    }
    return target;
}

bool LinkHasScheme(const string16& path) {
    return path.FindUnit(':') >= 0;
}

bool StaysInsideArchive(const string16& combinedPath) {
    if (combinedPath.Empty() || combinedPath[0] == '/' || combinedPath[0] == '\\') return false;
    // CombinePaths removed every "folder/.." pair it could; a ".." step left means climbing.
    int32_t stepStart = 0;
    // Running to Length inclusive treats the end as a separator, so a final ".." step is checked
    // too. "../img.png" fails, while "a..b/x" passes because no step is exactly "..".
    for (int32_t i = 0; i <= combinedPath.Length(); ++i) {
        if (i < combinedPath.Length() && combinedPath[i] != '/' && combinedPath[i] != '\\')
            continue;
        if (i - stepStart == 2 && combinedPath[stepStart] == '.' &&
            combinedPath[stepStart + 1] == '.')
            return false;
        stepStart = i + 1;
    }
    return true;
}

bool IsRegularFileInsideFolder(const string16& path, const string16& rootFolder) {
    if (GetPathKind(path) != PathKind::RegularFile) return false;
    const string16 file = ResolvePath(path);
    string16 root = ResolvePath(rootFolder.Empty() ? string16(".") : rootFolder);
    if (file.Empty() || root.Empty()) return false;
    // The trailing "/" keeps "/books/a" from matching a file under "/books/ab/".
    if (!root.EndsWith("/")) root.Append('/');
    return file.StartsWith(root);
}
