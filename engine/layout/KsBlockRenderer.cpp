#include "engine/layout/KsBlockRenderer.h"

#include <algorithm>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/BuiltinNameTables.h"
#include "engine/dom/ldomDocument.h"
#include "engine/layout/BlockBox.h"
#include "engine/layout/CssLength.h"
#include "engine/layout/FormattedTextCache.h"
#include "engine/layout/KsPageContext.h"

namespace {

// An earlier sibling taller than this counts as content before an element, so that a page break
// asked for by the element is not handed up to its parent.
constexpr int kSiblingThatMatters = 5;

// Lines of a paragraph kept together at its top and at its bottom (the CSS defaults of orphans
// and widows): a single line is never left alone at a page's foot or head where avoidable.
constexpr int kParagraphOrphans = 2;
constexpr int kParagraphWidows = 2;
// A centred paragraph of at most this many lines right after a picture is its caption.
constexpr int kMaxCaptionLines = 3;

int ClampHeight(int64_t height) {
    return static_cast<int>(std::clamp<int64_t>(height, 0, kMaxLayoutLengthPx * int64_t(64)));
}

bool IsShown(const ldomNode* child) {
    return child && child->isElement() && child->renderMethod() != RenderMethod::Invisible;
}

}  // namespace

PageSplitRule SplitRuleOf(CssPageBreak pageBreak) {
    switch (pageBreak) {
        case CssPageBreak::Avoid:
            return PageSplitRule::Avoid;
        case CssPageBreak::Always:
        case CssPageBreak::Left:
        case CssPageBreak::Right:
            return PageSplitRule::Always;
        default:
            return PageSplitRule::Auto;
    }
}

int CollapseMargins(int a, int b) {
    return std::max({a, b, 0}) + std::min({a, b, 0});
}

KsBlockRenderer::KsBlockRenderer(ldomDocument& document)
    : document_(document),
      styles_(document.styles()),
      footnotes_((document.styles().getDocFlags() & DOC_FLAG_ENABLE_FOOTNOTES) != 0),
      defaultFontPx_(document.styles().defaultFont() ? document.styles().defaultFont()->getSize()
                                                     : 16) {}

KsRef<CssStyleRecord> KsBlockRenderer::styleOf(const ldomNode* element) const {
    KsRef<CssStyleRecord> style = styles_.getStyle(element);
    if (!style) style = styles_.defaultStyle();
    if (!style) style = MakeRef<CssStyleRecord>();
    return style;
}

int KsBlockRenderer::layoutBlockElement(KsPageContext& context, ldomNode* element, int x, int y,
                                        int width, int parentTop) {
    return layout(context, element, x, y, width, parentTop, 0, As::OwnMethod, PageBreaks());
}

bool KsBlockRenderer::isFootnoteBody(const ldomNode* element) const {
    if (!footnotes_ || element->nameId() != el_section) return false;
    for (const ldomNode* p = element->parent(); p; p = p->parent()) {
        if (p->nameId() != el_body) continue;
        const string16& name = p->attrValue(kAnyNamespace, attr_name);
        return (name == "notes" || name == "comments") &&
               !element->attrValue(kAnyNamespace, attr_id).Empty();
    }
    return false;
}

