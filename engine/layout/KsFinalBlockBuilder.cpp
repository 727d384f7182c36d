#include "engine/layout/KsFinalBlockBuilder.h"

#include <algorithm>

#include "engine/core/Limits.h"
#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/BuiltinNameTables.h"
#include "engine/dom/ldomDocument.h"
#include "engine/core/StringConvert.h"
#include "engine/layout/CssLength.h"
#include "engine/layout/HyphDictionaries.h"
#include "engine/layout/FormattedText.h"

namespace {

uint32_t AlignBits(CssTextAlign align) {
    switch (align) {
        case CssTextAlign::Left:
            return SRC_ALIGN_LEFT;
        case CssTextAlign::Right:
            return SRC_ALIGN_RIGHT;
        case CssTextAlign::Center:
            return SRC_ALIGN_CENTER;
        case CssTextAlign::Justify:
            return SRC_ALIGN_JUSTIFY;
        default:
            // Unset: ragged, like a block that nothing aligns.
            return SRC_ALIGN_LEFT;
    }
}

uint32_t LastLineBits(CssTextAlign align) {
    switch (align) {
        case CssTextAlign::Left:
        case CssTextAlign::Justify:
            return SRC_LAST_LINE_LEFT;
        case CssTextAlign::Right:
            return SRC_LAST_LINE_RIGHT;
        case CssTextAlign::Center:
            return SRC_LAST_LINE_CENTER;
        default:
            return 0;
    }
}

uint32_t ColorOf(const CssValue& value) {
    return value.type == CssValueType::Color ? (uint32_t(value.value) & 0xFFFFFF) : kNoColor;
}

}  // namespace

