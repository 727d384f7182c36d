// Paragraphs drawn with the shipped fonts and compared with tests/layout/data/pixels/*.png
// (QUILLET_REBASELINE=1 rewrites them; a mismatch leaves NAME-actual.png beside the golden).
#include <gtest/gtest.h>

#include "engine/graphics/KsColorDrawBuf.h"
#include "engine/graphics/KsDrawBufImgSource.h"
#include "engine/graphics/KsGrayDrawBuf.h"
#include "engine/layout/FormattedText.h"
#include "engine/layout/HyphDictionaries.h"
#include "engine/layout/HyphMethod.h"
#include "tests/layout/FormattedTextTestSupport.h"
#include "tests/support/PixelGolden.h"
#include "tests/support/TestSupport.h"

namespace {

// Renders paragraphs through FormattedText into colour or gray draw buffers and compares the
// result pixel by pixel with PNG goldens. Each test takes its fonts from the TestFonts fixture
// member and builds a FormattedText from runs. Drawn then formats it for a width and draws it
// offset by kMargin onto a white buffer, and Golden maps a short name to the PNG path. Hyphenation
// and floating punctuation are process-wide settings, so TearDown resets them after every test.
// Two tests stack two renderings vertically in one buffer so that a single golden covers both
// variants.
constexpr int kMargin = 6;

// The path is built under SourceDir(), so the name "styles" resolves to SourceDir() +
// "/tests/layout/data/pixels/styles.png".
std::string Golden(const char* name) {
    return SourceDir() + "/tests/layout/data/pixels/" + name + ".png";
}

// Formats for `width` and draws on white with a margin.
std::unique_ptr<KsDrawBuf> Drawn(FormattedText& text, int width, int bpp,
                                 const ldomMarkedRangeList* selection = nullptr,
                                 const ldomMarkedRangeList* bookmarks = nullptr) {
    // Format returns the laid-out height, and that height sizes the buffer. With width 260 the
    // buffer is 272 pixels wide and 12 pixels taller than the text, leaving kMargin on every side.
    const int height = text.Format(width, 400);
    std::unique_ptr<KsDrawBuf> buffer;
    // 16 bits per pixel and above give a colour buffer, and anything lower gives a gray one, such
    // as the 4-bit buffer in GrayBufferAndCharactersBeyondTheBmp.
    if (bpp >= 16) {
        buffer = std::make_unique<KsColorDrawBuf>(width + 2 * kMargin, height + 2 * kMargin, bpp);
    } else {
        buffer = std::make_unique<KsGrayDrawBuf>(width + 2 * kMargin, height + 2 * kMargin, bpp);
    }
    // The background and text colour are set explicitly, so the pixels depend only on the text and
    // its runs.
    buffer->Clear(0xFFFFFF);
    buffer->SetTextColor(0x000000);
    text.Draw(buffer.get(), kMargin, kMargin, selection, bookmarks);
    return buffer;
}

class FormattedTextPixels : public ::testing::Test {
protected:
    // These two settings are changed by JustifiedHyphenatedParagraph. Resetting them here keeps
    // them from carrying over into later tests in the same process.
    void TearDown() override {
        SetCurrentHyphMethod(nullptr);
        SetFloatingPunctuation(false);
    }
    TestFonts fonts;
};

TEST_F(FormattedTextPixels, JustifiedHyphenatedParagraph) {
    ASSERT_TRUE(fonts.loaded());
    // The English hyphenation dictionary must be found. An empty result ends the test instead of
    // comparing an unhyphenated paragraph with the golden.
    ASSERT_FALSE(SelectHyphenation(true, string8("en"), string8()).Empty());
    SetFloatingPunctuation(true);
    FormattedText text(260);
    AddText(text, fonts.serif, kAlice, SRC_ALIGN_JUSTIFY | SRC_HYPHENATE, 24);
    EXPECT_TRUE(MatchesPixelGolden(*Drawn(text, 260, 32), Golden("justified-hyphenated")));
}

TEST_F(FormattedTextPixels, StylesColoursAndDecorations) {
    ASSERT_TRUE(fonts.loaded());
    FormattedText text(300);
    AddText(text, fonts.serif, "Plain, ", SRC_ALIGN_LEFT);
    const string16 red = U16("red on yellow");
    // addTextRun is called directly because AddText always draws black with no background. This
    // run gets red text 0xC00000 on a 0xFFF080 background.
    text.addTextRun(fonts.serif, red.CStr(), red.Length(), 0xC00000, 0xFFF080, SRC_OWN_TEXT, 16, 0,
                    nullptr, 0, 0);
    AddText(text, fonts.serif, ", underlined", SRC_UNDERLINE);
    AddText(text, fonts.serif, ", struck", SRC_LINE_THROUGH);
    AddText(text, fonts.serif, ", overlined", SRC_OVERLINE);
    AddText(text, fonts.italic, ", italic", 0);
    AddText(text, fonts.serif, ", E = mc", 0);
    AddText(text, fonts.small, "2", SRC_VALIGN_SUPER);
    AddText(text, fonts.serif, " and H", 0);
    AddText(text, fonts.small, "2", SRC_VALIGN_SUB);
    AddText(text, fonts.serif, "O, spaced", 0);
    const string16 spaced = U16(" letters");
    // This call differs from the AddText calls only in its final argument, 3 instead of 0.
    text.addTextRun(fonts.serif, spaced.CStr(), spaced.Length(), 0x000000, kNoColor, SRC_OWN_TEXT,
                    16, 0, nullptr, 0, 3);
    // The two U+00AD soft hyphens are break points that are invisible unless a line breaks at one
    // of them.
    AddText(text, fonts.mono, " and mono\u00ADspace with a soft hy\u00ADphen at the end.", 0);
    EXPECT_TRUE(MatchesPixelGolden(*Drawn(text, 300, 32), Golden("styles")));
}

TEST_F(FormattedTextPixels, InlineImagesAndHighlights) {
    ASSERT_TRUE(fonts.loaded());
    auto picture = std::make_unique<KsColorDrawBuf>(20, 14, 32);
    picture->Clear(0x3070C0);
    picture->FillRect(3, 3, 17, 11, 0xF0C020);
    // The source draws from picture, which the test keeps alive until it ends: a 20x14 blue block
    // with a yellow inner rectangle.
    KsImageSourceRef image = CreateDrawBufImageSource(picture.get());
    FormattedText text(280);
    AddText(text, fonts.serif, "A picture ", SRC_ALIGN_LEFT);
    text.addImageSource(image, 0, 16, 0);
    AddText(text, fonts.serif, " in the line, a selection and two bookmarks.", 0);
    text.addImageSource(image, 0, 16, 0);
    HighlightOptions highlight;
    // Mode 1 is drawn first and mode 2 second. Both renderings use the same selection and
    // bookmarks, so only the highlight mode differs between the two halves of the golden.
    highlight.mode = 1;
    text.setHighlightOptions(highlight);
    // The text is formatted once here so the second line's y is known when the ranges are built.
    // Drawn formats again at the same width, 280.
    text.Format(280, 400);
    ASSERT_GE(text.GetLineCount(), 2);
    const FormattedLine& second = text.GetLine(1);
    // Each point pairs an x with a line's y, so this selection runs from x 40 to x 90 on the first
    // line.
    const ldomMarkedRangeList selection{
        {{40, 0}, {90, 0}, 0},
    };
    const ldomMarkedRangeList bookmarks{
        {{100, 0}, {30, second.y}, MARK_COMMENT},
        {{60, second.y}, {200, second.y}, MARK_CORRECTION},
    };
    auto filled = Drawn(text, 280, 32, &selection, &bookmarks);
    highlight.mode = 2;
    text.setHighlightOptions(highlight);
    auto underlined = Drawn(text, 280, 32, &selection, &bookmarks);
    // filled sits at the top and underlined directly below it, in a buffer twice the height of one
    // rendering.
    KsColorDrawBuf both(filled->GetWidth(), filled->GetHeight() * 2, 32);
    filled->DrawTo(&both, 0, 0, 0, nullptr);
    underlined->DrawTo(&both, 0, filled->GetHeight(), 0, nullptr);
    EXPECT_TRUE(MatchesPixelGolden(both, Golden("images-highlights")));
}

TEST_F(FormattedTextPixels, GrayBufferAndCharactersBeyondTheBmp) {
    ASSERT_TRUE(fonts.loaded());
    FormattedText text(220);
    // Double-struck letters have glyphs in DejaVu Serif; the emoji has none and is drawn once as
    // the missing-glyph box.
    AddText(text, fonts.serif, "Double-struck \U0001D538\U0001D539\U0001D53B and \U0001F600 once.",
            SRC_ALIGN_CENTER);
    auto colour = Drawn(text, 220, 32);
    // The same text is formatted again at the same width, so both halves hold the same layout and
    // differ only in the 4-bit gray buffer. That buffer is then copied into the 32-bit buffer.
    auto gray = Drawn(text, 220, 4);
    KsColorDrawBuf both(colour->GetWidth(), colour->GetHeight() * 2, 32);
    colour->DrawTo(&both, 0, 0, 0, nullptr);
    gray->DrawTo(&both, 0, colour->GetHeight(), 0, nullptr);
    EXPECT_TRUE(MatchesPixelGolden(both, Golden("gray-and-astral")));
}

}  // namespace
