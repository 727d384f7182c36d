#pragma once

#include <string>

class ldomDocument;

// The text of a document in reading order, as UTF-8: one paragraph (a block of text: a
// paragraph, heading, list item, table cell ...) after the other, separated by a blank line,
// blanks and line breaks inside a paragraph collapsed to one space (kept in preformatted text).
// Hidden elements (the head, an FB2 description) and pictures are left out. Blocks are those the
// styles make blocks; in a document without styles, the usual block elements of HTML and FB2.
std::string ReadingOrderText(ldomDocument& document);
