#pragma once

#include <string>

// What the status bar's first pane tells about the view.
struct ViewStatus {
    bool loading = false;      // a book is being loaded or laid out
    int loadPercent = 0;       // 0..100 while loading
    bool hasDocument = false;  // the view holds a document (a book or its error document)
    bool drawsPages = false;   // the view can lay the document out into pages
    int pageIndex = 0;         // the view's page index (0 = the first page record)
    int pageCount = 0;
};

// "Pages %d/%d" with the page index + 1 and the page count (the numbers of the page header);
// "Loading... N%" while loading; "Ready" with no book.
std::string StatusTextFor(const ViewStatus& status);

// The frame title: "NAME - Quillet", or "Quillet" when the document name is empty.
std::string FrameTitleFor(const std::string& documentName);

// The application's name, the frame title without a document.
extern const char* const kAppTitle;
