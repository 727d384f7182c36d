/*
 * Maps between document positions and document coordinates, using the render rectangles stored on
 * nodes and a block formatter. elementRect turns the parent-relative rectangles into absolute
 * ones. finalBlockAt descends to the final block under a y coordinate. positionRect and positionAt
 * both format that block again to find a line and a word, then measure characters inside the word.
 * findText and markedRanges build on these: the first turns a y range into a position range and
 * searches it, the second turns ranges into point pairs. Nothing is cached, so each call formats
 * again, and without a formatter no text position can be placed.
 */
#include "engine/dom/ldomDocumentGeometry.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomPathPosition.h"
#include "engine/dom/ldomVisibility.h"

namespace {

bool IsFinal(const ldomNode* node) {
    return node->renderMethod() == RenderMethod::Final;
}

// Widths of the first n characters of a word, measured as the formatter measured them.
// widths[j] is the accumulated width of characters 0..j.
std::vector<int> MeasureWordPrefix(const ldomBlockTextItem& item, const ldomBlockTextWord& word,
                                   int count) {
    std::vector<int> result;
    // The count is clamped to the characters left in the item's text from the word's start. With
    // text length 10, word offset 7 and count 5, three widths are measured.
    const int available = item.text.Length() - word.offset;
    count = std::min(count, available);
    // An empty result means there was nothing to measure or no font; callers read it as zero
    // width.
    if (count <= 0 || !item.font) return result;
    std::vector<uint16_t> widths(static_cast<size_t>(count));
    std::vector<uint8_t> flags(static_cast<size_t>(count));
    // The measuring limit follows the word's own width, capped by the font's maximum.
    const int maxWidth = std::min(word.width + 50, KsFont::kMaxMeasureWidth);
    item.font->measureText(item.text.CStr() + word.offset, count, widths.data(), flags.data(),
                           maxWidth, '?', item.letterSpacing);
    result.assign(widths.begin(), widths.end());
    return result;
}

// Returns the first text node at or after from that is not inside a hidden element, or null if
// there is none.
ldomNode* FirstVisibleText(const ldomPosition& from) {
    ldomPathPosition cursor;
    if (!ldomPathPosition::firstNodeFrom(from, cursor)) return nullptr;
    ldomNode* node = cursor.getNode();
    // The starting node itself counts when it is visible text.
    if (node->isText() && !IsInsideHiddenElement(node)) return node;
    while (cursor.nextText())
        if (!IsInsideHiddenElement(cursor.getNode())) return cursor.getNode();
    return nullptr;
}

// Works like FirstVisibleText, but walks backward from the last text at or before upTo.
ldomNode* LastVisibleText(const ldomPosition& upTo) {
    ldomPathPosition cursor;
    if (!ldomPathPosition::lastTextUpTo(upTo, cursor)) return nullptr;
    do {
        if (!IsInsideHiddenElement(cursor.getNode())) return cursor.getNode();
    } while (cursor.prevText());
    return nullptr;
}

}  // namespace

// Render rectangles are relative to the parent. They are summed up the whole ancestor chain: an
// element at y 20 in a parent at y 100 under a root at y 0 gets top 120.
KsRect ldomDocumentGeometry::elementRect(const ldomNode* node) {
    KsRect rect;
    if (!node || node->isNull()) return rect;
    const ldomNode* element = node->isText() ? node->parent() : node;
    if (!element) return rect;
    const ldomRenderRect own = element->renderRect();
    int64_t x = own.x;
    int64_t y = own.y;
    for (const ldomNode* p = element->parent(); p; p = p->parent()) {
        const ldomRenderRect r = p->renderRect();
        x += r.x;
        y += r.y;
    }
    // Sums are taken in 64 bits and clamped to half the int range, leaving room for later int sums
    // such as left plus width.
    auto clamp = [](int64_t v) {
        return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
    };
    rect.left = clamp(x);
    rect.top = clamp(y);
    // A text node has no box of its own, so it gets a zero-size rectangle at its parent's top-left
    // corner.
    if (node->isText()) {
        rect.right = rect.left;
        rect.bottom = rect.top;
    } else {
        rect.right = clamp(x + own.width);
        rect.bottom = clamp(y + own.height);
    }
    return rect;
}

