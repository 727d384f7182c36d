/*
 * Builds the texts that describe a document position for a bookmark: a chain of section titles and
 * a piece of text at the position, each shortened at a blank and given an ellipsis. SectionTitleAt
 * walks backwards through the document from the position and collects each heading shallower than
 * the last one taken, joined outer first with " / ". BookmarkPosTexts instead walks up the
 * ancestors, prepending the titles of enclosing sections until the title is long enough or the
 * body is reached. Both read element text through ElementText, which flattens line breaks into
 * spaces.
 */
#include "engine/view/BookmarkTexts.h"

#include "engine/core/Log.h"
#include "engine/dom/ldomNode.h"
#include "engine/dom/ldomPathPosition.h"

namespace {

// Longest texts read from the document for a description; they are shortened afterwards.
constexpr int kElementTextLimit = 1024;
constexpr int kParagraphTextLimit = 8192;
// The titles of enclosing sections are added while the title is at most this long.
constexpr int kEnoughTitleUnits = 50;

// 0xA0, the no-break space, counts as a blank for cutting.
bool IsBlank(unit16 unit) {
    return unit == ' ' || unit == '\t' || unit == '\r' || unit == '\n' || unit == 0xA0;
}

// The element's text with blanks between blocks, line breaks as blanks, trimmed.
string16 ElementText(const ldomNode* element, int maxLength) {
    string16 text = element->text(' ', maxLength);
    unit16* units = text.Modify();
    for (int32_t i = 0; i < text.Length(); ++i)
        if (units[i] == '\t' || units[i] == '\r' || units[i] == '\n') units[i] = ' ';
    return text.Trim();
}

bool IsHeading(const ldomNode* node) {
    return node->isNodeName("title") || node->isNodeName("h1") || node->isNodeName("h2") ||
           node->isNodeName("h3");
}

bool IsInsideSection(const ldomNode* node) {
    for (const ldomNode* p = node->parent(); p; p = p->parent())
        if (p->isNodeName("section")) return true;
    return false;
}

ldomNode* FirstChildNamed(const ldomNode* element, const char* name) {
    for (int i = 0; i < element->childCount(); ++i) {
        ldomNode* child = element->childAt(i);
        if (child && child->isElement() && child->isNodeName(name)) return child;
    }
    return nullptr;
}

}  // namespace

string16 SectionTitleAt(const ldomPosition& position) {
    string16 result;
    if (position.isNull()) return result;
    ldomPathPosition cursor;
    // Starts at the first node from the position, or at the position itself when there is none,
    // and moves to the next text node when the start is not text.
    if (!ldomPathPosition::firstNodeFrom(position, cursor)) cursor = ldomPathPosition(position);
    if (!cursor.getNode()->isText()) {
        ldomPathPosition text = cursor;
        if (text.nextText()) cursor = text;
    }
    bool metSection = false;
    int takenDepth = -1;
    for (;;) {
        ldomNode* node = cursor.getNode();
        // Once any sectioned node has been met, headings outside every section are no longer
        // taken.
        const bool inSection = IsInsideSection(node) || node->isNodeName("section");
        metSection = metSection || inSection;
        if (node->isElement() && IsHeading(node) && (inSection || !metSection) &&
            (takenDepth < 0 || cursor.depth() < takenDepth)) {
            const string16 heading = ElementText(node, kElementTextLimit);
            if (!result.Empty()) result.Insert(0, string16(" / "));
            result.Insert(0, heading);
            takenDepth = cursor.depth();
            ldomNode* parent = node->parent();
            if (!parent) break;
            // The backward walk goes on from the heading's parent.
            cursor = ldomPathPosition(ldomPosition(parent));
        }
        if (!cursor.prevNode()) break;
    }
    return result;
}

bool BookmarkPosTexts(const ldomPosition& position, string16& titleText, string16& posText) {
    titleText = string16();
    posText = string16();
    ldomNode* node = position.getNode();
    if (!node) return false;
    LogDebug("getBookmarkPosText() : getting position text");
    ldomNode* current = node;
    if (node->isText()) {
        const string16 text = node->text();
        // A negative offset counts as 0, and text after a non-zero offset gets a leading "..." to
        // show it was cut.
        const int offset = position.getOffset() < 0 ? 0 : position.getOffset();
        if (offset > 0) posText = string16("...");
        if (offset < text.Length()) posText.Append(text.Substr(offset));
        current = node->parent();
    } else {
        posText = ElementText(node, kElementTextLimit);
    }
    while (current) {
        ldomNode* found = nullptr;
        bool inHeading = false;
        for (ldomNode* e = current; e; e = e->parent()) {
            // Finds the nearest section or body above, noting whether a title or subtitle lies on
            // the way.
            if (e->isNodeName("section") || e->isNodeName("body")) {
                found = e;
                break;
            }
            if (e->isNodeName("title") || e->isNodeName("subtitle")) inHeading = true;
        }
        if (!found) break;
        // A place in a heading reads better as the section's first paragraph.
        if (inHeading) {
            // The section's second child stands in for the position text; a section with fewer
            // than two children leaves posText empty.
            ldomNode* second = found->childCount() >= 2 ? found->childAt(1) : nullptr;
            posText = second ? ElementText(second, kParagraphTextLimit) : string16();
        }
        // The body's title is added only when no section title has been found.
        if (found->isNodeName("body") && !titleText.Empty()) break;
        const ldomNode* title = FirstChildNamed(found, "title");
        string16 heading = title ? ElementText(title, kElementTextLimit) : string16();
        // An untitled section adds nothing (not even a separator).
        if (!heading.Empty()) {
            if (!titleText.Empty()) {
                const unit16 last = heading[heading.Length() - 1];
                // Every title except the innermost is followed by a full stop, unless it ends in
                // '.', '?' or '!', and then a space: "Part One" over "Chapter" gives "Part One.
                // Chapter".
                if (last != '.' && last != '?' && last != '!') heading.Append('.');
                heading.Append(' ');
            }
            titleText.Insert(0, heading);
        }
        // The loop goes on outward only while the title is at most kEnoughTitleUnits long.
        if (titleText.Length() > kEnoughTitleUnits) break;
        current = found->parent();
    }
    titleText = ShortenBookmarkText(titleText, kBookmarkTitleTextLimit);
    posText = ShortenBookmarkText(posText, kBookmarkPosTextLimit);
    return true;
}

string16 ShortenBookmarkText(const string16& text, int limit) {
    // A limit below 1 disables shortening.
    if (limit < 1 || text.Length() <= limit) return text;
    // The last blank within the limit that follows the first unit, then back to the start of
    // its run of blanks.
    int cut = -1;
    // Searched from text[limit] down, so a blank right after the kept part can be the cut; text[0]
    // is never chosen, since cutting there would leave nothing.
    for (int i = limit; i >= 1; --i) {
        if (IsBlank(text[i])) {
            cut = i;
            break;
        }
    }
    if (cut > 0) {
        // Example: limit 10 and "abc   defghijkl": the last blank at or below 10 is at index 5,
        // and stepping back to index 3 gives "abc...".
        while (cut > 1 && IsBlank(text[cut - 1]))
            --cut;
    } else {
        // With no blank, the text is cut hard at the limit.
        cut = limit;
    }
    string16 shortened = text.Left(cut);
    shortened.Append(string16("..."));
    return shortened;
}
