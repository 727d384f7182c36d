#pragma once

#include <cstdint>

#include "engine/css/CssEnums.h"
#include "engine/layout/KsPageLine.h"

struct CssStyleRecord;
class KsPageContext;
class ldomDocument;
class ldomDocumentStyles;
class ldomNode;
template <typename T>
class KsRef;

// Lays the styled tree out top-down: every element gets its rectangle (x, width, y, height,
// relative to its parent, in the document's render-rectangle storage), every final block its
// formatted text, and every line of text and table row goes to the page context with its
// page-break rules and footnote links.
//
// Faults of hostile or broken input end in something sensible, never in a crash: a render
// method the renderer does not expect is laid out as a block, a text node where an element is
// expected is skipped, boxes never get a negative width or height, and the walk stops
// descending at kMaxLayoutDepth.
class KsBlockRenderer {
public:
    explicit KsBlockRenderer(ldomDocument& document);

    // Lays `element` out at (x, y) within its parent, `width` wide; `parentTop` is the parent's
    // top in document coordinates (lines are reported in document coordinates). Returns the
    // height the element takes including its vertical margins.
    int layoutBlockElement(KsPageContext& context, ldomNode* element, int x, int y, int width,
                           int parentTop = 0);

private:
    // How to lay an element out: by its render method, or (inside tables) as formatted text or
    // as a block whatever its method says.
    enum class As { OwnMethod, Final, Block };
    // The page-break rules an element takes from its parent when its own are auto.
    struct PageBreaks {
        PageSplitRule before = PageSplitRule::Auto;
        PageSplitRule after = PageSplitRule::Auto;
    };

    // `marginAbove` is the vertical margin already left above `y` that the element's top margin
    // collapses with (the bottom margin of the sibling before it, or its parent's top margin).
    // Returns the height taken from `y` on, including the element's bottom margin, which is
    // left in marginBelow_ for the next sibling.
    int layout(KsPageContext& context, ldomNode* element, int x, int y, int width, int parentTop,
               int depth, As as, PageBreaks inherited, int marginAbove = 0);
    int layoutTable(KsPageContext& context, ldomNode* table, int width, int tableTop, int depth);
    // Reports the formatted lines of a final block whose text starts at `textTop` (document y).
    void reportLines(KsPageContext& context, ldomNode* element, int width, int textTop,
                     PageBreaks breaks);
    // When the picture at `index` of `parent` and the caption after it do not fit on one page,
    // shrinks the picture by up to a quarter (proportions kept) so that they do; true then.
    bool fitPictureAboveCaption(KsPageContext& context, ldomNode* parent, int index, int width);
    // The width of an element's formatted text inside a parent content `width`.
    int textWidthOf(const ldomNode* element, int width) const;
    bool isFootnoteBody(const ldomNode* element) const;
    KsRef<CssStyleRecord> styleOf(const ldomNode* element) const;

    ldomDocument& document_;
    ldomDocumentStyles& styles_;
    bool footnotes_;
    int defaultFontPx_;
    bool depthLogged_ = false;
    // The bottom margin of the element laid out last (pixels), for its next sibling to collapse
    // with; untouched by an element that takes no room.
    int marginBelow_ = 0;
};

// Two adjoining vertical margins make one gap: the larger of two positive ones, the more
// negative of two negative ones, the sum of a positive and a negative one.
int CollapseMargins(int a, int b);

// The split rule of a page-break property: auto 0, avoid 1, always, left and right 2.
PageSplitRule SplitRuleOf(CssPageBreak pageBreak);
