// The formatter with a font whose every character is 10 pixels wide and 20 high, so that line
// breaks and positions can be computed by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Limits.h"
#include "engine/core/StringConvert.h"
#include "engine/layout/FormattedText.h"
#include "engine/layout/FormattedTextBlockText.h"
#include "engine/layout/FormattedTextDump.h"
#include "engine/layout/HyphMethod.h"
#include "engine/layout/ImageScaling.h"
#include "tests/support/FixedWidthTestFont.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks FormattedText's line breaking, justification, space condensing, hanging punctuation,
// splitting of long runs, saturation of narrow fields, image sizing and block-text export against
// values worked out by hand. It uses FixedWidthTestFont, where each character has the same
// advance, 10 by 20 pixels as Fixed builds it by default. Add wraps addTextRun with the text
// copied into the item, LineTexts reads every line back as UTF-8, and ExpectConsistent checks line
// positions, total height and word ranges. The fixture clears floating punctuation and hyphenation
// before each test, and tests that turn floating punctuation on switch it off again right after
// Format. ImageScaling.Table calls ScaleImage directly, without any text.
KsRef<KsFont> Fixed(int advance = 10, int height = 20) {
    return KsRef<KsFont>(new FixedWidthTestFont(advance, height));
}

void Add(FormattedText& text, const KsRef<KsFont>& font, const std::u16string& units,
         uint32_t flags, int margin = 0, int lineSpacing = 16) {
    // The text is black with no background, SRC_OWN_TEXT is always added to the caller's flags,
    // and the trailing arguments are nullptr, 0, 0, as in AddText.
    text.addTextRun(font, units.data(), int(units.size()), 0, kNoColor, flags | SRC_OWN_TEXT,
                    lineSpacing, margin, nullptr, 0, 0);
}

std::vector<std::string> LineTexts(const FormattedText& text) {
    std::vector<std::string> lines;
    for (int i = 0; i < text.GetLineCount(); ++i)
        lines.push_back(U8(FormattedLineText(text, i)));
    return lines;
}

// Every line lies below the previous one, the heights add up, words point into their items.
void ExpectConsistent(const FormattedText& text) {
    int y = 0;
    for (int i = 0; i < text.GetLineCount(); ++i) {
        const FormattedLine& line = text.GetLine(i);
        // Lines must touch without gaps: with 20-pixel lines the expected y values run 0, 20, 40
        // and so on.
        EXPECT_EQ(line.y, y) << "line " << i;
        y += line.height;
        for (const FormattedWord& word : line.words) {
            // ASSERT stops this test at the first bad index, before GetSource is asked for an item
            // that does not exist.
            ASSERT_LT(int(word.srcIndex), text.GetSourceCount());
            const SourceLine& item = text.GetSource(int(word.srcIndex));
            // Image words have no character range, so only text words are checked against the
            // item's length.
            if (!word.isImage()) {
                EXPECT_LE(word.offset + word.length, int(item.length));
            }
        }
    }
    EXPECT_EQ(text.GetHeight(), y);
}

// The formatter's process-wide settings as the engine starts: no floating punctuation, no
// hyphenation (other tests may have changed them).
class FormattedTextFixed : public ::testing::Test {
protected:
    void SetUp() override {
        SetFloatingPunctuation(false);
        SetCurrentHyphMethod(nullptr);
    }
};

