// The reader's highlights: kept as path texts, turned into marks in document coordinates after
// every layout, and drawn with the bookmarks under the text.
#include <algorithm>

#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomPathPosition.h"
#include "engine/layout/FormattedText.h"
#include "engine/view/KsDocView.h"

namespace {

uint32_t MarkFlags(HighlightColour colour) {
    return MARK_HIGHLIGHT | (static_cast<uint32_t>(colour) << MARK_COLOUR_SHIFT);
}

// Places of a quote's first block checked for the rest of the quote before giving up.
constexpr int kMaxQuotePlacesTried = 200;

bool IsHighSurrogate(unit16 c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

// At most `most` units of the text, never half a surrogate pair.
string16 Cut(const string16& text, int most) {
    if (text.Length() <= most) return text;
    if (most > 0 && IsHighSurrogate(text[most - 1])) --most;
    return text.Substr(0, most);
}

string16 CutNote(const string16& note) {
    return Cut(note, kMaxHighlightNoteChars);
}

// The end of a text node (or an element's last child) as a position.
ldomPosition NodeEnd(const ldomPosition& position) {
    return ldomXRange::ofNode(position.getNode()).getEnd();
}

// Up to `count` characters of the position's node before it (true) or after it (false).
string16 ContextOf(const ldomPosition& position, bool before) {
    if (position.isNull()) return string16();
    const ldomPosition nodeStart(position.getNode(), 0);
    const string16 text = before ? ldomXRange(nodeStart, position).getRangeText(0)
                                 : ldomXRange(position, NodeEnd(position)).getRangeText(0);
    if (text.Length() <= kHighlightContextChars) return text;
    if (!before) return Cut(text, kHighlightContextChars);
    int from = text.Length() - kHighlightContextChars;
    if (IsHighSurrogate(text[from - 1])) ++from;
    return text.Substr(from, text.Length() - from);
}

bool EndsWith(const string16& text, const string16& tail) {
    return tail.Length() <= text.Length() &&
           text.Substr(text.Length() - tail.Length(), tail.Length()) == tail;
}

bool StartsWith(const string16& text, const string16& head) {
    return head.Length() <= text.Length() && text.Substr(0, head.Length()) == head;
}

// The text of one block of a quote: the first (true) or last (false) of its lines.
string16 QuoteBlock(const string16& quote, bool first) {
    int from = 0;
    int to = quote.Length();
    for (int i = 0; i < quote.Length(); ++i)
        if (quote[i] == '\n') {
            if (first) {
                to = i;
                break;
            }
            from = i + 1;
        }
    return quote.Substr(from, to - from);
}

// The places of `pattern` in the document's text from `from` on (at most `most`; 0: all).
std::vector<ldomTextSpan> Places(ldomDocument* document, const string16& pattern,
                                 const ldomPosition& from, int most = 0) {
    std::vector<ldomTextSpan> hits;
    if (pattern.Empty()) return hits;
    ldomXRange all = ldomXRange::ofNode(document->getRootNode());
    if (!from.isNull()) all.setStart(from);
    (void)all.findText(pattern, SearchCase::Sensitive, SearchDirection::Forward, hits, most, 0,
                       HeightLimitFrom::RangeStart);
    return hits;
}

// The quote found again by its text and the words around it; null when it is not in the book.
ldomXRange FindByQuote(ldomDocument* document, const TextHighlight& highlight) {
    if (!document || !document->getRootNode() || highlight.quote.Empty()) return ldomXRange();
    const string16 firstBlock = QuoteBlock(highlight.quote, true);
    const std::vector<ldomTextSpan> starts = Places(document, firstBlock, ldomPosition());
    if (starts.empty()) return ldomXRange();
    // A quote over several blocks ends at the first place of its last block after the start,
    // and holds only when the text between is the whole quote.
    const bool oneBlock = highlight.quote == firstBlock;
    const string16 lastBlock = QuoteBlock(highlight.quote, false);
    auto wholeQuote = [&](const ldomTextSpan& start) {
        if (oneBlock) return ldomXRange(start.getStartPosition(), start.getEndPosition());
        const std::vector<ldomTextSpan> ends =
            Places(document, lastBlock, start.getEndPosition(), 1);
        if (ends.empty()) return ldomXRange();
        const ldomXRange range(start.getStartPosition(), ends[0].getEndPosition());
        return range.getRangeText('\n', kMaxHighlightQuoteChars) == highlight.quote ? range
                                                                                 : ldomXRange();
    };
    // The whole quote whose surrounding words match best: both sides, then the words before,
    // then those after, then the first.
    ldomXRange best;
    int bestScore = -1;
    int tried = 0;
    for (const ldomTextSpan& hit : starts) {
        const ldomXRange range = wholeQuote(hit);
        if (range.isNull()) {
            // Every place of a long first block checked against the whole quote would be slow
            // on a book that repeats it thousands of times.
            if (++tried >= kMaxQuotePlacesTried) break;
            continue;
        }
        const int score =
            (EndsWith(ContextOf(range.getStart(), true), highlight.before) ? 2 : 0) +
            (StartsWith(ContextOf(range.getEnd(), false), highlight.after) ? 1 : 0);
        if (score > bestScore) {
            best = range;
            bestScore = score;
        }
        if (score == 3) break;
    }
    return best;
}

}  // namespace

void CleanHighlightTexts(TextHighlight& highlight) {
    for (string16* text : {&highlight.note, &highlight.quote, &highlight.before, &highlight.after})
        for (int i = 0; i < text->Length(); ++i)
            if ((*text)[i] < 0x20 && (*text)[i] != '\n') text->Modify()[i] = ' ';
    highlight.note = CutNote(highlight.note);
    highlight.quote = Cut(highlight.quote, kMaxHighlightQuoteChars);
    highlight.before = Cut(highlight.before, kHighlightContextChars);
    highlight.after = Cut(highlight.after, kHighlightContextChars);
}

HighlightColour HighlightColourOf(int number) {
    return number >= 0 && number < kHighlightColourCount ? static_cast<HighlightColour>(number)
                                                         : HighlightColour::Yellow;
}

ldomXRange KsDocView::highlightRange(const TextHighlight& highlight) {
    if (!doc_) return ldomXRange();
    if (highlight.lost) return ldomXRange();
    const ldomPosition start = ldomPosition::fromString(doc_.get(), highlight.start);
    const ldomPosition end = ldomPosition::fromString(doc_.get(), highlight.end);
    if (start.isNull() || end.isNull() || ComparePositions(start, end) >= 0) return ldomXRange();
    return ldomXRange(start, end, MarkFlags(highlight.colour));
}

void KsDocView::setHighlights(std::vector<TextHighlight> highlights) {
    if (highlights.size() > static_cast<size_t>(kMaxHighlightsPerBook))
        highlights.resize(kMaxHighlightsPerBook);
    for (TextHighlight& highlight : highlights) {
        CleanHighlightTexts(highlight);
        refindHighlight(highlight);
    }
    highlights_ = std::move(highlights);
    // Reading order where the positions hold; those that do not keep their place at the end.
    std::vector<std::pair<ldomXRange, TextHighlight>> placed;
    for (TextHighlight& highlight : highlights_)
        placed.emplace_back(highlightRange(highlight), std::move(highlight));
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        if (a.first.isNull() || b.first.isNull()) return !a.first.isNull() && b.first.isNull();
        return ComparePositions(a.first.getStart(), b.first.getStart()) < 0;
    });
    highlights_.clear();
    for (auto& [range, highlight] : placed) highlights_.push_back(std::move(highlight));
    buildHighlightMarks();
}

