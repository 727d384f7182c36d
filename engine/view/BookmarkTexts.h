#pragma once

#include "engine/core/KsString.h"

class ldomPosition;

// The texts that describe a bookmark to the reader, read from the document around its position.

// The headings of the sections around a position, from the outermost to the innermost, joined
// by " / " ("Part One / Chapter 2"). Walking back from the position, a heading (title, h1, h2,
// h3) counts when it is the first one met or lies less deeply nested than the last one taken;
// once the walk has been inside a section, headings outside every section are passed over.
string16 SectionTitleAt(const ldomPosition& position);

// The text at a bookmark's position and the titles of the sections that hold it ("Part One.
// Chapter 2"), each shortened for a one-line list. A position inside a section's heading is
// described by the section's first paragraph instead. False, with both texts empty, when the
// position has no node.
bool BookmarkPosTexts(const ldomPosition& position, string16& titleText, string16& posText);

// The longest text a bookmark's title and position text keep.
constexpr int kBookmarkTitleTextLimit = 70;
constexpr int kBookmarkPosTextLimit = 120;

// A text of at most `limit` units stays as it is; a longer one is cut before the last run of
// blanks that starts within the limit (or at the limit when there is none after its first unit)
// and gets "...".
string16 ShortenBookmarkText(const string16& text, int limit);
