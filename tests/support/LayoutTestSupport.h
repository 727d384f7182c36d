#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/layout/KsPageLine.h"
#include "engine/layout/KsPageList.h"
#include "engine/view/KsDocView.h"

class ldomDocument;

// A book loaded through the reader's view and laid out into pages, with the lines the page
// splitter saw. Needs a font manager with fonts (ScopedFontManager).
struct LaidOutBook {
    KsRef<KsDocView> view;
    KsPageList pages;
    std::vector<KsPageLine> lines;
    int width = 0;
    int height = 0;

    ldomDocument& document() const { return *view->getDocument(); }
};

// Loads the bytes of a book (any format the reader detects) and lays it out into pages of
// width x height; null (with a test failure) when it cannot.
std::unique_ptr<LaidOutBook> LayOutBook(const std::string& bytes, int width, int height,
                                        int fontSize = 0);
// The same for a file.
std::unique_ptr<LaidOutBook> LayOutBookFile(const std::string& path, int width, int height,
                                            int fontSize = 0);

// The words of the document's visible text in document order, blocks apart (what the pages must
// show, in this order).
std::vector<std::string> DocumentWords(ldomDocument& document);
// The words of the pages' text in page order (footnote copies left out), with words broken
// across lines joined again.
std::vector<std::string> PageWords(ldomDocument& document, const KsPageList& pages);

// The element at a path of child element indexes from the root ("0/1/0"), or null.
ldomNode* ElementAt(ldomDocument& document, const std::string& path);
