#pragma once
// The one placement of a book's table of contents on its parsed document. Every container's
// form of contents (the NCX entries of a MOBI or KF8 book, the tree of an EPUB's NCX or
// navigation document, the entries of a CHM contents file) becomes entries in reading order,
// each with its level, title and place, nested by level through KsContentsBuilder after any
// entries the document already has.
#include <vector>

#include "engine/books/BookNavigation.h"
#include "engine/books/BookPart.h"
#include "engine/books/BookToc.h"
#include "engine/books/ChmBook.h"

class ldomDocument;

// MOBI and KF8: the contents links ("#id") and the start link, which becomes the property
// "doc.start.link" (the place a first opening shows, followed like a link).
void PlaceBookNavigation(ldomDocument& document, const BookNavigation& navigation);

// EPUB: the tree of a book of several parts. An entry points at its anchor, or at the start of
// its part when the part has no such anchor. An entry whose target is no merged part is left
// out, unless it has entries below it: it then stays as a heading without a place, as do
// headings that point nowhere.
void PlaceBookToc(ldomDocument& document, const BookToc& toc, const std::vector<BookPart>& parts);

// CHM: the entries of the contents file, nested as ChmContentsParents says. An entry leads to its
// page at its anchor (the page's start when the page has no such anchor); a heading leads where
// the next entry with a page leads.
void PlaceChmContents(ldomDocument& document, const std::vector<ChmBook::ContentsItem>& items);
