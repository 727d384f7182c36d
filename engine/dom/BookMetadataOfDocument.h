#pragma once

class TnPropContainer;
class ldomDocument;

// Completes the book's description once a book is loaded: a FictionBook document (an FB2 book,
// or an RTF one, whose import writes the same description) gives its publishing fields, then
// every shown field is cleaned for display (engine/core/BookMetadata.h), whichever import wrote
// it. The containers (MOBI, KF8, EPUB, CHM) write their own fields while they load.
void CompleteBookMetadata(ldomDocument* document, TnPropContainer& properties);
