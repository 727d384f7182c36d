/*
 * Lists the book formats the reader offers the desktop and the open dialog, as MIME types with
 * file patterns. From that one table it derives the pattern list without duplicates and the
 * dialog's filters.
 */
#include "shell/BookExtensions.h"

#include <algorithm>

const std::vector<BookFileType>& ReaderBookTypes() {
    // The types shared-mime-info already has are named as it names them; the rest are declared
    // by the reader's own package (DesktopEntry.h).
    static const std::vector<BookFileType> types = {
        {"application/x-mobipocket-ebook", {"*.mobi", "*.prc"}, "", "", "", 0},
        {"application/vnd.amazon.ebook", {"*.azw"}, "Kindle e-book", "", "", 0},
        {"application/vnd.amazon.mobi8-ebook", {"*.azw3"}, "", "", "", 0},
        {"application/vnd.palm", {"*.pdb", "*.prc"}, "", "", "", 0},
        {"application/x-aportisdoc", {"*.pdb"}, "", "", "", 0},
        {"application/epub+zip", {"*.epub"}, "", "", "", 0},
        {"application/x-fictionbook+xml", {"*.fb2"}, "", "", "", 0},
        {"application/x-zip-compressed-fb2", {"*.fb2.zip"}, "", "", "", 0},
        {"text/html", {"*.html", "*.htm"}, "", "", "", 0},
        {"application/xhtml+xml", {"*.xhtml", "*.xht"}, "", "", "", 0},
        {"application/rtf", {"*.rtf"}, "", "", "", 0},
        {"text/plain", {"*.txt"}, "", "", "", 0},
        {"text/x-pml", {"*.pml"}, "Palm Markup Language e-book", "text/plain", "", 0},
        {"application/x-tcr-ebook", {"*.tcr"}, "TCR compressed e-book", "", "!!8-Bit!!", 0},
        {"application/vnd.ms-htmlhelp", {"*.chm"}, "", "", "", 0},
        {"application/x-htmlz", {"*.htmlz"}, "zipped HTML e-book", "application/zip", "", 0},
        {"application/x-pmlz", {"*.pmlz"}, "zipped PML e-book", "application/zip", "", 0},
        {"application/zip", {"*.zip"}, "", "", "", 0},
        {"application/vnd.comicbook+zip", {"*.cbz"}, "", "", "", 0},
    };
    return types;
}

// Keeps the first occurrence of each pattern, in table order. "*.prc" (MOBI and Palm rows) and
// "*.pdb" (Palm and x-aportisdoc rows) appear once each, so the table's 23 patterns give 21.
std::vector<std::string> BookFilePatterns() {
    std::vector<std::string> patterns;
    for (const BookFileType& type : ReaderBookTypes())
        for (const std::string& pattern : type.patterns)
            if (std::find(patterns.begin(), patterns.end(), pattern) == patterns.end())
                patterns.push_back(pattern);
    return patterns;
}

std::vector<FileFilter> OpenDialogFilters() {
    return {{"Books", BookFilePatterns()}, {"All files", {"*"}}};
}
