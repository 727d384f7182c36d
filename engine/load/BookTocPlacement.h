#pragma once

#include <vector>

#include "engine/books/BookPart.h"
#include "engine/books/BookToc.h"

class ldomDocument;

// Places the table of contents a book of several parts brings (EPUB NCX or navigation document,
// CHM contents file) on the document its parts were merged into. An entry points at its anchor,
// or at the start of its part when the part has no such anchor. An entry whose target is no
// merged part is left out, unless it has entries below it: it then stays as a heading without a
// place, as do headings that point nowhere.
void PlaceBookToc(ldomDocument& document, const BookToc& toc, const std::vector<BookPart>& parts);
