#pragma once

#include <functional>
#include <vector>

#include "engine/core/KsString.h"
#include "engine/graphics/KsFont.h"
#include "engine/layout/KsPageList.h"

class ldomDocument;

// A formatted line of the laid-out document.
struct LaidOutLine {
    int top = 0;  // document pixels
    int x = 0;    // the first word's left, from the left of the block's content
    int height = 0;
    // The characters the line's words cover (tabs and line feeds as spaces).
    string16 text;
    // The font of each unit of `text` (null for the text standing for an image).
    std::vector<KsFont*> fonts;
    // The line goes on where the previous line of its block stopped in the text (the break fell
    // inside a word or right after a space the previous line kept); otherwise characters were
    // dropped at the break (a line feed) or the line starts a block.
    bool joinsPrevious = false;
    bool startsBlock = false;
    // A hyphen is drawn after the line's last word.
    bool hyphenated = false;
};

// Calls `visit` for every formatted line of the laid-out document in document order.
void ForEachLaidOutLine(ldomDocument& document,
                        const std::function<void(const LaidOutLine& line)>& visit);

// The laid-out tree as text: every visible element with its render method and rectangle
// ("x,y WxH", relative to its parent as stored), indented by depth, and under each block of
// text its lines ("line TOP+HEIGHT" in document pixels, "x=X" where its first word starts in the
// block's content, then the line's text in quotes).
string8 DumpLayout(ldomDocument& document);

// The text of each page, as it reads: lines of one block joined (with a space where the break
// dropped one, directly where it fell inside a word), blocks on lines of their own. A page's
// text starts with what separates it from the page before (nothing when a word goes on), so
// that the pages' texts put together give the text of the book. Footnote copies are left out.
std::vector<string16> PageTexts(ldomDocument& document, const KsPageList& pages);

// The page list's text: for each page "== page INDEX", its lines, and when footnotes are placed
// under it "-- notes" and their lines.
string8 DumpPageTexts(ldomDocument& document, const KsPageList& pages);
