// Render methods of elements: how the block renderer lays each one out, with inline runs beside
// blocks wrapped in anonymous autoBoxing elements and the table model's parts checked for place.
#include "engine/core/Log.h"
#include "engine/css/CssComputedStyle.h"
#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/ldomDocument.h"

namespace {

// The element id of the anonymous box that wraps inline runs; it is the same id as el_autoBoxing
// in the built-in name table.
constexpr uint16_t kAutoBoxingId = 1;

// Where a table part stands.
enum TablePlace : int { InTable, InRowGroup, InRow, InColumnGroup };

// True only for a text node whose narrow text is all space, tab, CR or LF, so an empty text node
// counts too; null and elements give false.
bool IsWhitespaceText(const ldomNode* node) {
    if (!node || !node->isText()) return false;
    for (char c : node->text8())
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

}  // namespace

// Prefers the element's computed style record; without one it falls back to the document's
// nodeDisplay, which consults the style side and then the element type's default.
CssDisplay ldomDocumentStyles::displayOf(const ldomNode* element) const {
    KsRef<CssStyleRecord> style = getStyle(element);
    return style ? style->display : document_.nodeDisplay(element);
}

// Applies one method to every element that visitElements reaches from element, so a hidden or
// inline subtree needs no further visits.
void ldomDocumentStyles::setRenderMethodDeep(ldomNode* element, RenderMethod method) {
    element->visitElements([method](ldomNode* e) { e->setRenderMethod(method); });
}

// Text is always inline; an element counts only through the method it already holds, so the result
// is right only when children got their methods before their parent.
bool ldomDocumentStyles::isInlineContent(const ldomNode* child) const {
    if (child->isText()) return true;
    RenderMethod m = child->renderMethod();
    return m == RenderMethod::Inline || m == RenderMethod::RunIn;
}

// Decides in order: root, hidden by itself or an ancestor, the display cases that settle at once,
// object elements, then the child mix. For example, children [text, p] give hasInline and
// hasBlock, so the text is boxed and the element becomes Block.
void ldomDocumentStyles::assignRenderMethod(ldomNode* element) {
    if (!element || !element->isElement()) return;
    if (element->isRoot()) {
        element->setRenderMethod(RenderMethod::Block);
        return;
    }
    // The walk stops below the root, so only the root's own display cannot hide it.
    for (const ldomNode* n = element; n && !n->isRoot(); n = n->parent()) {
        if (displayOf(n) == CssDisplay::None) {
            setRenderMethodDeep(element, RenderMethod::Invisible);
            return;
        }
    }
    const CssDisplay display = displayOf(element);
    switch (display) {
        case CssDisplay::Inline:
            setRenderMethodDeep(element, RenderMethod::Inline);
            return;
        case CssDisplay::ListItem:
            // Below, after its children are looked at.
            break;
        case CssDisplay::RunIn:
            setRenderMethodDeep(element, RenderMethod::Inline);
            element->setRenderMethod(RenderMethod::RunIn);
            return;
        case CssDisplay::Table:
            element->setRenderMethod(RenderMethod::Table);
            assignTableParts(element, InTable);
            return;
        default:
            break;
    }
    // An object element (such as a picture) becomes Final only when its display is block; any
    // other display hides it and its subtree.
    const ldomElementProps* props = document_.getElementTypePtr(element->nameId());
    if (props && props->isObject) {
        if (display == CssDisplay::Block)
            element->setRenderMethod(RenderMethod::Final);
        else
            setRenderMethodDeep(element, RenderMethod::Invisible);
        return;
    }
    // White-space text still counts as inline here; children that are display none or already
    // Invisible count as neither.
    auto classify = [&](bool& hasInline, bool& hasBlock) {
        hasInline = hasBlock = false;
        for (int i = 0; i < element->childCount(); ++i) {
            const ldomNode* child = element->childAt(i);
            if (!child) continue;
            if (isInlineContent(child)) {
                hasInline = true;
            } else if (!(displayOf(child) == CssDisplay::None ||
                         child->renderMethod() == RenderMethod::Invisible)) {
                hasBlock = true;
            }
        }
    };
    bool hasInline, hasBlock;
    classify(hasInline, hasBlock);
    // An item holding blocks (paragraphs, a nested list) is laid out as a block, so that a nested
    // list keeps its place inside the item; its first text carries the marker.
    if (display == CssDisplay::ListItem && !hasBlock) {
        element->setRenderMethod(RenderMethod::ListItem);
        return;
    }
    // Only inline content (or nothing): a text paragraph is Final, an empty element is Block.
    if (!hasBlock) {
        element->setRenderMethod(hasInline ? RenderMethod::Final : RenderMethod::Block);
        return;
    }
    if (!hasInline) {
        element->setRenderMethod(RenderMethod::Block);
        return;
    }
    // A box holding mixed content is laid out as it stands instead of being boxed again.
    if (element->nameId() == kAutoBoxingId) {
        element->setRenderMethod(RenderMethod::Final);
        return;
    }
    // After boxing, each inline run sits inside a box or was dropped as white space, so hasInline
    // is normally false and the element becomes Block; if insertElement failed, the run stays and
    // the element is Final.
    autoboxChildren(element);
    classify(hasInline, hasBlock);
    element->setRenderMethod(hasInline ? RenderMethod::Final : RenderMethod::Block);
}

// Walks backwards so that boxing or destroying children at or after i never shifts the indices
// still to visit. Example: [text, p, em, text] boxes em and text (2..3), then the lone text at 0.
void ldomDocumentStyles::autoboxChildren(ldomNode* element) {
    const int count = element->childCount();
    int i = count - 1;
    while (i >= 0) {
        ldomNode* child = element->childAt(i);
        if (child && isInlineContent(child)) {
            const int last = i;
            while (i >= 0 && element->childAt(i) && isInlineContent(element->childAt(i)))
                --i;
            const int first = i + 1;
            // A run covering all children is left as it is, since the element itself can then hold
            // it.
            if (!(first == 0 && last == count - 1)) boxChildren(element, first, last);
            continue;
        }
        ldomNode* before = i > 0 ? element->childAt(i - 1) : nullptr;
        // Also when the two are all the children: boxed apart, the run-in element would stand
        // on a line of its own.
        if (before && before->isElement() && before->renderMethod() == RenderMethod::RunIn) {
            LogDebug("Autoboxing run-in items");
            boxChildren(element, i - 1, i);
            i -= 2;
            continue;
        }
        --i;
    }
}

// Trims white-space text from both ends of the run unless the parent's white-space is pre; a run
// of only white space is destroyed instead of boxed.
void ldomDocumentStyles::boxChildren(ldomNode* element, int first, int last) {
    int keptFirst = first, keptLast = last;
    KsRef<CssStyleRecord> style = getStyle(element);
    if (!(style && style->whiteSpace == CssWhiteSpace::Pre)) {
        while (keptFirst <= keptLast && IsWhitespaceText(element->childAt(keptFirst)))
            ++keptFirst;
        while (keptLast >= keptFirst && IsWhitespaceText(element->childAt(keptLast)))
            --keptLast;
    }
    if (keptFirst > keptLast) {
        for (int i = last; i >= first; --i)
            element->childAt(i)->destroy();
        return;
    }
    ldomNode* box = element->insertElement(keptFirst, 0, kAutoBoxingId);
    if (!box) return;  // the document is full: leave the children as they are
    // The box is made after styling, so its style is computed here before it is laid out.
    computeNodeStyle(box);
    box->setRenderMethod(RenderMethod::Final);
    // The box now stands at keptFirst; the kept children follow it.
    (void)element->moveChildrenTo(box, keptFirst + 1, keptLast + 1);
    // Trailing white space follows the box, leading white space precedes it.
    for (int i = keptFirst + (last - keptLast); i > keptFirst; --i)
        element->childAt(i)->destroy();
    // Trailing white space is destroyed first: it lies above keptFirst, so the leading indices
    // stay valid. Example: first 2, last 6, kept 3..5: the box goes to 3, children 4..6 move in, 4
    // is destroyed, then 2.
    for (int i = keptFirst - 1; i >= first; --i)
        element->childAt(i)->destroy();
}

// place is where parent stands; a child whose table display does not fit that place is hidden with
// its subtree. For example, a cell directly in a table (InTable) becomes Invisible. Non-table
// children keep the methods they already have.
void ldomDocumentStyles::assignTableParts(ldomNode* parent, int place) {
    for (int i = 0; i < parent->childCount(); ++i) {
        ldomNode* child = parent->childAt(i);
        if (!child || !child->isElement()) continue;
        auto misplaced = [&] { setRenderMethodDeep(child, RenderMethod::Invisible); };
        switch (displayOf(child)) {
            case CssDisplay::TableRowGroup:
            case CssDisplay::TableHeaderGroup:
            case CssDisplay::TableFooterGroup:
                if (place != InTable) {
                    misplaced();
                    break;
                }
                child->setRenderMethod(displayOf(child) == CssDisplay::TableRowGroup
                                           ? RenderMethod::TableRowGroup
                                       : displayOf(child) == CssDisplay::TableHeaderGroup
                                           ? RenderMethod::TableHeaderGroup
                                           : RenderMethod::TableFooterGroup);
                assignTableParts(child, InRowGroup);
                break;
            case CssDisplay::TableRow:
                if (place != InTable && place != InRowGroup) {
                    misplaced();
                    break;
                }
                child->setRenderMethod(RenderMethod::TableRow);
                assignTableParts(child, InRow);
                break;
            case CssDisplay::TableColumnGroup:
                if (place != InTable) {
                    misplaced();
                    break;
                }
                child->setRenderMethod(RenderMethod::TableColumnGroup);
                assignTableParts(child, InColumnGroup);
                break;
            case CssDisplay::TableColumn:
                if (place != InTable && place != InColumnGroup) {
                    misplaced();
                    break;
                }
                child->setRenderMethod(RenderMethod::TableColumn);
                break;
            case CssDisplay::TableCell:
                // The cell's content got its methods when the walk passed it.
                if (place != InRow) {
                    misplaced();
                    break;
                }
                child->setRenderMethod(RenderMethod::TableCell);
                break;
            case CssDisplay::TableCaption:
                if (place != InTable) {
                    misplaced();
                    break;
                }
                child->setRenderMethod(RenderMethod::TableCaption);
                break;
            default:
                break;
        }
    }
}