int KsBlockRenderer::layout(KsPageContext& context, ldomNode* element, int x, int y, int width,
                            int parentTop, int depth, As as, PageBreaks inherited,
                            int marginAbove) {
    // A text node where an element belongs has no box of its own.
    if (!element || !element->isElement()) return 0;
    if (depth > kMaxLayoutDepth) {
        if (!depthLogged_) LogWarn("layout: elements nested deeper than %d are left out", depth);
        depthLogged_ = true;
        element->setRenderRect({x, 0, y, 0});
        return 0;
    }
    const bool footnote =
        !context.insideFootNote() && context.buildsPages() && isFootnoteBody(element);
    if (footnote) context.enterFootNote(element->attrValue(kAnyNamespace, attr_id));

    KsRef<CssStyleRecord> style = styleOf(element);
    // A page break asked for as auto is the parent's: before for its first child that matters,
    // after for its last child.
    PageBreaks breaks = inherited;
    if (SplitRuleOf(style->pageBreakBefore) != PageSplitRule::Auto)
        breaks.before = SplitRuleOf(style->pageBreakBefore);
    if (SplitRuleOf(style->pageBreakAfter) != PageSplitRule::Auto)
        breaks.after = SplitRuleOf(style->pageBreakAfter);
    // A forced break is also kept for an element without lines of its own (an empty page-break
    // marker): the next line of the flow starts the page.
    const bool shown = element->renderMethod() != RenderMethod::Invisible;
    if (shown && SplitRuleOf(style->pageBreakBefore) == PageSplitRule::Always)
        context.breakBeforeNextLine();
    KsRef<KsFont> font = styles_.getFont(element);
    if (!font) font = styles_.defaultFont();
    const CssLengthBase base{width, font ? font->getSize() : defaultFontPx_, defaultFontPx_};
    const int marginLeft = LengthToPx(style->marginLeft, base);
    const int marginRight = LengthToPx(style->marginRight, base);
    const int marginTop = LengthToPx(style->marginTop, base);
    const int marginBottom = LengthToPx(style->marginBottom, base);
    // Vertical margins collapse as a browser's do: the gap above the element is the collapsed
    // pair, not the sum, so stanzas or paragraphs with margins on both sides are not set twice
    // as far apart as the book asks.
    const int collapsedTop = CollapseMargins(marginAbove, marginTop);
    const int topShift = collapsedTop - marginAbove;

    // A negative left margin widens the box without moving it; margins wider than the box
    // leave it 0 wide.
    if (marginLeft > 0) x += marginLeft;
    width = static_cast<int>(std::max<int64_t>(int64_t(width) - marginLeft - marginRight, 0));
    y += topShift;
    ldomRenderRect rect{x, width, y, 0};
    element->setRenderRect(rect);
    const int top =
        static_cast<int>(std::clamp<int64_t>(int64_t(parentTop) + y, INT32_MIN / 2, INT32_MAX / 2));
    const BlockPaddings paddings = PaddingsOf(styles_, element, width);
    const int contentWidth = std::max(width - paddings.left - paddings.right, 0);

    // What the element is laid out as: formatted text, a table, nothing, or a block (also any
    // render method the walk does not expect here).
    enum class Kind { Text, Table, Nothing, Block };
    Kind kind = Kind::Block;
    const RenderMethod method = element->renderMethod();
    if (as == As::Final)
        kind = Kind::Text;
    else if (as == As::Block)
        kind = Kind::Block;
    else if (method == RenderMethod::Invisible)
        kind = Kind::Nothing;
    else if (method == RenderMethod::Table)
        kind = Kind::Table;
    else if (IsLaidOutAsText(element))
        kind = Kind::Text;
    int64_t height = 0;
    bool visible = true;
    int bottomMargin = marginBottom;
    const CssLengthBase heightBase{context.pageHeight(), base.emPx, defaultFontPx_};
    switch (kind) {
        case Kind::Nothing:
            visible = false;
            break;
        case Kind::Text: {
            const FormattedText* text = buildFormattedText(element, contentWidth);
            const int textHeight = text ? text->GetHeight() : 0;
            height = int64_t(paddings.top) + textHeight + paddings.bottom;
            rect.height = ClampHeight(height);
            element->setRenderRect(rect);
            context.updateRenderProgress(1);
            reportLines(context, element, contentWidth, top + paddings.top, breaks);
            break;
        }
        case Kind::Table: {
            height = layoutTable(context, element, width, top, depth);
            height = std::max<int64_t>(height, LengthToPx(style->height, heightBase));
            rect.height = ClampHeight(height);
            element->setRenderRect(rect);
            break;
        }
        case Kind::Block: {
            const int count = element->childCount();
            int last = count - 1;
            while (last >= 0 && !IsShown(element->childAt(last)))
                --last;
            bool contentBefore = false;
            int64_t cy = paddings.top;
            // With nothing between them, the first child's top margin collapses with the
            // element's, and the last child's bottom margin with the element's bottom one (not
            // at the document's root: the document ends below the last margin).
            int childAbove = paddings.top == 0 ? collapsedTop : 0;
            bool anyChild = false;
            for (int i = 0; i < count; ++i) {
                ldomNode* child = element->childAt(i);
                const PageBreaks childBreaks{contentBefore ? PageSplitRule::Auto : breaks.before,
                                             i == last ? breaks.after : PageSplitRule::Auto};
                // A picture shrunk for its caption fills a page with it: it starts one.
                if (context.buildsPages() &&
                    fitPictureAboveCaption(context, element, i, contentWidth))
                    context.breakBeforeNextLine();
                marginBelow_ = childAbove;
                cy += layout(context, child, paddings.left, ClampHeight(cy), contentWidth, top,
                             depth + 1, As::OwnMethod, childBreaks, childAbove);
                if (IsShown(child)) {
                    childAbove = marginBelow_;
                    anyChild = true;
                }
                if (IsShown(child) && child->renderRect().height > kSiblingThatMatters)
                    contentBefore = true;
            }
            if (anyChild && depth > 0 && paddings.bottom == 0 &&
                style->height.type == CssValueType::Unspecified) {
                cy -= childAbove;
                bottomMargin = CollapseMargins(childAbove, marginBottom);
            }
            height = std::max<int64_t>(cy, LengthToPx(style->height, heightBase)) + paddings.bottom;
            rect.height = ClampHeight(height);
            element->setRenderRect(rect);
            break;
        }
    }
    if (footnote) context.leaveFootNote();
    if (!visible) return 0;
    if (SplitRuleOf(style->pageBreakAfter) == PageSplitRule::Always) context.breakBeforeNextLine();
    int64_t taken = int64_t(topShift) + rect.height + bottomMargin;
    if (rect.height == 0) {
        // An empty box lets the margins above and below it collapse through it into one.
        bottomMargin = CollapseMargins(collapsedTop, bottomMargin);
        taken = int64_t(bottomMargin) - marginAbove;
    }
    marginBelow_ = bottomMargin;
    return static_cast<int>(
        std::clamp<int64_t>(taken, -kMaxLayoutLengthPx, ClampHeight(INT32_MAX)));
}

