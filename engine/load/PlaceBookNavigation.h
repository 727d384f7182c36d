#pragma once

#include "engine/books/BookNavigation.h"

class ldomDocument;

// Puts what a book container knows about moving around its book into the parsed document: its
// contents (through KsContentsBuilder, after any the document has) and its start link as the
// property "doc.start.link" (the place a first opening shows, followed like a link).
void PlaceBookNavigation(ldomDocument& document, const BookNavigation& navigation);