int ldomDocumentGeometry::fullHeight() const {
    const ldomNode* root = document_.getRootNode();
    return root ? elementRect(root).bottom : 0;
}

// direction decides what a y in a gap gives. Suppose children A spans [0,50) and final B spans
// [60,100), and y is 55. Forward scans A then B and returns B, the final block below. Backward
// scans B then A and returns A, if A is final.
ldomNode* ldomDocumentGeometry::finalBlockAt(int x, int y, int direction) const {
    ldomNode* node = document_.getRootNode();
    if (!node || node->renderMethod() == RenderMethod::Invisible) return nullptr;
    // x and y relative to the node's parent box; only boxes that contain y are entered, so the
    // search is one path down the tree.
    ldomRenderRect box = node->renderRect();
    // A y above the root yields the root only when scanning forward and the root itself is final.
    if (y < box.y) return direction > 0 && IsFinal(node) ? node : nullptr;
    if (y >= box.y + box.height) return direction < 0 && IsFinal(node) ? node : nullptr;
    for (;;) {
        if (IsFinal(node)) return node;
        // Moves into the chosen box's coordinate space before its children are compared.
        x -= box.x;
        y -= box.y;
        const int count = node->childCount();
        ldomNode* next = nullptr;
        for (int k = 0; k < count && !next; ++k) {
            ldomNode* child = node->childAt(direction < 0 ? count - 1 - k : k);
            if (!child || !child->isElement() || child->renderMethod() == RenderMethod::Invisible)
                continue;
            const ldomRenderRect r = child->renderRect();
            if (y >= r.y && y < r.y + r.height) {
                next = child;
                box = r;
            } else if (y >= r.y + r.height) {
                if (direction < 0 && IsFinal(child)) return child;
            } else if (direction > 0 && IsFinal(child)) {
                return child;
            }
        }
        // When no child contains y and no neighbour qualified, the current non-final node is
        // returned, and positionAt handles it.
        if (!next) return node;
        node = next;
    }
}

// The block is formatted at its rendered width; without a formatter this fails.
bool ldomDocumentGeometry::formatBlock(ldomNode* block, ldomBlockText& text) const {
    if (!formatter_) return false;
    const ldomRenderRect box = block->renderRect();
    return formatter_->formatBlock(block, box.width, text);
}