int KsBlockRenderer::textWidthOf(const ldomNode* element, int width) const {
    KsRef<CssStyleRecord> style = styleOf(element);
    KsRef<KsFont> font = styles_.getFont(element);
    if (!font) font = styles_.defaultFont();
    const CssLengthBase base{width, font ? font->getSize() : defaultFontPx_, defaultFontPx_};
    const int64_t boxWidth = int64_t(width) - LengthToPx(style->marginLeft, base) -
                             LengthToPx(style->marginRight, base);
    const int clamped = static_cast<int>(std::clamp<int64_t>(boxWidth, 0, INT32_MAX / 2));
    const BlockPaddings paddings = PaddingsOf(styles_, element, clamped);
    return std::max(clamped - paddings.left - paddings.right, 0);
}

bool KsBlockRenderer::fitPictureAboveCaption(KsPageContext& context, ldomNode* parent, int index,
                                             int width) {
    ldomNode* picture = parent->childAt(index);
    if (!IsShown(picture) || !IsLaidOutAsText(picture)) return false;
    ldomNode* caption = nullptr;
    for (int k = index + 1; k < parent->childCount() && !caption; ++k)
        if (IsShown(parent->childAt(k))) caption = parent->childAt(k);
    if (!caption || !IsLaidOutAsText(caption)) return false;
    const int pictureWidth = textWidthOf(picture, width);
    const FormattedText* pictureText = buildFormattedText(picture, pictureWidth);
    // A picture of its own: one line holding one image.
    if (!pictureText || pictureText->GetLineCount() != 1) return false;
    const FormattedLine& line = pictureText->GetLine(0);
    if (line.words.size() != 1 || !line.words[0].isImage()) return false;
    const int imageHeight = line.words[0].offset;
    const int captionWidth = textWidthOf(caption, width);
    const FormattedText* captionText = buildFormattedText(caption, captionWidth);
    if (!captionText || captionText->GetLineCount() == 0) return false;
    // A caption is a figcaption or a short centred paragraph right after the picture.
    const bool isCaption =
        caption->isNodeName("figcaption") ||
        (styleOf(caption)->textAlign == CssTextAlign::Center &&
         captionText->GetLineCount() <= kMaxCaptionLines);
    if (!isCaption) return false;
    // The room between the picture's line and the caption's text (margins counted whole, not
    // collapsed: a little more shrinking rather than a caption that still does not fit).
    KsRef<CssStyleRecord> pictureStyle = styleOf(picture);
    KsRef<CssStyleRecord> captionStyle = styleOf(caption);
    const CssLengthBase base{width, defaultFontPx_, defaultFontPx_};
    const int64_t gap =
        int64_t(PaddingsOf(styles_, picture, pictureWidth).bottom) +
        std::max(0, LengthToPx(pictureStyle->marginBottom, base)) +
        std::max(0, LengthToPx(captionStyle->marginTop, base)) +
        PaddingsOf(styles_, caption, captionWidth).top;
    const int64_t need =
        int64_t(line.height) + gap + captionText->GetHeight() - context.pageHeight();
    // Only a picture that fills its page, and by at most a quarter of its height.
    if (need <= 0 || line.height > context.pageHeight() || need * 4 > imageHeight) return false;
    FormattedTextCache::of(document_).limitImageHeight(
        picture, static_cast<int>(imageHeight - need));
    return true;
}

