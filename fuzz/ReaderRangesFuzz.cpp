// Arbitrary HTML through the auto-closing writer, then what the reader does with ranges of its
// text without a layout: word-wise moves from many places (each must move strictly in its
// direction), the links with text, a text search for a pattern taken from the input (every hit
// must match), and the section titles and texts that describe bookmarks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/dom/BuiltinNameTables.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomDocumentWriterFilter.h"
#include "engine/dom/ldomPathPosition.h"
#include "engine/dom/ldomWordMoves.h"
#include "engine/dom/ldomXRange.h"
#include "engine/streams/KsMemoryStream.h"
#include "engine/text/KsHTMLParser.h"
#include "engine/view/BookmarkTexts.h"
#include "engine/view/LinkKeeper.h"

namespace {

// Places tried per document, spread over its nodes (each description walks the tree).
constexpr int kMaxPlaces = 48;

// Runs a move on a copy of the place: a refused move must leave the copy unchanged, and an
// accepted one must land on a text node at an offset from 0 to its length. It must also land
// strictly after the place (direction 1) or strictly before it (direction -1), but that is checked
// only when the place itself is in text.
void CheckMove(bool (*move)(ldomPosition&), const ldomPosition& from, int direction) {
    ldomPosition to = from;
    if (!move(to)) {
        if (to != from) std::abort();
        return;
    }
    ldomNode* node = to.getNode();
    if (!node || !node->isText() || to.getOffset() < 0 || to.getOffset() > node->text().Length())
        std::abort();
    if (ComparePositions(to, from) * direction <= 0 && from.getNode()->isText()) std::abort();
}

// Every visited place must yield bookmark texts, each within its limit plus three units.
void CheckDescriptions(const ldomPosition& place) {
    (void)SectionTitleAt(place);
    string16 title, text;
    if (!BookmarkPosTexts(place, title, text)) std::abort();
    if (title.Length() > kBookmarkTitleTextLimit + 3 || text.Length() > kBookmarkPosTextLimit + 3)
        std::abort();
}

}  // namespace

// The first byte picks case and direction and later the shortening limit, the second byte the
// pattern length, then the pattern bytes follow, and the rest is HTML.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const SearchCase searchCase = data[0] & 1 ? SearchCase::Sensitive : SearchCase::Insensitive;
    const SearchDirection direction =
        data[0] & 2 ? SearchDirection::Backward : SearchDirection::Forward;
    // Length 0 to 7, cut to what remains after the two header bytes: with size 5 and data[1] = 7
    // the pattern takes 3 bytes and the HTML is empty.
    size_t patternLength = data[1] % 8;
    if (patternLength > size - 2) patternLength = size - 2;
    string16 pattern;
    for (size_t i = 0; i < patternLength; ++i)
        pattern.Append(static_cast<unit16>(data[2 + i]));
    const size_t textStart = 2 + patternLength;

    auto document = std::make_unique<ldomDocument>();
    loadBuiltinNameTables(*document);
    KsRef<KsStream> stream = CreateMemoryStream(
        data + textStart, static_cast<ks_pos_t>(size - textStart), MemoryCopy::Wrap);
    {
        ldomDocumentWriterFilter writer(document.get(), WriterHeaderOnly::No, kHtmlAutoCloseRules);
        KsHTMLParser parser(stream, &writer);
        // Input the format check refuses still reaches finish(), which leaves an empty or partial
        // tree to check.
        if (parser.CheckFormat()) parser.Parse();
        writer.finish();
    }
    ldomNode* root = document->getRootNode();
    // No root means nothing to walk.
    if (!root) return 0;

    const ldomXRange whole = ldomXRange::ofNode(root);
    ldomXRangeList links;
    LinkKeeper keeper(links);
    whole.forEach(keeper);
    // Each kept link must be valid, start inside a link element, and share its start with no
    // earlier one.
    for (size_t i = 0; i < links.length(); ++i) {
        if (!links[i].isValid() || !EnclosingLink(links[i].getStart().getNode())) std::abort();
        for (size_t j = 0; j < i; ++j)
            if (links[j].getStart() == links[i].getStart()) std::abort();
    }

    std::vector<ldomTextSpan> hits;
    (void)whole.findText(pattern, searchCase, direction, hits, 64, 0, HeightLimitFrom::FirstHit);
    string16 needle = pattern;
    // Lowered once here so each hit lowered the same way compares equal.
    if (searchCase == SearchCase::Insensitive) needle.ToLower();
    for (const ldomTextSpan& hit : hits) {
        string16 found = hit.getText();
        if (searchCase == SearchCase::Insensitive) found.ToLower();
        if (found != needle) std::abort();
    }

    // Count the nodes, then visit a spread of them.
    int count = 0;
    for (ldomPathPosition cursor{ldomPosition(root)}; cursor.nextNode();)
        ++count;
    // With 100 nodes, step is 100/48 + 1 = 3, so nodes 0, 3, …, 99 give 34 places; with no nodes,
    // step is 1 and the loop below does nothing.
    const int step = count / kMaxPlaces + 1;
    int index = 0;
    for (ldomPathPosition cursor{ldomPosition(root)}; cursor.nextNode(); ++index) {
        if (index % step != 0) continue;
        ldomNode* node = cursor.getNode();
        // For an element, offsets count children rather than characters.
        const int length = node->isText() ? node->text().Length() : node->childCount();
        for (int offset : {0, length / 2, length}) {
            const ldomPosition place(node, offset);
            CheckMove(nextVisibleWordStart, place, 1);
            CheckMove(nextVisibleWordEnd, place, 1);
            CheckMove(prevVisibleWordStart, place, -1);
            CheckMove(prevVisibleWordEnd, place, -1);
        }
        CheckDescriptions(ldomPosition(node, 0));
    }
    (void)ShortenBookmarkText(pattern, static_cast<int>(data[0] >> 2));
    return 0;
}