bool KsDocView::refindHighlight(TextHighlight& highlight) {
    const ldomXRange held = highlightRange(highlight);
    // Positions hold when they still name the quoted text (or no quote was kept).
    if (held.isValid() && (highlight.quote.Empty() ||
                           held.getRangeText('\n', kMaxHighlightQuoteChars) == highlight.quote)) {
        highlight.lost = false;
        return true;
    }
    const ldomXRange found = FindByQuote(doc_.get(), highlight);
    highlight.lost = found.isNull();
    if (highlight.lost) return false;
    highlight.start = found.getStart().toString();
    highlight.end = found.getEnd().toString();
    return true;
}

uint32_t KsDocView::addHighlight(const ldomXRange& given, HighlightColour colour,
                                 const string16& note) {
    if (!doc_ || !given.isValid() || given.isEmpty()) return 0;
    if (highlights_.size() >= static_cast<size_t>(kMaxHighlightsPerBook)) return 0;
    ldomXRange range = given;
    range.sort();
    uint32_t id = 1;
    for (const TextHighlight& highlight : highlights_) id = std::max(id, highlight.id + 1);
    TextHighlight highlight;
    highlight.id = id;
    highlight.start = range.getStart().toString();
    highlight.end = range.getEnd().toString();
    highlight.colour = colour;
    highlight.note = note;
    highlight.quote = range.getRangeText('\n', kMaxHighlightQuoteChars);
    highlight.before = ContextOf(range.getStart(), true);
    highlight.after = ContextOf(range.getEnd(), false);
    CleanHighlightTexts(highlight);
    // Keeps reading order: before the first highlight that starts later.
    auto place = std::find_if(highlights_.begin(), highlights_.end(), [&](const TextHighlight& h) {
        const ldomXRange other = highlightRange(h);
        return other.isValid() && ComparePositions(range.getStart(), other.getStart()) < 0;
    });
    highlights_.insert(place, std::move(highlight));
    buildHighlightMarks();
    storeHighlights();
    return id;
}

