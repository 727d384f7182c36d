#pragma once

#include <string>
#include <vector>

// The kinds of file the reader opens, as the desktop names them. The engine recognises every
// format by its content; the names only tell the desktop and the open dialog what to offer.

struct BookFileType {
    std::string mimeType;               // "application/x-mobipocket-ebook"
    std::vector<std::string> patterns;  // "*.mobi"
    // Only for a type the shared-mime-info database lacks, which the reader's MIME package
    // declares: its description, the type it is a kind of, and a string at an offset that
    // marks its files ("" for none).
    std::string declaredComment;
    std::string subClassOf;
    std::string magic;
    int magicOffset = 0;
};

// Every format the reader opens: MOBI, AZW/AZW3, PRC/PDB, EPUB, FB2 and zipped FB2,
// HTML/XHTML, RTF, TXT, PML, TCR, CHM, HTMLZ/PMLZ/ZIP.
const std::vector<BookFileType>& ReaderBookTypes();

// The file name patterns of all those types, each once, in the table's order.
std::vector<std::string> BookFilePatterns();

// The open dialog's filters, in order: "Books" with every book pattern, then "All files".
struct FileFilter {
    std::string name;                   // "Books"
    std::vector<std::string> patterns;  // "*.mobi"
};
std::vector<FileFilter> OpenDialogFilters();
