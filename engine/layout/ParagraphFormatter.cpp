/*
 * Breaks a range of source items (first_ up to end_) into lines of FormattedText. format() copies
 * the items' units into parallel buffers (text, flags, source item, offset in item) and measures
 * every unit's start and end x along one unbroken line. It then alternates findBreak, which picks
 * where a line ends, with buildLine, which cuts the range into words, computes the line's height
 * and aligns it through alignLine. Each built line takes text_.height_ as its y and advances it.
 * Paragraphs of up to kSharedBufferUnits units reuse one static buffer set, larger ones the
 * formatter's own local_.
 */
#include "engine/layout/ParagraphFormatter.h"

#include <algorithm>
#include <limits>

#include "engine/core/StringConvert.h"
#include "engine/graphics/CharFlags.h"
#include "engine/layout/HyphMethod.h"
#include "engine/layout/ImageScaling.h"
#include "engine/layout/WordBounds.h"

namespace {

// Paragraphs up to this many units reuse one set of buffers instead of allocating their own.
constexpr int kSharedBufferUnits = 8191;
// Characters measured in one call.
constexpr int kMeasureRunUnits = 4096;
// Letters of a word handed to the hyphenation method.
constexpr int kMaxHyphenatedLetters = 64;
constexpr unit16 kDefaultChar = u'?';

// One static set, reused by every small paragraph and only grown by resize.
ParagraphBuffers& SharedBuffers() {
    static ParagraphBuffers buffers;
    return buffers;
}

// An image counts as one unit and a text item as its length; the sum saturates at INT_MAX.
int CountUnits(const FormattedText& text, int first, int end) {
    int64_t units = 0;
    for (int i = first; i < end; ++i) {
        const SourceLine& item = text.GetSource(i);
        units += item.isImage() ? 1 : item.length;
    }
    return int(std::min<int64_t>(units, std::numeric_limits<int>::max()));
}

// Clamps into T's range. Example: Saturate<int16_t>(40000) is 32767.
template <typename T>
T Saturate(int64_t value) {
    return T(
        std::clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// A soft hyphen counts too, since a hyphen drawn at a line's end can hang.
bool IsHangingPunctuation(unit16 ch) {
    return ch == u'!' || ch == u',' || ch == u'.' || ch == u':' || ch == u';' || ch == kSoftHyphen;
}

// The code point at i (a surrogate pair read whole from its first unit).
uint32_t CodePointAt(const std::vector<unit16>& text, int i, int count) {
    // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate is
    // returned as it is.
    const unit16 u = text[size_t(i)];
    if (IsHighSurrogate(u) && i + 1 < count && IsLowSurrogate(text[size_t(i + 1)]))
        return 0x10000 + ((uint32_t(u) - 0xD800) << 10) + (uint32_t(text[size_t(i + 1)]) - 0xDC00);
    if (IsLowSurrogate(u) && i > 0 && IsHighSurrogate(text[size_t(i - 1)]))
        return CodePointAt(text, i - 1, count);
    return u;
}

// The vertical room a word takes around the line's baseline.
struct WordMetrics {
    int above = 0;
    int below = 0;
};

}  // namespace

// measureFlags only ever holds one measured run, so its size is fixed at kMeasureRunUnits.
void ParagraphBuffers::resize(size_t count) {
    text.resize(count);
    flags.resize(count);
    source.resize(count);
    offset.resize(count);
    starts.resize(count);
    ends.resize(count);
    measureFlags.resize(size_t(kMeasureRunUnits));
}

// The buffer set is chosen once here from the unit count, which format() then computes again.
ParagraphFormatter::ParagraphFormatter(FormattedText& text, int first, int end,
                                       ParagraphPiece piece)
    : text_(text),
      first_(first),
      end_(end),
      piece_(piece),
      buf_(CountUnits(text, first, end) <= kSharedBufferUnits ? SharedBuffers() : local_) {}

void ParagraphFormatter::format() {
    // A range without units builds no line.
    count_ = CountUnits(text_, first_, end_);
    if (count_ <= 0) return;
    // Room for a little more than the paragraph, as the buffers grow in steps.
    buf_.resize(size_t(count_) + 16);
    copyText();
    // lineAlignment reads this to left-align preformatted text that holds line feeds.
    hasLineFeed_ = std::find(buf_.text.begin(), buf_.text.begin() + count_, u'\n') !=
                   buf_.text.begin() + count_;
    measure();
    shiftForHangingTab();
    const int available = availableWidth();
    // Only a piece that starts the paragraph uses the first item's margin; a negative margin is a
    // hanging indent.
    const int margin = piece_.startsParagraph ? text_.sources_[size_t(first_)].margin : 0;
    int start = 0;
    bool firstLine = piece_.startsParagraph;
    int hyphenatedInARow = 0;
    while (start < count_) {
        int indent = 0;
        // With a hanging indent of 40 (margin -40), the first line is indented by headShift_ and
        // later lines by 40; a positive margin indents only the first line.
        if (margin < 0) {
            indent = firstLine ? headShift_ : -margin;
        } else if (firstLine) {
            indent = margin;
        }
        const int overhang = leftOverhang(start);
        const LineBreak lineBreak = findBreak(start, indent, overhang, available,
                                              hyphenatedInARow < kMaxHyphenatedLinesInARow);
        hyphenatedInARow = lineBreak.kind == BreakKind::Hyphen ? hyphenatedInARow + 1 : 0;
        const bool lastLine = lineBreak.next >= count_ && piece_.endsParagraph;
        buildLine(start, lineBreak, indent, overhang, firstLine, lastLine);
        // Every break's next lies past start, because the first unit of a line always fits, so the
        // loop ends.
        start = lineBreak.next;
        firstLine = false;
    }
}

void ParagraphFormatter::copyText() {
    int n = 0;
    for (int i = first_; i < end_; ++i) {
        const SourceLine& item = text_.sources_[size_t(i)];
        // An image takes one unit with text 0, an offset of -1 and a break allowed after it.
        if (item.isImage()) {
            buf_.text[size_t(n)] = 0;
            buf_.flags[size_t(n)] = uint8_t(CHAR_IS_IMAGE | CHAR_WRAP_AFTER);
            buf_.source[size_t(n)] = i;
            buf_.offset[size_t(n)] = -1;
            ++n;
            continue;
        }
        // The first unit of the range and of each aligned item starts a run, so measure() never
        // measures across it.
        const bool marked = n == 0 || (item.flags & SRC_ALIGN_MASK);
        for (int k = 0; k < item.length; ++k) {
            buf_.text[size_t(n)] = item.text[k];
            buf_.flags[size_t(n)] = (k == 0 && marked) ? CHAR_RUN_START : 0;
            buf_.source[size_t(n)] = i;
            buf_.offset[size_t(n)] = k;
            ++n;
        }
    }
    // A range that opens with an image marks it as a run start too.
    if (n > 0 && buf_.offset[0] == -1) buf_.flags[0] |= CHAR_RUN_START;
}

// An image is scaled as inline when the paragraph has more than one unit, otherwise as a block,
// and its unit spans its scaled width.
void ParagraphFormatter::measureImage(int i, int32_t& total) {
    const SourceLine& item = itemAt(i);
    int width = item.width, height = item.height;
    ScaleImage(width, height, text_.width_, text_.pageHeight_, text_.imageScaling_,
               count_ > 1 ? ImagePlacement::Inline : ImagePlacement::Block);
    LimitImageHeight(width, height, text_.imageHeightLimit_);
    buf_.starts[size_t(i)] = total;
    total += width;
    buf_.ends[size_t(i)] = total;
}

// x positions run on over the whole range. Text is measured in runs of one font and letter
// spacing, each at most kMeasureRunUnits long, which end at run starts and images.
void ParagraphFormatter::measure() {
    int32_t total = 0;
    int i = 0;
    while (i < count_) {
        if (buf_.flags[size_t(i)] & CHAR_IS_IMAGE) {
            measureImage(i, total);
            ++i;
            continue;
        }
        const SourceLine& item = itemAt(i);
        KsFont* font = item.font.Get();
        int j = i + 1;
        while (j < count_ && j - i < kMeasureRunUnits &&
               !(buf_.flags[size_t(j)] & CHAR_RUN_START) &&
               !(buf_.flags[size_t(j)] & CHAR_IS_IMAGE) && itemAt(j).font.Get() == font &&
               itemAt(j).letterSpacing == item.letterSpacing)
            ++j;
        // A pair cut by the run length stays whole in the next run.
        if (j < count_ && j - i > 1 && IsLowSurrogate(buf_.text[size_t(j)]) &&
            IsHighSurrogate(buf_.text[size_t(j - 1)]))
            --j;
        const int len = j - i;
        uint8_t* flags = buf_.measureFlags.data();
        int32_t* ends = buf_.ends.data() + i;
        if (font && !font->isNull()) {
            // Every character gets its width, however long the run (32-bit widths, no limit).
            font->measureRun(buf_.text.data() + i, len, ends, flags, total, kDefaultChar,
                             item.letterSpacing);
        } else {
            // Without a usable font every unit gets zero width, and its flags come from the
            // character alone.
            std::fill_n(ends, len, total);
            for (int k = 0; k < len; ++k)
                flags[k] = MeasureFlagsOf(buf_.text[size_t(i + k)]);
        }
        // Starts follow the previous unit's end, except after a soft hyphen: its own end keeps its
        // width, but the next unit starts where it starts.
        int32_t running = total;
        for (int k = i; k < j; ++k) {
            buf_.flags[size_t(k)] |= flags[k - i];
            buf_.starts[size_t(k)] = running;
            // A soft hyphen takes room only where a line ends at it.
            if (buf_.text[size_t(k)] != kSoftHyphen) running = buf_.ends[size_t(k)];
        }
        // The slanted last glyph of an italic item reaches beyond its advance.
        if (font && font->getItalic() &&
            (j == count_ || buf_.source[size_t(j)] != buf_.source[size_t(j - 1)])) {
            const int overhang = italicOverhang(j - 1);
            if (overhang > 0) {
                buf_.ends[size_t(j - 1)] += overhang;
                if (buf_.text[size_t(j - 1)] != kSoftHyphen) running += overhang;
            }
        }
        total = running;
        i = j;
    }
}

// Example: margin -40, a tab ending at 25 and 10 wide give delta 15, grow 10 and headShift_ 5. The
// text after the tab ends up at 5 + 35 = 40. Only the first tab from source text counts.
void ParagraphFormatter::shiftForHangingTab() {
    if (!piece_.startsParagraph) return;
    const int margin = text_.sources_[size_t(first_)].margin;
    if (margin >= 0) return;
    for (int t = 0; t < count_; ++t) {
        if (buf_.text[size_t(t)] != u'\t' || buf_.offset[size_t(t)] < 0) continue;
        // The text after the tab starts at the hanging indent, as the later lines do. The head
        // (a list marker) ends there too, right-aligned: the tab grows to at most twice its
        // width and the rest of the room goes before the head.
        const int32_t delta = -margin - buf_.ends[size_t(t)];
        if (delta <= 0) return;
        hangingTab_ = t;
        const int32_t grow = std::min<int32_t>(delta, widthOf(t));
        headShift_ = delta - grow;
        buf_.ends[size_t(t)] += grow;
        for (int k = t + 1; k < count_; ++k) {
            buf_.starts[size_t(k)] += grow;
            buf_.ends[size_t(k)] += grow;
        }
        return;
    }
}

// With floating punctuation, the widest hanging-punctuation width among the items is kept free at
// the right; the result is at least 1.
int ParagraphFormatter::availableWidth() const {
    int available = text_.width_;
    if (GetFloatingPunctuation()) {
        int hanging = 0;
        for (int i = first_; i < end_; ++i) {
            const SourceLine& item = text_.sources_[size_t(i)];
            if (!item.isImage() && item.font)
                hanging = std::max(hanging, item.font->getHangingPunctWidth());
        }
        available -= hanging;
    }
    return std::max(available, 1);
}

// The part of a space's width it may give up. Example: a percent of 70 and a width of 10 give 3,
// capped at three quarters of the font size.
int ParagraphFormatter::condensableRoom(int i) const {
    const int percent = text_.minSpaceWidthPercent_;
    if (percent >= 100) return 0;
    const SourceLine& item = itemAt(i);
    const int room = int(int64_t(widthOf(i)) * (100 - percent) / 100);
    const int limit = item.font ? item.font->getSize() * 3 / 4 : room;
    return std::clamp(room, 0, std::max(limit, 0));
}

// Ink past the glyph's advance: blackBoxX + originX - width, never negative.
int ParagraphFormatter::italicOverhang(int i) const {
    const SourceLine& item = itemAt(i);
    if (item.isImage() || !item.font || !item.font->getItalic()) return 0;
    KsGlyphInfo info;
    if (!item.font->getGlyphInfo(CodePointAt(buf_.text, i, count_), &info, kDefaultChar)) return 0;
    return std::max(info.blackBoxX + info.originX - info.width, 0);
}

// Ink left of the glyph's origin (-originX) for an italic first unit, never negative.
int ParagraphFormatter::leftOverhang(int i) const {
    if (i >= count_) return 0;
    const SourceLine& item = itemAt(i);
    if (item.isImage() || !item.font || !item.font->getItalic()) return 0;
    KsGlyphInfo info;
    if (!item.font->getGlyphInfo(CodePointAt(buf_.text, i, count_), &info, kDefaultChar)) return 0;
    return std::max(-info.originX, 0);
}

int ParagraphFormatter::hyphenWidth(int i) const {
    const SourceLine& item = itemAt(i);
    return (!item.isImage() && item.font) ? item.font->getHyphenWidth() : 0;
}

// Scans from start while units fit, remembering the last normal, if-needed, hyphen and fitting
// positions. Widths are measured from the line's first unit plus indent, and the width the spaces
// seen so far may give up lets the line run that far past limit.
ParagraphFormatter::LineBreak ParagraphFormatter::findBreak(int start, int indent,
                                                            int leftOverhangWidth, int available,
                                                            bool hyphenAllowed) {
    const int32_t base = buf_.starts[size_t(start)];
    const int64_t limit = int64_t(available) - leftOverhangWidth;
    int normal = -1, ifNeeded = -1, hyphen = -1, lastFit = -1;
    int forced = -1;
    int64_t condensable = 0;
    const bool condense = text_.minSpaceWidthPercent_ < 100;
    for (int j = start; j < count_; ++j) {
        const uint8_t flags = buf_.flags[size_t(j)];
        // A line-end unit (not an image) forces the break, and the line stops before it.
        if ((flags & CHAR_IS_EOL) && !(flags & CHAR_IS_IMAGE)) {
            forced = j;
            break;
        }
        const int64_t width = int64_t(buf_.ends[size_t(j)]) - base + indent;
        // The unit at start is taken even when too wide, so a line holds at least one unit.
        if (j > start && width > limit + condensable) break;
        lastFit = j;
        // The paragraph's last unit is always a normal break.
        if ((flags & CHAR_WRAP_AFTER) || j == count_ - 1) {
            normal = j;
        } else if (flags & CHAR_WRAP_AFTER_IF_NEEDED) {
            ifNeeded = j;
        } else if ((flags & CHAR_HYPH_WRAP_AFTER) && j > start + 1 &&
                   width + hyphenWidth(j) <= limit + condensable) {
            hyphen = j;
        }
        // A run of spaces adds its room once, at its last space before a non-space.
        if (condense && (flags & CHAR_IS_SPACE) && j != count_ - 1 &&
            !(buf_.flags[size_t(j + 1)] & CHAR_IS_SPACE))
            condensable += condensableRoom(j);
    }

    LineBreak result;
    if (forced >= 0) {
        result.kind = BreakKind::Forced;
        result.end = forced - 1;
        result.next = forced + 1;
        // A carriage return and line feed end one line.
        if (buf_.text[size_t(forced)] == u'\r' && forced + 1 < count_ &&
            buf_.text[size_t(forced + 1)] == u'\n')
            ++result.next;
        return result;
    }

    // Room left on the line when it ends at j; -1 leaves all of it.
    auto unusedAfter = [&](int j) -> int64_t {
        return j < 0 ? int64_t(available)
                     : int64_t(available) - (int64_t(buf_.ends[size_t(j)]) - base + indent);
    };
    int chosen = normal;
    // The if-needed break is taken only when the normal one leaves over 3% unused. Example: with
    // 600 available, 20 left over (2000 > 1800) takes it.
    if (ifNeeded > normal && unusedAfter(normal) * 100 > int64_t(available) * 3) chosen = ifNeeded;
    // With hyphenation off, a found hyphen point is dropped unless no other break exists.
    if (!hyphenAllowed && chosen >= 0) hyphen = -1;
    // The hyphenation method is asked only when the normal break leaves over 5% unused and is not
    // the paragraph's end. The room is clamped to 16 bits for its widths.
    if ((hyphenAllowed || chosen < 0) && chosen != count_ - 1 &&
        unusedAfter(normal) * 100 > int64_t(available) * 5 && lastFit >= 0) {
        const int found =
            hyphenationBreak(start, lastFit, chosen, indent,
                             int(std::clamp<int64_t>(limit + condensable, 0, 0xFFFF)));
        hyphen = std::max(hyphen, found);
    }

    // The furthest of the hyphen and chosen breaks wins. With neither, the line is cut after its
    // last fitting unit.
    int breakAt = std::max(hyphen, chosen);
    result.kind = hyphen > chosen ? BreakKind::Hyphen : BreakKind::Normal;
    if (breakAt < 0) {
        breakAt = lastFit;
        result.kind = BreakKind::Cut;
    }
    // A surrogate pair is never split between lines.
    if (breakAt + 1 < count_ && IsHighSurrogate(buf_.text[size_t(breakAt)]) &&
        IsLowSurrogate(buf_.text[size_t(breakAt + 1)]))
        ++breakAt;
    result.end = breakAt;
    result.next = breakAt + 1;
    // Spaces after a break belong to the line that ends there (not drawn, not counted), so the
    // next line does not start with them.
    if (result.kind != BreakKind::Hyphen && !(itemAt(breakAt).flags & SRC_PREFORMATTED)) {
        while (result.next < count_ && buf_.text[size_t(result.next)] == u' ' &&
               !(itemAt(result.next).flags & SRC_PREFORMATTED))
            ++result.next;
        result.end = result.next - 1;
    }
    return result;
}

// Finds the word around lastFit within a window, lets the method mark its break points, then
// returns the furthest mark whose part of the word, with the hyphen, fits room, or -1.
int ParagraphFormatter::hyphenationBreak(int start, int lastFit, int chosen, int indent, int room) {
    const SourceLine& item = itemAt(lastFit);
    if (item.isImage() || !item.font || !(item.flags & SRC_HYPHENATE)) return -1;
    const unit16* text = buf_.text.data();
    // The word is looked for within the line and a word's length past the last character that
    // fits: a paragraph without letters, or of one endless word, must not be scanned to its ends
    // for every line.
    const int windowEnd = std::min(count_, lastFit + kMaxHyphenatedLetters + 1);
    const unit16* window = text + start;
    const int windowLength = windowEnd - start;
    WordBounds word = GetWordBounds(window, windowLength, lastFit - start);
    if (word.end - word.start < 4) word = GetWordBounds(window, windowLength, word.end - 1);
    word.start += start;
    word.end += start;
    // The word must start before lastFit, reach the chosen break and have at least
    // kMinHyphenatedWordLetters units; only its first kMaxHyphenatedLetters units are passed on.
    if (!(word.start < lastFit && word.end >= chosen &&
          word.end - word.start >= kMinHyphenatedWordLetters))
        return -1;
    const int length = std::min(word.end - word.start, kMaxHyphenatedLetters);
    const int32_t wordStart = buf_.starts[size_t(word.start)];
    uint16_t widths[kMaxHyphenatedLetters];
    // Widths are measured from the word's start and saturated to 16 bits.
    for (int k = 0; k < length; ++k)
        widths[k] = Saturate<uint16_t>(int64_t(buf_.ends[size_t(word.start + k)]) - wordStart);
    const int hyphen = item.font->getHyphenWidth();
    const int64_t before = int64_t(wordStart) - buf_.starts[size_t(start)] + indent;
    // The word gets the room left after what precedes it on the line.
    const uint16_t roomForWord = Saturate<uint16_t>(int64_t(room) - before);
    HyphMethod& method = item.hyph ? *item.hyph : CurrentHyphMethod();
    if (!method.hyphenate(text + word.start, length, widths, buf_.flags.data() + word.start,
                          Saturate<uint16_t>(hyphen), roomForWord))
        return -1;
    // Whatever the method marks, a break leaves a few letters on each side.
    const int firstBreak = word.start + kMinLettersBeforeHyphen - 1;
    const int lastBreak = word.start + length - 1 - kMinLettersAfterHyphen;
    for (int k = std::min(lastBreak, word.start + length - 1); k >= firstBreak; --k) {
        // A point must also lie past start + 1, so the line keeps more than its first two units.
        if (!(buf_.flags[size_t(k)] & CHAR_HYPH_WRAP_AFTER) || k <= start + 1) continue;
        if (before + widths[k - word.start] + hyphen <= room) return k;
    }
    return -1;
}

// The last line takes the last-line alignment stored from bit 16 unless it is also the first, and
// a justified last line falls back to left. Hanging punctuation applies only to justified or
// right-aligned lines.
int ParagraphFormatter::lineAlignment(bool firstLine, bool lastLine, bool& hangPunctuation) const {
    const uint32_t flags = text_.sources_[size_t(first_)].flags;
    uint32_t alignment = flags & SRC_ALIGN_MASK;
    const uint32_t lastAlignment = (flags & SRC_LAST_LINE_MASK) >> 16;
    if (lastLine && !firstLine && lastAlignment) {
        alignment = lastAlignment;
    } else if (lastLine && alignment == SRC_ALIGN_JUSTIFY) {
        alignment = SRC_ALIGN_LEFT;
    }
    // Inherit and unknown values become left.
    if (alignment == SRC_ALIGN_INHERIT || alignment > SRC_ALIGN_JUSTIFY) alignment = SRC_ALIGN_LEFT;
    if ((flags & SRC_PREFORMATTED) && hasLineFeed_) alignment = SRC_ALIGN_LEFT;
    hangPunctuation = GetFloatingPunctuation() &&
                      (alignment == SRC_ALIGN_JUSTIFY || alignment == SRC_ALIGN_RIGHT);
    return int(alignment);
}

// Cuts start..end into words: at each change of item, after each run of spaces and after tabs. It
// sets each word's x, width, flags and vertical shift, sizes the line from the tallest parts, then
// aligns it.
void ParagraphFormatter::buildLine(int start, const LineBreak& lineBreak, int indent,
                                   int leftOverhangWidth, bool firstLine, bool lastLine) {
    FormattedLine line;
    line.y = text_.height_;
    line.x = Saturate<int16_t>(int64_t(leftOverhangWidth) + indent);
    bool hang = false;
    const int alignment = lineAlignment(firstLine, lastLine, hang);
    const int end = lineBreak.end;

    // The last character that shows: trailing spaces are not counted (an image stops the skip).
    int lastVisible = end;
    // Walking back from end stops at the first non-space or image.
    while (lastVisible >= start && (buf_.flags[size_t(lastVisible)] & CHAR_IS_SPACE) &&
           !(buf_.flags[size_t(lastVisible)] & CHAR_IS_IMAGE))
        --lastVisible;

    int above = 0, below = 0;
    auto addMetrics = [&](const WordMetrics& m) {
        above = std::max(above, m.above);
        below = std::max(below, m.below);
    };
    // lineSpacing is in sixteenths, 0 meaning 16. Example: font height 20, baseline 16, spacing 24
    // give height 30, half leading 5, 21 above and 9 below.
    auto textMetrics = [&](const SourceLine& item, int shift) {
        WordMetrics m;
        if (!item.font) return m;
        const int fontHeight = item.font->getHeight();
        const int spacing = item.lineSpacing ? item.lineSpacing : 16;
        const int height = fontHeight * spacing / 16;
        const int halfLeading = (height - fontHeight) / 2;
        m.above = item.font->getBaseline() + halfLeading - shift;
        m.below = height - item.font->getBaseline() - halfLeading + shift;
        return m;
    };

    const int32_t lineStart = buf_.starts[size_t(std::min(start, count_ - 1))];
    int32_t shiftX = 0;  // images narrowed to the line move the words after them
    int hungWidth = 0;   // the hyphen or mark that hangs past the aligned edge
    int wordStart = start;
    for (int i = start; i <= end; ++i) {
        // A word ends where the item changes, at the last space of a run or at a tab.
        const bool itemChanges = i == end || buf_.source[size_t(i + 1)] != buf_.source[size_t(i)];
        const bool afterSpace = i < lastVisible && (buf_.flags[size_t(i)] & CHAR_IS_SPACE) &&
                                !(buf_.flags[size_t(i + 1)] & CHAR_IS_SPACE);
        // The text after a tab is drawn where measuring put it (a hanging indent moves it).
        const bool afterTab = i < lastVisible && buf_.text[size_t(i)] == u'\t';
        if (!itemChanges && !afterSpace && !afterTab) continue;
        const int wordEnd = i;
        // Only trailing spaces (of this or other items) follow the last word.
        const bool lastWord = i >= lastVisible;
        const SourceLine& item = itemAt(wordStart);
        FormattedWord word;
        word.srcIndex = item.index;
        // x is relative to the line's first unit, shifted by the difference that narrowed images
        // made.
        word.x = Saturate<int16_t>(int64_t(buf_.starts[size_t(wordStart)]) - lineStart + shiftX);
        if (item.isImage()) {
            int width = item.width, height = item.height;
            // An image is scaled again to the width left after line.x. Example: measured 300 and
            // scaled to 250 moves the words after it 50 left.
            ScaleImage(width, height, text_.width_ - line.x, text_.pageHeight_, text_.imageScaling_,
                       count_ > 1 ? ImagePlacement::Inline : ImagePlacement::Block);
            LimitImageHeight(width, height, text_.imageHeightLimit_);
            shiftX += width - widthOf(wordStart);
            word.width = Saturate<uint16_t>(width);
            word.minWidth = word.width;
            word.offset = Saturate<uint16_t>(height);
            word.length = 1;
            word.flags = WORD_IS_IMAGE | WORD_CAN_BREAK_AFTER;
            // An image sits entirely above the baseline.
            addMetrics({height, 0});
        } else {
            const int visibleEnd =
                lastWord ? std::max(std::min(lastVisible, wordEnd), wordStart - 1) : wordEnd;
            int64_t width = visibleEnd >= wordStart ? int64_t(buf_.ends[size_t(visibleEnd)]) -
                                                          buf_.starts[size_t(wordStart)]
                                                    : 0;
            uint8_t flags = 0;
            // Measuring gave the overhang of the last glyph of an item; a line may also end
            // inside an item.
            if (lastWord && visibleEnd >= wordStart && visibleEnd + 1 < count_ &&
                buf_.source[size_t(visibleEnd + 1)] == buf_.source[size_t(visibleEnd)])
                width += italicOverhang(visibleEnd);
            // Only the word ending at the break gets the hyphen's width.
            if (lastWord && lineBreak.kind == BreakKind::Hyphen && wordEnd == end) {
                width += hyphenWidth(wordEnd);
                flags |= WORD_ADD_HYPHEN;
            }
            int64_t minWidth = width;
            const uint8_t lastFlags = buf_.flags[size_t(wordEnd)];
            // The gap after a list marker keeps its width when the line is justified.
            if ((lastFlags & CHAR_IS_SPACE) && wordEnd != hangingTab_) {
                const unit16* t = buf_.text.data();
                const bool endsWithTwoNbsp = wordEnd - wordStart >= 1 &&
                                             t[wordEnd] == kNoBreakSpace &&
                                             t[wordEnd - 1] == kNoBreakSpace;
                const bool beforeTwoNbsp = wordEnd + 2 < count_ &&
                                           t[wordEnd + 1] == kNoBreakSpace &&
                                           t[wordEnd + 2] == kNoBreakSpace;
                if (!endsWithTwoNbsp && !beforeTwoNbsp) {
                    flags |= WORD_STRETCHABLE_SPACE;
                    // Only words before the last may shrink, by their space's condensable room.
                    if (!lastWord) minWidth = width - condensableRoom(wordEnd);
                }
            }
            if (lastFlags & (CHAR_WRAP_AFTER | CHAR_WRAP_AFTER_IF_NEEDED))
                flags |= WORD_CAN_BREAK_AFTER;
            // Marked only when the word starts at offset 0 of its item.
            if ((item.flags & SRC_MARK_FIRST_WORD) && buf_.offset[size_t(wordStart)] == 0)
                flags |= WORD_MARKED;
            // The hanging hyphen or mark is taken out of the word's width, so alignment ignores
            // it, and the word may no longer shrink.
            if (lastWord && hang && visibleEnd >= wordStart) {
                width += item.font ? item.font->getVisualAlignmentWidth() : 0;
                if (flags & WORD_ADD_HYPHEN) {
                    hungWidth = hyphenWidth(wordEnd);
                } else if (IsHangingPunctuation(buf_.text[size_t(visibleEnd)])) {
                    hungWidth = widthOf(visibleEnd);
                }
                width -= hungWidth;
                width = std::max<int64_t>(width, 0);
                minWidth = width;
            }
            word.width = Saturate<uint16_t>(width);
            word.minWidth = Saturate<uint16_t>(std::clamp<int64_t>(minWidth, 0, width));
            word.flags = flags;
            word.offset = Saturate<uint16_t>(buf_.offset[size_t(wordStart)]);
            // The last word is drawn without its trailing spaces.
            word.length = Saturate<uint16_t>(
                (lastWord ? std::max(visibleEnd, wordStart - 1) : wordEnd) - wordStart + 1);
            int shift = 0;
            if (item.font) {
                // Subscript goes down a third of the font height and superscript up half of it,
                // clamped to the int8 range.
                if (item.flags & SRC_VALIGN_SUB) shift = item.font->getHeight() / 3;
                if (item.flags & SRC_VALIGN_SUPER) shift = -(item.font->getHeight() / 2);
            }
            shift = std::clamp(shift, -128, 127);
            word.y = int8_t(shift);
            // A raised or lowered word (a note reference, an index) takes the room it would
            // take on the baseline: it does not make its line taller, so lines keep one spacing.
            addMetrics(textMetrics(item, 0));
        }
        line.words.push_back(word);
        wordStart = i + 1;
        if (lastWord) break;
    }

    // A line without words (an empty line of preformatted text) is as high as its font.
    if (line.words.empty()) {
        const int at = std::clamp(start, 0, count_ - 1);
        const SourceLine& item =
            itemAt(lineBreak.kind == BreakKind::Forced && end + 1 < count_ ? end + 1 : at);
        if (item.isImage()) {
            addMetrics({item.height, 0});
        } else {
            addMetrics(textMetrics(item, 0));
        }
    }
    line.baseline = Saturate<uint16_t>(above);
    // The height is the highest part above the baseline plus the deepest part below it.
    line.height = Saturate<uint16_t>(int64_t(above) + below);
    if (!line.words.empty()) {
        const FormattedWord& last = line.words.back();
        line.width = Saturate<uint16_t>(int64_t(last.x) + last.width);
    }
    // Hanging marks go into the room kept free at the right (availableWidth): the aligned edge
    // stays that far in, so what hangs ends inside the text area, never past the page margin.
    int alignWidth = text_.width_;
    // With hanging, the aligned edge sits at most at availableWidth and at least the hung width in
    // from width_.
    if (hang) alignWidth = std::max(std::min(availableWidth(), text_.width_ - hungWidth), 1);
    alignLine(line, alignment, alignWidth);
    text_.height_ += line.height;
    text_.lines_.push_back(std::move(line));
}

// An overflowing line (x plus width past width_) has its stretchable spaces narrowed; any other
// line is centred, right-aligned or justified.
void ParagraphFormatter::alignLine(FormattedLine& line, int alignment, int alignWidth) const {
    const int width = text_.width_;
    std::vector<FormattedWord>& words = line.words;
    if (words.empty()) return;
    const size_t lastIndex = words.size() - 1;
    int64_t lineWidth = line.width;
    if (line.x + lineWidth > width) {
        // Narrow the spaces, each in proportion to what it may give up.
        int64_t sum = 0;
        for (size_t k = 0; k < lastIndex; ++k)
            if (words[k].flags & WORD_STRETCHABLE_SPACE) sum += words[k].width - words[k].minWidth;
        const int64_t excess = std::min<int64_t>(line.x + lineWidth - width, sum);
        // With nothing to give up, the line keeps its width past the edge.
        if (sum <= 0 || excess <= 0) return;
        int64_t weight = 0, taken = 0;
        for (size_t k = 0; k < words.size(); ++k) {
            words[k].x = Saturate<int16_t>(words[k].x - taken);
            if (k == lastIndex || !(words[k].flags & WORD_STRETCHABLE_SPACE)) continue;
            weight += words[k].width - words[k].minWidth;
            // Rounding is carried forward: the shares add up to the excess exactly.
            const int64_t share = excess * weight / sum - taken;
            words[k].width = Saturate<uint16_t>(words[k].width - share);
            taken += share;
        }
        line.width = Saturate<uint16_t>(lineWidth - taken);
        return;
    }
    switch (alignment) {
        case SRC_ALIGN_CENTER:
            // Centring uses the full width_, not alignWidth.
            line.x = Saturate<int16_t>((width - lineWidth) / 2);
            break;
        case SRC_ALIGN_RIGHT:
            line.x = Saturate<int16_t>(std::max<int64_t>(alignWidth - lineWidth, 0));
            break;
        case SRC_ALIGN_JUSTIFY: {
            int64_t count = 0;
            for (size_t k = 0; k < lastIndex; ++k)
                if (words[k].flags & WORD_STRETCHABLE_SPACE) ++count;
            // A line of one word or of text without spaces (Chinese, Japanese) has nowhere to
            // spread the room: it stays left-aligned.
            const int64_t extra = alignWidth - line.x - lineWidth;
            if (count == 0 || extra <= 0) break;
            int64_t given = 0, seen = 0;
            for (size_t k = 0; k < words.size(); ++k) {
                words[k].x = Saturate<int16_t>(words[k].x + given);
                if (k == lastIndex || !(words[k].flags & WORD_STRETCHABLE_SPACE)) continue;
                // The remainder goes one pixel each to the first spaces. Example: extra 10 over 3
                // spaces gives 4, 3, 3.
                const int64_t share = extra / count + (seen < extra % count ? 1 : 0);
                ++seen;
                words[k].width = Saturate<uint16_t>(words[k].width + share);
                given += share;
            }
            line.width = Saturate<uint16_t>(lineWidth + extra);
            break;
        }
        default:
            break;
    }
}
