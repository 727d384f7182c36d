#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

#include "engine/dom/ldomDocument.h"
#include "engine/layout/FormattedText.h"
#include "engine/layout/ListMarker.h"

// The formatted texts of a document's final blocks, kept by element for drawing, carets and
// search after layout. The cache holds the most recently used blocks only (a book has tens of
// thousands of paragraphs; a page shows a few): a text that was dropped is formatted again from
// the tree, with the same result.
class FormattedTextCache : public ldomLayoutData {
public:
    // The cache of the document, made on first use.
    static FormattedTextCache& of(ldomDocument& document);

    // The formatted text of the element for `width`, or null. The pointer stays valid until
    // kMaxFormattedTexts other blocks have been asked for.
    const FormattedText* get(ldomNode* element, int width);
    // Limits the height of the element's pictures from now on (the layout shrinks a picture so
    // that its caption fits on its page); its text is made again. Cleared with the cache.
    void limitImageHeight(ldomNode* element, int pixels);
    void clear();

    // New options drop the texts made with the old ones (they keep their options).
    void setHighlightOptions(const HighlightOptions& options);
    const HighlightOptions& highlightOptions() const { return highlight_; }
    int size() const { return static_cast<int>(entries_.size()); }

    // Blocks kept at a time.
    static constexpr size_t kMaxFormattedTexts = 256;

private:
    explicit FormattedTextCache(ldomDocument& document) : document_(document) {}

    struct Entry {
        std::unique_ptr<FormattedText> text;
        int width = 0;
        std::list<uint32_t>::iterator use;
    };
    ldomDocument& document_;
    std::unordered_map<uint32_t, Entry> entries_;
    std::list<uint32_t> uses_;  // most recent first
    std::unordered_map<uint32_t, int> imageHeightLimits_;
    HighlightOptions highlight_;
    ListNumberMemo listNumbers_;
};

// The element's formatted text for a content width, from the document's cache: on a miss it is
// made with the document's image scaling, space condensing and highlight settings, filled with
// the element's content and formatted for the width and the document's page height.
const FormattedText* buildFormattedText(ldomNode* element, int width);
