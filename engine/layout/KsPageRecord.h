#pragma once

#include <cstdint>
#include <vector>

// A piece of a footnote shown at the bottom of a page: a band of the document (start and height
// in document pixels) that is drawn below the page's text.
struct KsFootnoteFragment {
    int32_t start = 0;
    int32_t height = 0;
    bool operator==(const KsFootnoteFragment&) const = default;
};

enum class KsPageType : uint8_t {
    Text = 0,
    // The book's cover, drawn as a picture in front of the text pages.
    Cover = 1,
};

// One page: the band of the document from start to start + height (document pixels) and the
// footnote fragments placed under it. Heights are 32 bits, like the lines they are made of.
struct KsPageRecord {
    int32_t start = 0;
    int index = 0;
    int32_t height = 0;
    KsPageType type = KsPageType::Text;
    std::vector<KsFootnoteFragment> footnotes;

    int32_t end() const { return start + height; }
    // Height of the footnotes under the text, without the separator.
    int32_t footnoteHeight() const;
};