const TextHighlight* KsDocView::findHighlight(uint32_t id) const {
    auto found = std::find_if(highlights_.begin(), highlights_.end(),
                              [id](const TextHighlight& h) { return h.id == id; });
    return found == highlights_.end() ? nullptr : &*found;
}

bool KsDocView::removeHighlight(uint32_t id) {
    const auto removed =
        std::erase_if(highlights_, [id](const TextHighlight& h) { return h.id == id; });
    if (removed == 0) return false;
    buildHighlightMarks();
    storeHighlights();
    return true;
}

bool KsDocView::setHighlightColour(uint32_t id, HighlightColour colour) {
    TextHighlight* highlight = const_cast<TextHighlight*>(findHighlight(id));
    if (!highlight) return false;
    highlight->colour = colour;
    buildHighlightMarks();
    storeHighlights();
    return true;
}

bool KsDocView::setHighlightNote(uint32_t id, const string16& note) {
    TextHighlight* highlight = const_cast<TextHighlight*>(findHighlight(id));
    if (!highlight) return false;
    highlight->note = CutNote(note);
    storeHighlights();
    return true;
}

uint32_t KsDocView::highlightAt(KsPoint point) {
    const ldomPosition position = pointToPosition(point);
    if (position.isNull()) return 0;
    for (const TextHighlight& highlight : highlights_) {
        const ldomXRange range = highlightRange(highlight);
        if (range.isValid() && ComparePositions(range.getStart(), position) <= 0 &&
            ComparePositions(position, range.getEnd()) < 0)
            return highlight.id;
    }
    return 0;
}

bool KsDocView::goToHighlight(uint32_t id) {
    const TextHighlight* highlight = findHighlight(id);
    if (!highlight || !doc_) return false;
    checkRender();
    return goToPosition(ldomPosition::fromString(doc_.get(), highlight->start), Remember::Yes);
}

void KsDocView::restoreHighlights() {
    const TnFileHistRecord* record = doc_ ? findFileRecord() : nullptr;
    setHighlights(record ? record->highlights : std::vector<TextHighlight>());
    // Positions found again by their quotes are kept from now on.
    if (record && record->highlights != highlights_) storeHighlights();
}

void KsDocView::storeHighlights() {
    TnFileHistRecord* record = findFileRecord();
    if (!record && !highlights_.empty()) record = currentFileRecord();
    if (record) record->highlights = highlights_;
}

void KsDocView::buildHighlightMarks() {
    checkRender();
    std::vector<ldomMarkedRange> marks;
    if (doc_ && !highlights_.empty()) {
        ldomXRangeList ranges;
        for (const TextHighlight& highlight : highlights_) {
            const ldomXRange range = highlightRange(highlight);
            if (range.isValid()) ranges.add(range);
        }
        const ldomDocumentGeometry geometry(*doc_, blockFormatter());
        marks = geometry.markedRanges(ranges);
    }
    if (marks == highlightMarks_) return;
    highlightMarks_ = std::move(marks);
    joinPageMarks();
    clearPageImageCache();
}

void KsDocView::joinPageMarks() {
    pageMarks_ = bookmarkMarks_;
    pageMarks_.insert(pageMarks_.end(), highlightMarks_.begin(), highlightMarks_.end());
}
