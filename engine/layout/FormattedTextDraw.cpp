// Drawing of a formatted text: backgrounds, selection and bookmark highlights, words.
#include <algorithm>

#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomNode.h"
#include "engine/layout/FormattedText.h"

namespace {

// Passed to DrawTextRun as its default character.
constexpr unit16 kDefaultChar = u'?';
// Top bytes OR-ed into a 24-bit colour: one for the ends of wave segments, one for the comment and
// correction fills.
constexpr uint32_t kHalfTransparent = 0x80000000;
constexpr uint32_t kFillTransparency = 0xA0000000;

// The current search hit: the selection colour at three quarters of its brightness, so that it
// stands out among the other hits on a day page and a night page alike.
uint32_t CurrentHitColor(uint32_t selection) {
    // Scales each of the three low 8-bit channels by three quarters and drops the top byte:
    // 0xC0C0C0 gives 0x909090.
    uint32_t color = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        color |= ((((selection >> shift) & 0xFF) * 3 / 4) & 0xFF) << shift;
    return color;
}

// The part of a marked range on a line, in the coordinates of the formatted text: the start and
// end points are at the tops of their lines.
bool MarkOnLine(const ldomMarkedRange& mark, const FormattedLine& line, int& left, int& right) {
    // A line covers [top, bottom). A mark that starts on an earlier line begins at the line's
    // left, and one that ends on a later line stops at its right. The results are in text
    // coordinates, so callers add x.
    const int top = line.y, bottom = line.y + line.height;
    if (mark.end.y < top || mark.start.y >= bottom) return false;
    left = mark.start.y >= top ? mark.start.x : line.x;
    right = mark.end.y < bottom ? mark.end.x : line.x + line.width;
    return left < right;
}

KsImageSourceRef ImageOf(const SourceLine& item, int width, int height) {
    // Tries the item's own image, then the node's image from its document, then a dummy image of
    // the word's size.
    if (item.image) return item.image;
    if (item.node && !item.node->isNull() && item.node->getDocument()) {
        KsImageSourceRef image = item.node->getDocument()->getNodeImageSource(item.node);
        if (image) return image;
    }
    return CreateDummyImageSource(item.node, width, height);
}

}  // namespace

void FormattedText::Draw(KsDrawBuf* buffer, int x, int y, const ldomMarkedRangeList* selectionMarks,
                         const ldomMarkedRangeList* bookmarkMarks) const {
    // A null buffer draws nothing.
    if (!buffer) return;
    KsRect clip;
    buffer->GetClipRect(&clip);
    for (const FormattedLine& line : lines_) {
        const int top = y + line.y;
        // Lines wholly outside the clip rectangle are skipped. drawLine gets the text origin and
        // adds the line's offsets itself.
        if (top >= clip.bottom || top + line.height <= clip.top) continue;
        drawLine(*buffer, line, x, y, selectionMarks, bookmarkMarks);
    }
}

