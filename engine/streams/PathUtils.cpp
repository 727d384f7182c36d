/*
 * Splits and joins paths held as 16-bit units, accepting both '/' and '\' as separators:
 * archive@item paths, folder, file name and extension, delimiter choice, and joining with ".."
 * removal. CombinePaths keeps the delimiter style it finds in its inputs, while JoinContainerPath
 * always writes '/'. Every function works only on the text and uses the separator scans in the
 * anonymous namespace.
 */
#include "engine/streams/PathUtils.h"

#include <utility>
#include <vector>

namespace {

// Both separators count in every function here, whatever the platform.
bool IsSeparator(unit16 u) {
    return u == '/' || u == '\\';
}

// Returns -1 when there is no separator, which includes the empty path.
int32_t LastSeparator(const string16& path) {
    for (int32_t i = path.Length() - 1; i >= 0; --i)
        if (IsSeparator(path[i])) return i;
    return -1;
}

int32_t FirstSeparator(const string16& path) {
    for (int32_t i = 0; i < path.Length(); ++i)
        if (IsSeparator(path[i])) return i;
    return -1;
}

}  // namespace

bool SplitArchivePath(const string16& text, string16& archivePath, string16& itemPath) {
    // "@/" is searched across the whole text before "@\", so "a@\b@/c" splits at "@/". For
    // example, "books.zip@/dir/a.fb2" gives "books.zip" and "dir/a.fb2".
    int32_t at = text.Find("@/");
    if (at < 0) at = text.Find("@\\");
    if (at < 0) return false;
    string16 archive = text.Left(at);
    string16 item = text.Substr(at + 2);
    // On false, both output strings are left as they were.
    if (archive.Empty() || item.Empty()) return false;
    archivePath = archive;
    itemPath = item;
    return true;
}

string16 ExtractPath(const string16& path, EmptyPath ifNone) {
    int32_t cut = LastSeparator(path);
    // For example, "a/b/c.txt" gives "a/b/".
    if (cut < 0) return ifNone == EmptyPath::Dot ? string16(".\\") : string16();
    return path.Left(cut + 1);
}

string16 ExtractFilename(const string16& path) {
    int32_t cut = LastSeparator(path);
    return cut < 0 ? path : path.Substr(cut + 1);
}

string16 ExtractFilenameWithoutExtension(const string16& path) {
    string16 name = ExtractFilename(path);
    int32_t dot = name.FindLastUnit(u'.');
    // dot > 0 keeps names that start with a dot, and the length test allows up to 6 units after
    // the dot. "x.abcdef" (dot 1 >= 8 - 7) gives "x", while "x.abcdefg" (dot 1 < 2) stays whole.
    if (dot > 0 && dot >= name.Length() - 7) name.Truncate(dot);
    return name;
}

string16 SplitLastPathElement(string16& path) {
    // Only one trailing separator is dropped. For example, "a/b/" returns "b" and leaves "a".
    if (!path.Empty() && IsSeparator(path[path.Length() - 1])) path.Truncate(path.Length() - 1);
    int32_t cut = LastSeparator(path);
    if (cut < 0) {
        string16 whole = path;
        path.Clear();
        return whole;
    }
    string16 last = path.Substr(cut + 1);
    path.Truncate(cut);
    return last;
}

unit16 DetectPathDelimiter(const string16& path) {
    int32_t at = FirstSeparator(path);
    return at < 0 ? u'\\' : path[at];
}

void AppendPathDelimiter(string16& path) {
    // An empty path stays empty rather than becoming a bare delimiter.
    if (path.Empty()) return;
    unit16 delimiter = DetectPathDelimiter(path);
    if (path[path.Length() - 1] != delimiter) path.Append(delimiter);
}

string16 CombinePaths(const string16& base, const string16& relative) {
    // A relative path that starts with a separator is returned without normalisation. The drive
    // form below counts only with '\'.
    if (!relative.Empty() && IsSeparator(relative[0])) return relative;
    if (relative.Length() >= 3 && relative[1] == ':' && relative[2] == '\\') return relative;
    // The delimiter is the first separator of base, else the first one of relative, else '/'.
    unit16 delimiter = u'/';
    int32_t at = FirstSeparator(base);
    if (at >= 0) {
        delimiter = base[at];
    } else if ((at = FirstSeparator(relative)) >= 0) {
        delimiter = relative[at];
    }
    string16 result = base;
    if (!result.Empty() && result[result.Length() - 1] != delimiter) result.Append(delimiter);
    result.Append(relative);
    // Every separator is rewritten to the one delimiter, so the search for the parent pattern sees
    // a single form.
    unit16* units = result.Modify();
    for (int32_t i = 0; i < result.Length(); ++i)
        if (IsSeparator(units[i])) units[i] = delimiter;

    // Remove "element/../" (the element being neither empty nor ".."), from the start, until
    // none is left.
    string16 parent;
    parent.Append(delimiter).AppendLatin1("..").Append(delimiter);
    // The scan restarts after each erase, since an erase can bring a new pair together. For
    // example, "a/b/../../c" becomes "a/../c" and then "c".
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t from = 0;;) {
            int32_t hit = result.Find(parent, from);
            if (hit < 0) break;
            int32_t start = hit;
            // This walks back from the match to the first unit of the element before it.
            while (start > 0 && result[start - 1] != delimiter)
                --start;
            int32_t elementLength = hit - start;
            bool isDotDot = elementLength == 2 && result[start] == '.' && result[start + 1] == '.';
            if (elementLength > 0 && !isDotDot) {
                result.Erase(start, elementLength + parent.Length());
                changed = true;
                break;
            }
            // An empty element or a ".." element stays, and the search resumes just past it.
            from = hit + 1;
        }
    }
    // A leading "./" is dropped only when something follows it.
    if (result.Length() > 2 && result[0] == '.' && result[1] == delimiter) result.Erase(0, 2);
    return result;
}

string16 JoinContainerPath(const string16& folder, const string16& relative) {
    // Only folder decides whether the result is rooted, even when a rooted relative name replaces
    // folder.
    const bool rooted = !folder.Empty() && IsSeparator(folder[0]);
    string16 joined = relative;
    if (relative.Empty() || !IsSeparator(relative[0])) {
        joined = folder;
        joined.Append('/');
        joined.Append(relative);
    }
    // The elements that remain, as (start, length) in `joined`.
    std::vector<std::pair<int32_t, int32_t>> elements;
    // The <= bound visits the piece after the last separator too. Empty pieces are skipped.
    for (int32_t start = 0; start <= joined.Length();) {
        int32_t end = start;
        while (end < joined.Length() && !IsSeparator(joined[end]))
            ++end;
        const int32_t length = end - start;
        const bool dot = length == 1 && joined[start] == '.';
        const bool dotDot = length == 2 && joined[start] == '.' && joined[start + 1] == '.';
        if (dotDot) {
            // For example, folder "/OEBPS/text" with "../img/./a.png" gives "/OEBPS/img/a.png".
            if (!elements.empty()) elements.pop_back();
        } else if (length > 0 && !dot) {
            elements.emplace_back(start, length);
        }
        start = end + 1;
    }
    string16 result;
    if (rooted) result.Append('/');
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) result.Append('/');
        result.Append(joined.CStr() + elements[i].first, elements[i].second);
    }
    // A trailing separator marks a folder; keep it.
    if (!elements.empty() && !joined.Empty() && IsSeparator(joined[joined.Length() - 1]))
        result.Append('/');
    return result;
}