namespace {

// A block whose text is all at least this many tenths of the reader's text size is a heading.
constexpr int kHeadingTypeTenths = 14;

// Headings of HTML (h1-h6) and FictionBook (title, subtitle), and what is inside them.
bool IsHeadingElement(const ldomNode* node, uint16_t subtitleId) {
    for (int depth = 0; node && !node->isRoot() && depth < kMaxLayoutDepth; ++depth) {
        const uint16_t id = node->nameId();
        if ((id >= el_h1 && id < el_h1 + 6) || id == el_title || (subtitleId && id == subtitleId))
            return true;
        node = node->parent();
    }
    return false;
}

// Items of a list measured for the width of its widest marker; a longer list is measured in
// part (its first items and the one being laid out).
constexpr int kMaxMeasuredListItems = 1000;

bool IsBlankText(const ldomNode* node) {
    if (!node->isText()) return false;
    for (char c : node->text8())
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

// Whether nothing shown comes before `child` in its parent.
bool LeadsItsParent(const ldomNode* parent, const ldomNode* child) {
    for (int i = 0; i < parent->childCount(); ++i) {
        const ldomNode* sibling = parent->childAt(i);
        if (!sibling) continue;
        if (sibling->getDataIndex() == child->getDataIndex()) return true;
        if (IsBlankText(sibling)) continue;
        if (sibling->isElement() && sibling->renderMethod() == RenderMethod::Invisible) continue;
        return false;
    }
    return false;
}

}  // namespace

ldomNode* KsFinalBlockBuilder::itemWhoseMarkerLeads(const ldomNode* block) const {
    const ldomNode* node = block;
    for (int depth = 0; depth < kMaxLayoutDepth; ++depth) {
        ldomNode* parent = node->parent();
        if (!parent || parent->isRoot() || !LeadsItsParent(parent, node)) return nullptr;
        KsRef<CssStyleRecord> style = styles_.getStyle(parent);
        if (style && style->display == CssDisplay::ListItem) return parent;
        node = parent;
    }
    return nullptr;
}

int KsFinalBlockBuilder::widestMarker(const ldomNode* item, CssListStyleType type, KsFont& font,
                                      const string16& own) {
    const int ownWidth = font.getTextWidth(own.CStr(), own.Length());
    const ldomNode* list = item->parent();
    if (!list || !memo_) return ownWidth;
    ListMarkerWidthMemo& known = memo_->widths;
    if (known.list != list || known.listKey != list->getDataIndex() || known.font != &font ||
        known.type != type) {
        ListNumberMemo numbers;
        int widest = 0;
        int measured = 0;
        for (int i = 0; i < list->childCount() && measured < kMaxMeasuredListItems; ++i) {
            const ldomNode* child = list->childAt(i);
            if (!child || !child->isElement()) continue;
            KsRef<CssStyleRecord> style = styles_.getStyle(child);
            if (!style || style->display != CssDisplay::ListItem) continue;
            string16 marker = ListMarkerText(type, ListItemNumber(child, &numbers));
            marker.Append('\t');
            widest = std::max(widest, font.getTextWidth(marker.CStr(), marker.Length()));
            ++measured;
        }
        known = {list, list->getDataIndex(), &font, type, widest};
    }
    return std::max(known.width, ownWidth);
}

void KsFinalBlockBuilder::addListMarker(ldomNode* item, const CssStyleRecord& style,
                                        const KsRef<KsFont>& font, FormattedText& text,
                                        uint32_t& flags, int lineSpacing) {
    string16 marker = ListMarkerText(style.listStyleType, ListItemNumber(item, memo_));
    if (marker.Empty()) return;
    marker.Append('\t');
    int margin = 0;
    if (style.listStylePosition != CssListStylePosition::Inside) {
        // The marker hangs in front of the text: all lines of the item start at one place, the
        // same for every item of the list, and the markers end before it.
        margin = -(widestMarker(item, style.listStyleType, *font, marker) +
                   font->getCharWidth(' ', '?'));
    }
    // Run-in: a block inside the item (li > p) goes on after the marker instead of leaving it
    // alone on its line.
    text.addTextRun(font, marker.CStr(), marker.Length(), ColorOf(style.color),
                    ColorOf(style.backgroundColor), flags | SRC_OWN_TEXT | SRC_RUN_IN,
                    lineSpacing, margin, item, 0, 0);
    flags &= ~uint32_t(SRC_ALIGN_MASK);
}

// An element inside the block that names its own language: its words, and those of what it
// holds, are hyphenated in it.
class KsFinalBlockBuilder::LanguageScope {
public:
    LanguageScope(KsFinalBlockBuilder& builder, FormattedText& text, const ldomNode* node,
                  int depth)
        : text_(text), outer_(text.itemHyphenation()) {
        if (!builder.langId_ || depth == 0) return;
        const string16& lang = node->attrValue(kAnyNamespace, builder.langId_);
        if (lang.Empty()) return;
        text.setItemHyphenation(&HyphMethodForLanguage(String16ToUtf8(lang)));
        changed_ = true;
    }
    ~LanguageScope() {
        if (changed_) text_.setItemHyphenation(outer_);
    }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    FormattedText& text_;
    HyphMethod* outer_;
    bool changed_ = false;
};

KsFinalBlockBuilder::KsFinalBlockBuilder(ldomDocument& document, int blockWidth,
                                         ListNumberMemo* memo)
    : document_(document),
      styles_(document.styles()),
      blockWidth_(blockWidth),
      memo_(memo),
      defaultFontPx_(styles_.defaultFont() ? styles_.defaultFont()->getSize() : 16),
      subtitleId_(document.findElementNameIndex(u"subtitle")),
      langId_(document.findAttrNameIndex(u"lang")) {}

uint32_t KsFinalBlockBuilder::alignmentFlags(const ldomNode* element) const {
    KsRef<CssStyleRecord> style = styles_.getStyle(element);
    if (!style) style = styles_.defaultStyle();
    if (!style) return SRC_ALIGN_LEFT;
    uint32_t flags = AlignBits(style->textAlign) | LastLineBits(style->textAlignLast);
    if (!(flags & SRC_ALIGN_MASK)) flags |= SRC_ALIGN_LEFT;
    return flags;
}

void KsFinalBlockBuilder::addText(ldomNode* textNode, FormattedText& text, uint32_t& flags,
                                  int indent, int lineSpacing) {
    ldomNode* parent = textNode->parent();
    KsRef<CssStyleRecord> style = parent ? styles_.getStyle(parent) : KsRef<CssStyleRecord>();
    if (!style) style = styles_.defaultStyle();
    KsRef<KsFont> font = parent ? styles_.getFont(parent) : KsRef<KsFont>();
    if (!font) font = styles_.defaultFont();
    if (!font) return;
    const string16 content = textNode->text();
    int start = 0;
    const bool pre = style && style->whiteSpace == CssWhiteSpace::Pre;
    // A paragraph does not start with the blanks of the markup's indentation (a list marker in
    // front of it does not count). The item keeps the number of dropped units as its offset, so
    // that positions in the node stay exact.
    if (!contentStarted_ && !pre) {
        while (start < content.Length() && (content[start] == ' ' || content[start] == '\t'))
            ++start;
    }
    if (start >= content.Length()) return;
    contentStarted_ = true;
    smallestTextPx_ = smallestTextPx_ ? std::min(smallestTextPx_, font->getSize()) : font->getSize();
    uint32_t itemFlags = flags | SRC_OWN_TEXT;
    if (parent && parent->nameId() == el_a) itemFlags |= SRC_MARK_FIRST_WORD;
    const CssLengthBase spacingBase{font->getSize(), font->getSize(), defaultFontPx_};
    const int letterSpacing =
        style ? std::clamp(LengthToPx(style->letterSpacing, spacingBase), -128, 127) : 0;
    text.addTextRun(font, content.CStr() + start, content.Length() - start,
                    style ? ColorOf(style->color) : kNoColor,
                    style ? ColorOf(style->backgroundColor) : kNoColor, itemFlags, lineSpacing,
                    indent, textNode, static_cast<uint32_t>(start), letterSpacing);
    flags &= ~uint32_t(SRC_ALIGN_MASK);
}

void KsFinalBlockBuilder::layoutFinalBlock(ldomNode* node, FormattedText& text, uint32_t& baseFlags,
                                           int indent, int lineSpacing, int depth) {
    if (!node || node->isNull() || depth > kMaxLayoutDepth) return;
    if (depth == 0 && node->isElement()) {
        const int first = text.GetSourceCount();
        smallestTextPx_ = 0;
        // Words are hyphenated in the language of the nearest element that names one.
        if (langId_) {
            for (const ldomNode* n = node; n && !n->isRoot(); n = n->parent()) {
                const string16& lang = n->attrValue(kAnyNamespace, langId_);
                if (lang.Empty()) continue;
                text.setItemHyphenation(&HyphMethodForLanguage(String16ToUtf8(lang)));
                break;
            }
        }
        layoutContent(node, text, baseFlags, indent, lineSpacing, 0);
        // A heading is set whole: no word of it is hyphenated and it stays with the text after
        // it. A block set all in large type is one too (books without heading elements, as
        // converted MOBI books, make their headings so); it is set ragged, as the reader's
        // justification is meant for the text.
        const bool marked = IsHeadingElement(node, subtitleId_);
        const bool largeType = smallestTextPx_ * 10 >= defaultFontPx_ * kHeadingTypeTenths;
        if (marked || largeType) text.setHeading(first, !marked);
        return;
    }
    layoutContent(node, text, baseFlags, indent, lineSpacing, depth);
}

void KsFinalBlockBuilder::layoutContent(ldomNode* node, FormattedText& text, uint32_t& baseFlags,
                                        int indent, int lineSpacing, int depth) {
    if (!node || node->isNull() || depth > kMaxLayoutDepth) return;
    if (node->isText()) {
        addText(node, text, baseFlags, indent, lineSpacing);
        return;
    }
    if (node->renderMethod() == RenderMethod::Invisible) return;
    KsRef<CssStyleRecord> style = styles_.getStyle(node);
    if (!style) style = styles_.defaultStyle();
    if (!style) return;
    LanguageScope language(*this, text, node, depth);
    KsRef<KsFont> font = styles_.getFont(node);
    if (!font) font = styles_.defaultFont();

    uint32_t flags = baseFlags;
    const CssDisplay display = style->display;
    if (display != CssDisplay::Inline && !(flags & SRC_RUN_IN)) {
        const uint32_t align = AlignBits(style->textAlign) | LastLineBits(style->textAlignLast);
        flags = (flags & ~uint32_t(SRC_ALIGN_MASK | SRC_LAST_LINE_MASK)) | align;
    }
    if (style->whiteSpace == CssWhiteSpace::Pre) flags |= SRC_PREFORMATTED;
    if ((flags & SRC_ALIGN_MASK) && node->renderMethod() != RenderMethod::TableCell) {
        // A paragraph starts here: its first-line indent and line height.
        const int size = font ? font->getSize() : defaultFontPx_;
        const CssLengthBase base{blockWidth_, size, defaultFontPx_};
        indent = LengthToPx(style->textIndent, base);
        lineSpacing =
            LineSpacingSixteenths(style->lineHeight, font ? font->getHeight() : size, lineSpacing);
    }
    if (style->verticalAlign == CssVerticalAlign::Sub) flags |= SRC_VALIGN_SUB;
    if (style->verticalAlign == CssVerticalAlign::Super) flags |= SRC_VALIGN_SUPER;
    switch (style->textDecoration) {
        case CssTextDecoration::Underline:
            flags |= SRC_UNDERLINE;
            break;
        case CssTextDecoration::Overline:
            flags |= SRC_OVERLINE;
            break;
        case CssTextDecoration::LineThrough:
            flags |= SRC_LINE_THROUGH;
            break;
        case CssTextDecoration::Blink:
            flags |= SRC_BLINK;
            break;
        default:
            break;
    }
    if (style->hyphenate == CssHyphenate::Auto) flags |= SRC_HYPHENATE;

    const uint32_t color = ColorOf(style->color);
    const uint32_t background = ColorOf(style->backgroundColor);
    if (display == CssDisplay::ListItem && font) {
        addListMarker(node, *style, font, text, flags, lineSpacing);
    } else if (depth == 0) {
        // The first text of an item that holds blocks (li > p, or text before a nested list)
        // carries the item's marker.
        if (ldomNode* item = itemWhoseMarkerLeads(node)) {
            KsRef<CssStyleRecord> itemStyle = styles_.getStyle(item);
            KsRef<KsFont> itemFont = styles_.getFont(item);
            if (itemStyle && itemFont)
                addListMarker(item, *itemStyle, itemFont, text, flags, lineSpacing);
        }
    }

    const ldomElementProps* props = document_.getElementTypePtr(node->nameId());
    if (props && props->isObject) {
        if (display == CssDisplay::Block && font) {
            auto caption = [&](uint16_t attr) {
                string16 value = node->attrValue(kAnyNamespace, attr);
                if (value.Empty()) return;
                value.Append('\n');
                text.addTextRun(font, value.CStr(), value.Length(), color, background,
                                flags | SRC_OWN_TEXT, lineSpacing, indent, node, 0, 0);
                flags &= ~uint32_t(SRC_ALIGN_MASK);
            };
            caption(attr_suptitle);
            text.addImage(node, flags, lineSpacing, indent);
            contentStarted_ = true;
            flags &= ~uint32_t(SRC_ALIGN_MASK);
            caption(attr_subtitle);
            caption(attr_title);
        } else {
            text.addImage(node, flags, lineSpacing, indent);
            contentStarted_ = true;
        }
        flags &= ~uint32_t(SRC_ALIGN_MASK);
    } else if (display == CssDisplay::RunIn) {
        flags |= SRC_RUN_IN;
        for (int i = 0; i < node->childCount(); ++i)
            layoutContent(node->childAt(i), text, flags, indent, lineSpacing, depth + 1);
        if (font) {
            // Two no-break spaces keep the run-in heading apart from the text it leads into.
            static const unit16 kSeparator[] = {0x00A0, 0x00A0};
            text.addTextRun(font, kSeparator, 2, color, background,
                            (flags & ~uint32_t(SRC_ALIGN_MASK)) | SRC_RUN_IN | SRC_OWN_TEXT,
                            lineSpacing, indent, node, 0, 0);
        }
        flags &= ~uint32_t(SRC_RUN_IN);
    } else {
        for (int i = 0; i < node->childCount(); ++i)
            layoutContent(node->childAt(i), text, flags, indent, lineSpacing, depth + 1);
    }

    if (node->nameId() == el_br) {
        // A new paragraph starts after a line break.
        baseFlags = (baseFlags & ~uint32_t(SRC_ALIGN_MASK)) | AlignBits(style->textAlign);
        if (!(baseFlags & SRC_ALIGN_MASK)) baseFlags |= SRC_ALIGN_LEFT;
    } else {
        baseFlags &= ~uint32_t(SRC_ALIGN_MASK);
    }
}