void KsBlockRenderer::reportLines(KsPageContext& context, ldomNode* element, int width, int textTop,
                                  PageBreaks breaks) {
    const FormattedText* text = buildFormattedText(element, width);
    if (!text || text->GetLineCount() == 0) return;
    const uint16_t inside = static_cast<uint16_t>(SplitRuleOf(styleOf(element)->pageBreakInside));
    const uint16_t first = static_cast<uint16_t>(breaks.before);
    // A heading keeps to the page of the text after it (unless a break is asked for).
    const PageSplitRule lastAfter = text->keepsWithNext() && breaks.after == PageSplitRule::Auto
                                    ? PageSplitRule::Avoid
                                    : breaks.after;
    const uint16_t last = static_cast<uint16_t>(lastAfter);
    const bool links = footnotes_ && context.buildsPages() && !context.insideFootNote();
    const int count = text->GetLineCount();
    // The rule between line i and the next: a page may not end after fewer than
    // kParagraphOrphans lines of the paragraph nor leave fewer than kParagraphWidows for the next
    // page. The splitter gives this up on a page where it cannot be met.
    constexpr int orphans = kParagraphOrphans;
    constexpr int widows = kParagraphWidows;
    auto ruleAfter = [&](int i) -> uint16_t {
        if (inside != static_cast<uint16_t>(PageSplitRule::Auto)) return inside;
        const bool keep = i + 1 < orphans || count - i - 1 < widows;
        return static_cast<uint16_t>(keep ? PageSplitRule::Avoid : PageSplitRule::Auto);
    };
    for (int i = 0; i < count; ++i) {
        const FormattedLine& line = text->GetLine(i);
        const uint16_t before = i == 0 ? first : ruleAfter(i - 1);
        const uint16_t after = i == count - 1 ? last : ruleAfter(i);
        const int64_t lineTop = int64_t(textTop) + line.y;
        context.AddLine(static_cast<int32_t>(lineTop), static_cast<int32_t>(lineTop + line.height),
                        static_cast<uint16_t>(before | (after << kPageLineSplitAfterShift)));
        if (!links) continue;
        for (const FormattedWord& word : line.words) {
            if (!(word.flags & WORD_MARKED) || int(word.srcIndex) >= text->GetSourceCount())
                continue;
            const SourceLine& source = text->GetSource(int(word.srcIndex));
            if (!source.node) continue;
            const ldomNode* anchor = source.node->parent();
            if (!anchor || anchor->nameId() != el_a) continue;
            if (anchor->attrValue(kAnyNamespace, attr_type) != "note") continue;
            const string16& href = anchor->attrValue(kAnyNamespace, attr_href);
            if (href.Length() > 1 && href[0] == '#') context.addLink(href.Substr(1));
        }
    }
}