TEST_F(FormattedTextFixed, NegativeAndZeroWidthsCountAsOne) {
    for (int width : {-50, 0, 1}) {
        FormattedText text(width);
        Add(text, Fixed(), u"abc de", SRC_ALIGN_JUSTIFY);
        // Widths of -50, 0 and 1 all behave as 1. Every letter gets its own 20-pixel line, giving
        // five lines and a height of 100.
        EXPECT_EQ(text.Format(width, 100), 5 * 20);
        EXPECT_EQ(text.GetWidth(), 1);
        // One character a line (the space stays with the word before it).
        EXPECT_EQ(LineTexts(text), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
        ExpectConsistent(text);
    }
}

TEST_F(FormattedTextFixed, CutWordAtTheLastCharacterThatFits) {
    FormattedText text(35);
    Add(text, Fixed(), u"abcdefghij", SRC_ALIGN_LEFT);
    // At 35 pixels three 10-pixel characters fit (30), and a fourth would reach 40. The
    // unbreakable word is therefore cut after every third letter.
    text.Format(35, 100);
    EXPECT_EQ(LineTexts(text), (std::vector<std::string>{"abc", "def", "ghi", "j"}));
}

TEST_F(FormattedTextFixed, JustifiedLinesWithoutSpacesStayLeft) {
    // One word per line, and text without spaces: nothing to spread the room over.
    FormattedText words(130);
    // Each word is 120 pixels and the pair needs 250, so each line holds one word. A lone word is
    // not stretched to 130: it keeps x 0 and width 120.
    Add(words, Fixed(), u"aaaaaaaaaaaa bbbbbbbbbbbb", SRC_ALIGN_JUSTIFY);
    words.Format(130, 100);
    ASSERT_EQ(words.GetLineCount(), 2);
    EXPECT_EQ(words.GetLine(0).x, 0);
    EXPECT_EQ(words.GetLine(0).width, 120);

    FormattedText cjk(95);
    // Thirty ideographs at 10 pixels in 95 pixels give 9 per line, so the lines hold 9, 9, 9 and 3
    // characters. Each full line stays 90 wide at x 0.
    Add(cjk, Fixed(), std::u16string(30, u'\u4E00'), SRC_ALIGN_JUSTIFY);
    cjk.Format(95, 100);
    ASSERT_EQ(cjk.GetLineCount(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cjk.GetLine(i).x, 0);
        EXPECT_EQ(cjk.GetLine(i).width, 90);
    }
}

TEST_F(FormattedTextFixed, JustifiedLastLineIsLeftUnlessItHasItsOwnAlignment) {
    for (uint32_t last : {0u, uint32_t(SRC_LAST_LINE_RIGHT)}) {
        FormattedText text(100);
        // At 100 percent spaces cannot shrink, so "aaa bbb ccc" (110 pixels) does not fit in 100.
        // The first line is "aaa bbb", 70 pixels, whose one space grows from 10 to 40. That puts
        // "bbb" at x 70, and the right-aligned last line "ccc ddd" at x 30.
        text.setMinSpaceCondensingPercent(100);
        Add(text, Fixed(), u"aaa bbb ccc ddd", SRC_ALIGN_JUSTIFY | last);
        text.Format(100, 100);
        ASSERT_EQ(text.GetLineCount(), 2);
        const FormattedLine& first = text.GetLine(0);
        EXPECT_EQ(first.x, 0);
        EXPECT_EQ(first.width, 100);  // "aaa bbb" + 30 pixels spread over one space
        EXPECT_EQ(first.words[1].x, 70);
        EXPECT_EQ(text.GetLine(1).x, last ? 30 : 0);
    }
}

TEST_F(FormattedTextFixed, SpacesCondenseDownToTheMinimumWidth) {
    // "aa bb cc dd" is 110 pixels; its three inner spaces may give up 5 pixels each at 50 %.
    for (int percent : {50, 100}) {
        FormattedText text(105);
        // At 50 percent each of the three spaces may shrink from 10 to 5 pixels, so the line needs
        // at least 95 pixels and fits in 105. At 100 percent it needs all 110 pixels and wraps.
        text.setMinSpaceCondensingPercent(percent);
        Add(text, Fixed(), u"aa bb cc dd", SRC_ALIGN_JUSTIFY);
        text.Format(105, 100);
        if (percent == 100) {
            EXPECT_EQ(text.GetLineCount(), 2);
            continue;
        }
        ASSERT_EQ(text.GetLineCount(), 1);
        const FormattedLine& line = text.GetLine(0);
        EXPECT_EQ(line.width, 105);
        EXPECT_EQ(line.words[3].x + line.words[3].width, 105);
        // The first word "aa " is 30 pixels wide, and its space may give up 5 of them, giving a
        // minimum width of 25.
        EXPECT_EQ(line.words[0].minWidth, 25);
    }
    FormattedText text(100);
    text.setMinSpaceCondensingPercent(10);  // outside 25-100: ignored
    // The setting rejected above leaves the value this new text started with.
    EXPECT_EQ(text.getMinSpaceCondensingPercent(), 50);
}

TEST_F(FormattedTextFixed, OverflowWithNothingToCondenseKeepsItsWords) {
    // An indent wider than the width: the line overflows and has no space to narrow.
    FormattedText text(100);
    // The fifth argument is the margin. Here it is 500, which puts the first line at x 500, past
    // the 100-pixel width.
    Add(text, Fixed(), u"ab cd", SRC_ALIGN_JUSTIFY, 500);
    text.Format(100, 100);
    ASSERT_GE(text.GetLineCount(), 1);
    EXPECT_EQ(text.GetLine(0).x, 500);
    ExpectConsistent(text);
}

TEST_F(FormattedTextFixed, FloatingPunctuationHangsTheFinalPeriod) {
    SetFloatingPunctuation(true);
    FormattedText text(100);
    Add(text, Fixed(), u"aaa bbb. ccc ddd eee.", SRC_ALIGN_JUSTIFY);
    text.Format(100, 100);
    // The setting is cleared before the assertions, so a failed ASSERT below does not leave it on.
    SetFloatingPunctuation(false);
    ASSERT_GE(text.GetLineCount(), 2);
    const FormattedLine& line = text.GetLine(0);
    EXPECT_EQ(LineTexts(text)[0], "aaa bbb.");
    const FormattedWord& last = line.words.back();
    // The text before the period reaches the edge kept free for hanging marks; the period
    // hangs into that room and ends inside the width.
    const int hanging = Fixed()->getHangingPunctWidth();
    EXPECT_GT(hanging, 0);
    // If the font hangs h pixels of punctuation, the last word's right edge sits at 100 - h.
    EXPECT_EQ(line.x + last.x + last.width, 100 - hanging);
    EXPECT_LE(line.x + last.x + last.width + hanging, 100);
}

TEST_F(FormattedTextFixed, HangingMarksStayInsideTheWidth) {
    // Justified and right-aligned lines ending in a hyphen or a mark: nothing reaches past the
    // text width, whatever hangs.
    for (const uint32_t align : {uint32_t(SRC_ALIGN_JUSTIFY), uint32_t(SRC_ALIGN_RIGHT)}) {
        SetFloatingPunctuation(true);
        FormattedText text(100);
        Add(text, Fixed(), u"aaa bbb, ccc ddd; eee fff. ggg hhh: iii jjj! kkk", align);
        text.Format(100, 100);
        SetFloatingPunctuation(false);
        for (int i = 0; i < text.GetLineCount(); ++i) {
            const FormattedLine& line = text.GetLine(i);
            ASSERT_FALSE(line.words.empty());
            const FormattedWord& last = line.words.back();
            const std::string lineText = LineTexts(text)[size_t(i)];
            // A line ending in the letter h or k gets no allowance. Any other final character gets
            // 10 pixels, one character's width, for a mark or hyphen that may hang.
            const int marks = lineText.back() == 'h' || lineText.back() == 'k' ? 0 : 10;
            EXPECT_LE(line.x + last.x + last.width + marks, 100) << align << " " << lineText;
        }
    }
}

TEST_F(FormattedTextFixed, HangingIndentWithTab) {
    FormattedText text(200);
    // A margin of -40 is a hanging indent. The first line starts at x 0, and every later line
    // starts at 40.
    Add(text, Fixed(), u"1.\tabc def ghi jkl mno pqr", SRC_ALIGN_LEFT, -40);
    text.Format(200, 100);
    ASSERT_GE(text.GetLineCount(), 2);
    const FormattedLine& first = text.GetLine(0);
    EXPECT_EQ(first.x, 0);
    // "1." is 20 pixels, the tab ends at the hanging indent.
    ASSERT_GE(first.words.size(), 2u);
    EXPECT_EQ(first.words[1].x, 40);
    for (int i = 1; i < text.GetLineCount(); ++i)
        EXPECT_EQ(text.GetLine(i).x, 40) << i;
}

TEST_F(FormattedTextFixed, LongRunsAreMeasuredToTheEndAndSplit) {
    // Longer than the old measuring limit (32767) and than a 16-bit length.
    std::u16string long_text;
    for (int i = 0; i < 70000; ++i)
        long_text += (i % 10 == 9) ? u' ' : u'a';
    FormattedText text(300);
    text.setMinSpaceCondensingPercent(100);
    text.addTextRun(Fixed(), long_text.data(), int(long_text.size()), 0, kNoColor,
                    SRC_ALIGN_LEFT | SRC_OWN_TEXT, 16, 0, nullptr, 7, 0);
    // 70000 units exceed the 65535 one item can hold, so the run is split into items of 65535 and
    // 4465 units. The second item continues the offset from 7, the run's offset argument.
    ASSERT_EQ(text.GetSourceCount(), 2);
    EXPECT_EQ(text.GetSource(0).length, 65535);
    EXPECT_EQ(text.GetSource(1).length, 70000 - 65535);
    EXPECT_EQ(text.GetSource(1).offset, 7u + 65535u);
    // Only the first item carries alignment bits, so both items belong to one paragraph.
    EXPECT_EQ(text.GetSource(1).flags & SRC_ALIGN_MASK, 0u);  // one paragraph
    text.Format(300, 100);
    ExpectConsistent(text);
    // 30 characters (three words of ten) a line, to the very end.
    EXPECT_EQ(text.GetLineCount(), 70000 / 30 + 1);
    for (int i = 0; i + 1 < text.GetLineCount(); ++i)
        ASSERT_EQ(text.GetLine(i).width, 290) << i;  // trailing space not counted
}

TEST_F(FormattedTextFixed, TenThousandCharactersGiveTheSameLinesAsShortRuns) {
    std::u16string paragraph;
    while (paragraph.size() < 10000)
        paragraph += u"Alice was beginning to get very tired of sitting by her sister. ";
    paragraph.resize(10000);
    FormattedText whole(600);
    Add(whole, Fixed(), paragraph, SRC_ALIGN_JUSTIFY);
    whole.Format(600, 100);
    FormattedText pieces(600);
    for (size_t at = 0; at < paragraph.size(); at += 50)
        Add(pieces, Fixed(), paragraph.substr(at, 50), at == 0 ? uint32_t(SRC_ALIGN_JUSTIFY) : 0u);
    pieces.Format(600, 100);
    EXPECT_EQ(LineTexts(whole), LineTexts(pieces));
    ASSERT_EQ(whole.GetLineCount(), pieces.GetLineCount());
    for (int i = 0; i < whole.GetLineCount(); ++i)
        EXPECT_EQ(whole.GetLine(i).width, pieces.GetLine(i).width) << i;
}

TEST_F(FormattedTextFixed, ParagraphsBeyondTheBufferLimitGoOnInPieces) {
    // Two more 60000-unit chunks than fit under kMaxFormattedParagraphUnits, so the paragraph is
    // sure to exceed that limit.
    const int items = kMaxFormattedParagraphUnits / 60000 + 2;
    std::u16string chunk;
    while (chunk.size() < 60000)
        chunk += u"abcd ";
    FormattedText text(500);
    for (int i = 0; i < items; ++i)
        Add(text, Fixed(), chunk, i == 0 ? uint32_t(SRC_ALIGN_LEFT) : 0u);
    text.Format(500, 100);
    ExpectConsistent(text);
    size_t letters = 0;
    for (const std::string& line : LineTexts(text))
        for (char c : line)
            letters += c != ' ';
    // "abcd " repeated to 60000 units holds 48000 letters, so letters are counted without spaces.
    // That way the count does not depend on which spaces end up at line ends.
    EXPECT_EQ(letters, size_t(items) * 48000);
}

TEST_F(FormattedTextFixed, FieldsSaturateInsteadOfWrapping) {
    // A 1000-pixel font: superscript shift and line spacing beyond their 8 bits.
    FormattedText text(5000);
    Add(text, Fixed(10, 1000), u"x", SRC_ALIGN_LEFT);
    Add(text, Fixed(10, 1000), u"2", SRC_VALIGN_SUPER, 0, 1000);
    Add(text, Fixed(10, 1000), u"y", SRC_VALIGN_SUB, 40000);
    text.Format(5000, 100);
    // A line spacing of 1000 is stored as 255, and a margin of 40000 is stored as 32767.
    EXPECT_EQ(text.GetSource(1).lineSpacing, 255);
    EXPECT_EQ(text.GetSource(2).margin, 32767);
    ASSERT_EQ(text.GetLineCount(), 1);
    const FormattedLine& line = text.GetLine(0);
    // A superscript shift larger than the field holds stops at -128, and a subscript shift at 127.
    EXPECT_EQ(line.words[1].y, -128);
    EXPECT_EQ(line.words[2].y, 127);
    EXPECT_GT(line.height, 1000);
}

TEST_F(FormattedTextFixed, ImagesOfNoSizeCountAsOnePixel) {
    FormattedText text(100);
    // An object 0 wide and -5 high is stored as 1 by 1. A line holding it is then 1 pixel high,
    // even though Format is given 0.
    text.addInlineObject(0, -5, SRC_ALIGN_LEFT, 16, 0, nullptr, 0);
    EXPECT_EQ(text.GetSource(0).width, 1);
    EXPECT_EQ(text.GetSource(0).height, 1);
    text.Format(100, 0);
    ASSERT_EQ(text.GetLineCount(), 1);
    EXPECT_TRUE(text.GetLine(0).words[0].isImage());
    EXPECT_EQ(text.GetHeight(), 1);
}

TEST_F(FormattedTextFixed, ImagesFollowTheTextsScalingSettings) {
    // A block image twice as wide as the text: halved in integer mode, fitted in free mode.
    for (int mode : {1, 2}) {
        FormattedText text(300);
        // The fifth argument selects the mode, 1 or 2 in this loop. With 700 pixels in 300, mode 1
        // divides by 3 to get 233, since dividing by 2 would still give 350. Mode 2 scales by 428
        // thousandths, giving 299.
        text.setImageScaling(0, 1, 0, 1, mode, 1, 0, 1);
        text.addInlineObject(700, 100, SRC_ALIGN_LEFT, 16, 0, nullptr, 0);
        text.Format(300, 1000);
        ASSERT_EQ(text.GetLineCount(), 1);
        EXPECT_EQ(text.GetLine(0).words[0].width, mode == 1 ? 233 : 299) << mode;
    }
}

TEST_F(FormattedTextFixed, EmptyTextHasNoLines) {
    FormattedText text(100);
    // An empty text formats to height 0 and no lines.
    EXPECT_EQ(text.Format(100, 100), 0);
    EXPECT_EQ(text.GetLineCount(), 0);
    Add(text, Fixed(), u"abc", SRC_ALIGN_LEFT);
    EXPECT_EQ(text.Format(100, 100), 20);
    EXPECT_EQ(text.Format(100, 100), 20);  // formatting again replaces the lines
    EXPECT_EQ(text.GetLineCount(), 1);
}

TEST_F(FormattedTextFixed, PreformattedLineFeedsAndCarriageReturns) {
    FormattedText text(300);
    Add(text, Fixed(), u"one\r\ntwo\n\nfour\n", SRC_ALIGN_JUSTIFY | SRC_PREFORMATTED);
    text.Format(300, 100);
    // "\r\n" counts as one break, and "\n\n" leaves an empty line between "two" and "four". The
    // trailing "\n" opens no fifth line, so the height is 4 times 20, which is 80.
    EXPECT_EQ(LineTexts(text), (std::vector<std::string>{"one", "two", "", "four"}));
    EXPECT_EQ(text.GetHeight(), 80);
}

TEST_F(FormattedTextFixed, BlockTextForPositions) {
    FormattedText text(60);
    Add(text, Fixed(), u"ab cd", SRC_ALIGN_LEFT);
    text.addInlineObject(20, 10, 0, 16, 0, nullptr, 0);
    text.Format(60, 100);
    ldomBlockText block;
    FillBlockText(text, block);
    ASSERT_EQ(block.items.size(), 2u);
    EXPECT_EQ(U8(block.items[0].text), "ab cd");
    EXPECT_TRUE(block.items[1].isImage);
    ASSERT_EQ(block.lines.size(), 2u);
    // "cd" and the image have no space between them, so they move together. Needing 50 + 20 = 70
    // of 60 pixels, they wrap to the second line, where the image starts at x 20.
    ASSERT_EQ(block.lines[0].words.size(), 1u);  // "ab " (the image does not fit after "cd")
    EXPECT_EQ(block.lines[1].y, 20);
    ASSERT_EQ(block.lines[1].words.size(), 2u);
    EXPECT_EQ(block.lines[1].words[0].offset, 3);
    EXPECT_EQ(block.lines[1].words[1].item, 1);
    EXPECT_EQ(block.lines[1].words[1].x, 20);
}

// One row of the table: a label, the image size, the box, mode and scale, where the image is
// placed, and the expected size.
struct ScalingCase {
    const char* what;
    int width, height, maxWidth, maxHeight, mode, scale;
    ImagePlacement placement;
    int expectedWidth, expectedHeight;
};

TEST(ImageScaling, Table) {
    const ScalingCase cases[] = {
        {"zoom in mode 0 keeps the size", 50, 40, 300, 300, 0, 3, ImagePlacement::Block, 50, 40},
        {"integer zoom in x3", 50, 40, 300, 300, 1, 3, ImagePlacement::Block, 150, 120},
        {"integer zoom in x2 when x3 would not leave 20 pixels", 95, 40, 300, 300, 1, 3,
         ImagePlacement::Block, 190, 80},
        {"free zoom in to the box, at most the scale", 50, 40, 300, 300, 2, 3,
         ImagePlacement::Block, 150, 120},
        {"free zoom in stops at the box", 100, 40, 300, 300, 2, 5, ImagePlacement::Block, 300, 120},
        {"a larger image is divided by a whole factor", 700, 200, 300, 300, 1, 1,
         ImagePlacement::Block, 233, 66},
        {"mode 0 shrinks too", 700, 200, 300, 300, 0, 1, ImagePlacement::Block, 233, 66},
        {"an image exactly as wide as the box keeps its size", 300, 100, 300, 300, 0, 1,
         ImagePlacement::Block, 300, 100},
        {"twice as wide is halved", 600, 100, 300, 300, 0, 1, ImagePlacement::Block, 300, 50},
        {"free zoom out fits (thousandths, rounded down)", 700, 200, 300, 300, 2, 1,
         ImagePlacement::Block, 299, 85},
        {"inline settings for inline images", 50, 40, 300, 300, 1, 3, ImagePlacement::Inline, 50,
         40},
        {"sizes below 1 count as 1", 0, -4, 0, 0, 2, 1, ImagePlacement::Block, 1, 1},
    };
    for (const ScalingCase& c : cases) {
        ImageScalingOptions options;
        const ImageScalingMode mode{c.mode, c.scale};
        // Only the block settings are set. The Inline row therefore runs under default inline
        // settings and keeps its 50 by 40.
        options.zoomInBlock = options.zoomOutBlock = mode;
        // ScaleImage changes width and height in place, so copies are passed: 700 by 200 with
        // scale 1 becomes 233 by 66 when divided by 3.
        int width = c.width, height = c.height;
        ScaleImage(width, height, c.maxWidth, c.maxHeight, options, c.placement);
        EXPECT_EQ(width, c.expectedWidth) << c.what;
        EXPECT_EQ(height, c.expectedHeight) << c.what;
    }
}

}  // namespace
