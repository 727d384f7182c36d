#pragma once

#include <cstdint>

#include "engine/layout/ListMarker.h"

struct CssStyleRecord;
class FormattedText;
class KsFont;
template <typename T>
class KsRef;
class ldomDocument;
class ldomDocumentStyles;
class ldomNode;

// Turns the inline content of a final block into the source items of its formatted text, in
// document order: text runs with their fonts, colours and flags, images, list markers, the
// separators of run-in headings, and the paragraph starts that block children and line breaks
// make.
class KsFinalBlockBuilder {
public:
    // `blockWidth` is the width the block is formatted for (percent text indents refer to it).
    KsFinalBlockBuilder(ldomDocument& document, int blockWidth, ListNumberMemo* memo = nullptr);

    // Fills a formatted text with the items of the element's content. `baseFlags` carries the
    // running flags (a paragraph starts at an item with alignment bits; they are cleared once
    // an item took them); `indent` is the first-line margin and `lineSpacing` the line height in
    // sixteenths of the font height for the items added.
    void layoutFinalBlock(ldomNode* node, FormattedText& text, uint32_t& baseFlags, int indent,
                          int lineSpacing, int depth = 0);

    // The alignment flags that start the element's paragraph (text-align, text-align-last).
    uint32_t alignmentFlags(const ldomNode* element) const;

private:
    class LanguageScope;
    // The marker of a list item in front of the text that follows.
    void addListMarker(ldomNode* item, const CssStyleRecord& style, const KsRef<KsFont>& font,
                       FormattedText& text, uint32_t& flags, int lineSpacing);
    // The width of the widest marker (with its tab) among the items of the item's list.
    int widestMarker(const ldomNode* item, CssListStyleType type, KsFont& font,
                     const string16& own);
    // The list item laid out as blocks whose first text `block` is, or null.
    ldomNode* itemWhoseMarkerLeads(const ldomNode* block) const;
    void layoutContent(ldomNode* node, FormattedText& text, uint32_t& baseFlags, int indent,
                       int lineSpacing, int depth);
    void addText(ldomNode* textNode, FormattedText& text, uint32_t& flags, int indent,
                 int lineSpacing);

    ldomDocument& document_;
    ldomDocumentStyles& styles_;
    int blockWidth_;
    ListNumberMemo* memo_;
    int defaultFontPx_;
    uint16_t subtitleId_;
    // The attribute id of lang (and xml:lang), 0 when the document has none.
    uint16_t langId_;
    // Text or an image of the tree has been added (leading blanks are no longer dropped).
    bool contentStarted_ = false;
    // The smallest font (pixels) of the text added: a block set all in large type is a heading.
    int smallestTextPx_ = 0;
};