// Yields a one-pixel-wide caret rectangle in document coordinates, as tall as the line.
bool ldomDocumentGeometry::positionRect(const ldomPosition& position, KsRect& rect) const {
    ldomNode* node = position.getNode();
    if (!node) return false;
    ldomNode* finalBlock = nullptr;
    // The walk runs to the root. Any invisible ancestor fails the call, and finalBlock ends as the
    // outermost final ancestor.
    for (ldomNode* e = node->isText() ? node->parent() : node; e; e = e->parent()) {
        if (e->renderMethod() == RenderMethod::Invisible) return false;
        if (IsFinal(e)) finalBlock = e;
    }
    // With no final ancestor, element boxes are used. An element offset picks that child, clamped
    // to the last child; otherwise the node's own box is used.
    if (!finalBlock) {
        const KsRect box = elementRect(node);
        LogDebug("node w/o final parent: %d..%d", box.top, box.bottom);
        const int offset = position.getOffset();
        if (offset >= 0 && node->isElement() && node->childCount() > 0) {
            const int child = std::min(offset, node->childCount() - 1);
            rect = elementRect(node->childAt(child));
        } else {
            rect = box;
        }
        return true;
    }
    const KsRect blockBox = elementRect(finalBlock);
    // A final block with width but no height gets a one-pixel-tall rectangle at its top without
    // being formatted.
    if (blockBox.bottom == blockBox.top && blockBox.right > blockBox.left) {
        rect = blockBox;
        rect.bottom = rect.top + 1;
        return true;
    }
    ldomBlockText text;
    if (!formatBlock(finalBlock, text) || text.items.empty()) return false;

    // The item of the position and the offset in its text.
    const uint32_t key = node->getDataIndex();
    // The first item built from the position's node is taken. The offset is made relative to that
    // item, and a negative result becomes 0.
    int itemIndex = -1;
    int offset = 0;
    for (size_t i = 0; i < text.items.size(); ++i) {
        const ldomBlockTextItem& item = text.items[i];
        if (item.node && item.node->getDataIndex() == key) {
            itemIndex = static_cast<int>(i);
            offset = std::max(0, position.getOffset() - item.offsetInNode);
            break;
        }
    }
    // When the node is not among the items, as for an element position, the first item starting
    // after the position is taken, else the last item.
    if (itemIndex < 0) {
        itemIndex = static_cast<int>(text.items.size()) - 1;
        for (size_t i = 0; i < text.items.size(); ++i) {
            const ldomBlockTextItem& item = text.items[i];
            const ldomPosition start(item.node, item.isImage ? 0 : item.offsetInNode);
            if (ComparePositions(start, position) > 0) {
                itemIndex = static_cast<int>(i);
                break;
            }
        }
    }
    const ldomBlockTextItem& item = text.items[static_cast<size_t>(itemIndex)];
    for (size_t l = 0; l < text.lines.size(); ++l) {
        const ldomBlockTextLine& line = text.lines[l];
        for (size_t w = 0; w < line.words.size(); ++w) {
            const ldomBlockTextWord& word = line.words[w];
            const bool lastWord = l + 1 == text.lines.size() && w + 1 == line.words.size();
            // Words of earlier items are skipped, except the block's very last word, which can
            // still supply the fallback below.
            if (word.item < itemIndex && !lastWord) continue;
            int x = -1;
            // Suppose a word at x 30 and an offset three characters into it, with prefix widths
            // {7,14,20}: the caret x is 30 + 20 = 50. A word at or past the offset gives its left
            // edge; the block's last word gives its right edge.
            if (word.item > itemIndex || (word.item == itemIndex && word.offset >= offset)) {
                x = word.x;
            } else if (word.item == itemIndex &&
                       (offset < word.offset + word.length ||
                        (offset == word.offset + word.length && offset == item.text.Length()))) {
                std::vector<int> widths = MeasureWordPrefix(item, word, offset - word.offset);
                x = word.x + (widths.empty() ? 0 : widths.back());
            } else if (lastWord) {
                x = word.x + word.width;
            }
            if (x < 0) continue;
            // The line's position and the word's x are relative to the final block's box.
            rect.left = blockBox.left + line.x + x;
            rect.right = rect.left + 1;
            rect.top = blockBox.top + line.y;
            rect.bottom = rect.top + line.height;
            return true;
        }
    }
    return false;
}

KsPoint ldomDocumentGeometry::positionPoint(const ldomPosition& position) const {
    KsRect rect;
    // {-1,-1} means the position could not be placed.
    if (!positionRect(position, rect)) return {-1, -1};
    return {rect.left, rect.top};
}

bool ldomDocumentGeometry::positionTop(const ldomPosition& position, int& y) const {
    KsRect rect;
    if (!positionRect(position, rect)) return false;
    y = rect.top;
    return true;
}

