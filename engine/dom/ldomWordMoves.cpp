/*
 * Implements the word moves by walking text nodes with an ldomPathPosition cursor and testing each
 * offset with IsBoundAt, so a word never spans two text nodes. MoveForward and MoveBackward each
 * serve both starts and ends. The position is assigned only when a bound is found, which is why a
 * failing move leaves it as it was. Text nodes inside hidden elements are passed over whole.
 */
#include "engine/dom/ldomWordMoves.h"

#include "engine/core/CharProps.h"
#include "engine/dom/ldomNode.h"
#include "engine/dom/ldomPathPosition.h"
#include "engine/dom/ldomVisibility.h"

namespace {

enum class Bound { Start, End };

// Whether `at` (0..length) is a word start or a word end of the text.
bool IsBoundAt(const string16& text, int at, Bound bound) {
    // A text edge counts as a blank. In "ab cd", offset 3 is a start (blank before, 'c' after) and
    // offset 2 an end; offset 0 is a start and offset 5 an end.
    const int length = text.Length();
    const bool wordBefore = at > 0 && !IsWordBlank(text[at - 1]);
    const bool wordAfter = at < length && !IsWordBlank(text[at]);
    return bound == Bound::Start ? wordAfter && !wordBefore : wordBefore && !wordAfter;
}

bool MoveForward(ldomPosition& position, Bound bound) {
    ldomNode* node = position.getNode();
    if (!node) return false;
    ldomPathPosition cursor;
    // Candidates in the first text node must lie beyond `from`.
    int from = -1;
    if (node->isText()) {
        cursor = ldomPathPosition(ldomPosition(node, 0));
        // Scanning begins at offset + 1, so a bound at the given offset itself is never returned.
        from = position.getOffset();
    } else {
        // An element position starts from the first node the cursor reaches from it, moved on to a
        // text node when that node is not one; `from` stays -1, so offset 0 of that text is a
        // candidate.
        if (!ldomPathPosition::firstNodeFrom(position, cursor)) return false;
        if (!cursor.getNode()->isText() && !cursor.nextText()) return false;
    }
    for (;;) {
        ldomNode* text = cursor.getNode();
        if (!IsInsideHiddenElement(text)) {
            const string16 units = text->text();
            // The bound includes units.Length(), so a word ending at the end of the node is found.
            for (int at = from + 1 < 0 ? 0 : from + 1; at <= units.Length(); ++at) {
                if (IsBoundAt(units, at, bound)) {
                    position = ldomPosition(text, at);
                    return true;
                }
            }
        }
        from = -1;
        if (!cursor.nextText()) return false;
    }
}

bool MoveBackward(ldomPosition& position, Bound bound) {
    ldomNode* node = position.getNode();
    if (!node) return false;
    ldomPathPosition cursor;
    // Candidates in the first text node must lie before `before` (-1: anywhere).
    int before = -1;
    if (node->isText()) {
        cursor = ldomPathPosition(ldomPosition(node, 0));
        before = position.getOffset();
        // A negative offset becomes 0, which leaves the first node no candidates.
        if (before < 0) before = 0;
    } else if (!ldomPathPosition::lastTextUpTo(position, cursor)) {
        return false;
    }
    for (;;) {
        ldomNode* text = cursor.getNode();
        if (!IsInsideHiddenElement(text)) {
            const string16 units = text->text();
            // Later nodes (`before` -1) and offsets past the end scan from the last offset,
            // otherwise from offset - 1: with length 3, offset 5 starts at 3 and offset 2 at 1.
            int at = before < 0 || before > units.Length() + 1 ? units.Length() : before - 1;
            for (; at >= 0; --at) {
                if (IsBoundAt(units, at, bound)) {
                    position = ldomPosition(text, at);
                    return true;
                }
            }
        }
        before = -1;
        if (!cursor.prevText()) return false;
    }
}

}  // namespace

bool IsWordBlank(unit16 unit) {
    // Controls and the space (up to 0x20), the no-break space 0xA0 and any unit with the space
    // property separate words.
    return unit <= 0x20 || unit == 0xA0 || (GetCharProps(unit) & CH_PROP_SPACE) != 0;
}

bool isVisibleWordStart(const ldomPosition& position) {
    const ldomNode* node = position.getNode();
    if (!node || !node->isText() || IsInsideHiddenElement(node)) return false;
    const int offset = position.getOffset();
    const string16 text = node->text();
    // The range check comes first because IsBoundAt reads text[at] and text[at - 1] without
    // checking.
    return offset >= 0 && offset <= text.Length() && IsBoundAt(text, offset, Bound::Start);
}

bool nextVisibleWordStart(ldomPosition& position) {
    return MoveForward(position, Bound::Start);
}

bool nextVisibleWordEnd(ldomPosition& position) {
    return MoveForward(position, Bound::End);
}

bool prevVisibleWordStart(ldomPosition& position) {
    return MoveBackward(position, Bound::Start);
}

bool prevVisibleWordEnd(ldomPosition& position) {
    return MoveBackward(position, Bound::End);
}
