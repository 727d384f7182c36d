#pragma once

#include <vector>

#include "engine/core/KsString.h"

// An entry of a book's own table of contents as its container reads it: a level (0 = top), a
// title and a link into the text that will be parsed ("#id", or empty when it points nowhere).
struct BookContentsLink {
    int level = 0;
    string16 title;
    string16 target;
};

// What a book container knows about moving around its book, for the loading to put into the
// document once the text is parsed (the links resolve only then).
struct BookNavigation {
    // The book's table of contents in reading order; empty when the book has none.
    std::vector<BookContentsLink> contents;
    // Where a first opening starts reading (a "text" or "start" guide reference), as a link;
    // empty when the book does not say.
    string16 startLink;
};