// The inverse of positionRect: returns the document position nearest the point, or a null
// position.
ldomPosition ldomDocumentGeometry::positionAt(int x, int y, int direction) const {
    ldomNode* root = document_.getRootNode();
    if (!root) return ldomPosition();
    if (ldomNode* block = finalBlockAt(x, y, direction)) {
        const KsRect box = elementRect(block);
        x -= box.left;
        y -= box.top;
        const RenderMethod method = block->renderMethod();
        // A non-final block, returned when no final child matched, gives a position before its
        // first child for y in its upper half and after its last child for y in its lower half.
        if (method != RenderMethod::Final && method != RenderMethod::ListItem)
            return ldomPosition(block, y >= (box.bottom - box.top) / 2 ? block->childCount() : 0);
        ldomBlockText text;
        if (!formatBlock(block, text)) return ldomPosition();
        const ldomBlockTextLine* found = nullptr;
        // Takes the first non-empty line whose bottom lies below y, or else the last non-empty
        // line.
        for (const ldomBlockTextLine& line : text.lines) {
            if (line.words.empty()) continue;
            found = &line;
            if (y < line.y + line.height) break;
        }
        if (!found) return ldomPosition();
        const ldomBlockTextWord* word = &found->words.back();
        // Takes the first word whose right edge lies past x, or else the line's last word.
        for (const ldomBlockTextWord& w : found->words) {
            if (x - found->x < w.x + w.width) {
                word = &w;
                break;
            }
        }
        if (word->item < 0 || size_t(word->item) >= text.items.size()) return ldomPosition();
        const ldomBlockTextItem& item = text.items[static_cast<size_t>(word->item)];
        if (item.isImage) return ldomPosition(item.node, 0);
        std::vector<int> widths = MeasureWordPrefix(item, *word, word->length);
        int j = 0;
        for (; j < static_cast<int>(widths.size()); ++j) {
            const int before = j > 0 ? widths[static_cast<size_t>(j - 1)] : 0;
            // A character is chosen when x lies left of its midpoint. With widths {8,16,24} and x
            // 13, the midpoints are 4, 12 and 20, so j is 2: the position falls between the second
            // and third characters.
            if (word->x + (before + widths[static_cast<size_t>(j)]) / 2 > x - found->x) break;
        }
        // An x past every midpoint puts the position after the whole word.
        if (j == static_cast<int>(widths.size())) j = word->length;
        return ldomPosition(item.node, item.offsetInNode + word->offset + j);
    }
    // Without a block, a y at or below the document's end maps to the end of the last text, and a
    // y above 1 maps to the start of the first text.
    if (y >= fullHeight()) {
        ldomNode* last = root->lastTextDescendant();
        return last ? ldomPosition(last, last->text().Length()) : ldomPosition();
    }
    if (y < 1) {
        ldomPathPosition cursor(ldomPosition(root, -1));
        return cursor.nextText() ? ldomPosition(cursor.getNode(), 0) : ldomPosition();
    }
    LogDebug("not final node");
    return ldomPosition();
}

bool ldomDocumentGeometry::findText(const string16& pattern, SearchCase searchCase,
                                    SearchDirection direction, int minY, int maxY,
                                    std::vector<ldomTextSpan>& hits, int maxCount,
                                    int maxHeight) const {
    hits.clear();
    const int height = fullHeight();
    minY = std::max(minY, 0);
    // A maxY of zero or less, or one past the end, means the end of the document.
    if (maxY <= 0 || maxY > height) maxY = height;
    const int dir = direction == SearchDirection::Forward ? 1 : -1;
    ldomPosition start = positionAt(0, minY, dir);
    ldomPosition end = positionAt(10000, maxY, dir);
    LogDebug("ldomDocument::findText() for Y %d..%d, range %d..%d", minY, maxY,
             positionPoint(start).y, positionPoint(end).y);
    const ldomNode* startNode = start.getNode();
    const ldomNode* endNode = end.getNode();
    // Element positions from positionAt are narrowed to text: the start moves forward to the first
    // visible text, and the end moves backward to the last visible text.
    if ((startNode && !startNode->isText()) || (endNode && !endNode->isText())) {
        if (startNode && !startNode->isText()) {
            ldomNode* text = FirstVisibleText(start);
            start = text ? ldomPosition(text, 0) : ldomPosition();
        }
        if (endNode && !endNode->isText()) {
            ldomNode* text = LastVisibleText(end);
            end = text ? ldomPosition(text, text->text().Length()) : ldomPosition();
        }
        LogDebug("ldomDocument::findText() updated range %d..%d", positionPoint(start).y,
                 positionPoint(end).y);
    }
    // An empty or reversed range returns false with hits left empty.
    if (start.isNull() || end.isNull() || ComparePositions(start, end) > 0) {
        LogDebug("No text found: Range is empty");
        return false;
    }
    const ldomXRange range(start, end);
    return range.findText(pattern, searchCase, direction, hits, maxCount, maxHeight,
                          HeightLimitFrom::FirstHit, this);
}

std::vector<ldomMarkedRange> ldomDocumentGeometry::markedRanges(
    const ldomXRangeList& ranges) const {
    std::vector<ldomMarkedRange> result;
    for (const ldomXRange& range : ranges) {
        const KsPoint start = positionPoint(range.getStart());
        const KsPoint end = positionPoint(range.getEnd());
        // A range whose end is not after its start in y-then-x order is dropped. This includes
        // ranges where neither position could be placed, since both then give {-1,-1}.
        if (end.y < start.y || (end.y == start.y && end.x <= start.x)) continue;
        result.push_back({start, end, range.getFlags()});
    }
    return result;
}