void FormattedText::drawLine(KsDrawBuf& buffer, const FormattedLine& line, int x, int y,
                             const ldomMarkedRangeList* selectionMarks,
                             const ldomMarkedRangeList* bookmarkMarks) const {
    const int top = y + line.y;
    const int bottom = top + line.height;
    const int lineLeft = x + line.x;

    // Backgrounds: neighbouring words of the same background colour as one rectangle.
    for (size_t k = 0; k < line.words.size();) {
        const uint32_t color = sources_[line.words[k].srcIndex].bgColor;
        size_t last = k;
        while (last + 1 < line.words.size() &&
               sources_[line.words[last + 1].srcIndex].bgColor == color)
            ++last;
        // Runs without a colour, and every run when book colours are off, are skipped but still
        // advance k past the group.
        if (color != kNoColor && highlight_.bookColours) {
            const FormattedWord& first = line.words[k];
            const FormattedWord& end = line.words[last];
            buffer.FillRect(lineLeft + first.x, top, lineLeft + end.x + end.width, bottom, color);
        }
        k = last + 1;
    }

    int left = 0, right = 0;
    // Painting order: backgrounds, reader highlights, selections, comment and correction marks,
    // then words. Each later layer is drawn over the earlier ones.
    if (bookmarkMarks) {
        for (const ldomMarkedRange& mark : *bookmarkMarks)
            if ((mark.flags & MARK_HIGHLIGHT) && MarkOnLine(mark, line, left, right))
                buffer.FillRect(x + left, top, x + right, bottom,
                                highlight_.highlightColours[(mark.flags >> MARK_COLOUR_SHIFT) & 3]);
    }
    if (selectionMarks) {
        for (const ldomMarkedRange& mark : *selectionMarks)
            if (MarkOnLine(mark, line, left, right))
                buffer.FillRect(x + left, top, x + right, bottom,
                                (mark.flags & MARK_CURRENT_HIT) ? CurrentHitColor(highlight_.selectionColor)
                                                                : highlight_.selectionColor);
    }
    // Mode 0 draws no comment or correction marks, while reader highlights and selections above
    // are still drawn.
    if (bookmarkMarks && highlight_.mode != 0) {
        const bool gray = buffer.GetBitsPerPixel() <= 8;
        for (const ldomMarkedRange& mark : *bookmarkMarks) {
            const bool comment = (mark.flags & MARK_COMMENT) != 0;
            // A mark with both flags is drawn as a comment.
            const bool correction = !comment && (mark.flags & MARK_CORRECTION) != 0;
            if ((!comment && !correction) || !MarkOnLine(mark, line, left, right)) continue;
            uint32_t color = comment ? highlight_.commentColor : highlight_.correctionColor;
            if (highlight_.mode == 1) {
                // Buffers of 8 bits per pixel or fewer get fixed grays instead of the configured
                // colours.
                if (gray) color = comment ? 0xCCCCCC : 0xAAAAAA;
                buffer.FillRect(x + left, top, x + right, bottom,
                                (color & 0xFFFFFF) | kFillTransparency);
                continue;
            }
            if (gray) color = 0x000000;
            color &= 0xFFFFFF;
            // Underlines sit three pixels above the line bottom.
            const int row = bottom - 3;
            int step = 0;
            // Works in 4-pixel steps. Comments get 5-pixel dashes on even steps only; a mark 16
            // pixels wide starting at 0 gets dashes at 0-5 and 8-13.
            for (int px = x + left; px < x + right; px += 4, ++step) {
                const int end = std::min(px + 4, x + right);
                if (comment) {
                    if (step % 2 == 0)
                        buffer.FillRect(px, row, std::min(px + 5, x + right), row + 1, color);
                    continue;
                }
                // A wave: segments alternate between the row and the one above, their ends
                // drawn half transparent.
                const int segmentRow = step % 2 == 0 ? row : row - 1;
                buffer.FillRect(px, segmentRow, px + 1, segmentRow + 1, color | kHalfTransparent);
                buffer.FillRect(px + 1, segmentRow, end - 1, segmentRow + 1, color);
                // Skipped for a 1-pixel segment, whose single pixel was already drawn as the
                // half-transparent start.
                if (end - 1 > px)
                    buffer.FillRect(end - 1, segmentRow, end, segmentRow + 1,
                                    color | kHalfTransparent);
            }
        }
    }

    const int baseline = top + line.baseline;
    for (size_t k = 0; k < line.words.size(); ++k) {
        const FormattedWord& word = line.words[k];
        const SourceLine& item = sources_[word.srcIndex];
        const int wordX = lineLeft + word.x;
        if (word.isImage()) {
            // The image height sits in the word's offset. Drawing from baseline + shift - height
            // puts the image bottom on the baseline.
            const int height = word.offset;
            buffer.Draw(ImageOf(item, word.width, height), wordX, baseline + word.y - height,
                        word.width, height, KsDither::Yes);
            continue;
        }
        // Words of items without a font or text, and empty words, draw nothing.
        if (!item.font || !item.text || word.length == 0) continue;
        // The buffer colours are restored after each word, so an item's colours do not carry over
        // to the next word.
        const uint32_t oldText = buffer.GetTextColor();
        const uint32_t oldBackground = buffer.GetBackgroundColor();
        if (highlight_.bookColours) {
            if (item.color != kNoColor) buffer.SetTextColor(item.color);
            if (item.bgColor != kNoColor) buffer.SetBackgroundColor(item.bgColor);
        }
        // Only the line's last word can end with a drawn hyphen.
        const bool hyphen = k + 1 == line.words.size() && (word.flags & WORD_ADD_HYPHEN);
        // Subtracting the font's baseline turns the line baseline, shifted by the word's sub or
        // superscript offset, into the top of the text run.
        item.font->DrawTextRun(&buffer, wordX, baseline + word.y - item.font->getBaseline(),
                               item.text + word.offset, word.length, kDefaultChar, nullptr,
                               hyphen ? KsAddHyphen::Yes : KsAddHyphen::No,
                               item.flags & SRC_DECORATION_MASK, item.letterSpacing);
        buffer.SetTextColor(oldText);
        buffer.SetBackgroundColor(oldBackground);
    }
}
