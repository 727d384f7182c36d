#pragma once

#include <string>

// What the status bar's first pane tells about the view.
struct ViewStatus {
    bool loading = false;      // a book is being loaded or laid out
    bool layingOut = false;    // while loading: the book is read, its pages are being made
    int loadPercent = 0;       // 0..100 while loading
    bool hasDocument = false;  // the view holds a document (a book or its error document)
    bool hasPages = false;     // the view laid the document out into at least one page
    int pageIndex = 0;         // the view's page index (0 = the first page record)
    int pageCount = 0;
    // Why the open file could not be read; "" when it was.
    std::string loadError;
};

// "Pages %d/%d" with the page index + 1 and the page count (the numbers of the page header);
// "Loading... N%" or "Laying out... N%" while loading; "Ready" with no book; "Cannot open the
// book: REASON" when the file could not be read.
std::string StatusTextFor(const ViewStatus& status);

// The frame title: "NAME - Quillet", or "Quillet" when the document name is empty.
std::string FrameTitleFor(const std::string& documentName);

// The application's name, the frame title without a document.
extern const char* const kAppTitle;
