// Paragraphs formatted with the shipped fonts, dumped line by line (text, x, width, words and
// their flags) and compared with tests/layout/data/lines/<name>.txt. QUILLET_REBASELINE=1 rewrites
// the files; review the diff before committing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/layout/FormattedText.h"
#include "engine/layout/FormattedTextDump.h"
#include "engine/layout/HyphDictionaries.h"
#include "engine/layout/HyphMethod.h"
#include "tests/layout/FormattedTextTestSupport.h"
#include "tests/support/Golden.h"
#include "tests/support/TestSupport.h"

namespace {

// One golden paragraph: `name` is both the test name and the dump file, `build` adds the items
// into a text of width `width`, and `words` chooses whether each word's fields are dumped.
struct GoldenCase {
    const char* name;
    const char* what;
    int width;
    DumpWords words;
    std::function<void(FormattedText&, TestFonts&)> build;
    // With a language set, the test loads that hyphenation dictionary before formatting and
    // asserts that it was found.
    const char* hyphenation = nullptr;  // a language, or none
    bool floatingPunctuation = false;
};

// Each widths is chosen so that the line breaks in a row show the behaviour named in `what`;
// changing a width or a text changes the golden file.
const GoldenCase kCases[] = {
    {"left", "left-aligned lines keep x 0 and their natural width", 300, DumpWords::Yes,
     [](FormattedText& t, TestFonts& f) { AddText(t, f.serif, kAlice, SRC_ALIGN_LEFT); }},
    {"right", "right-aligned lines end at the width", 300, DumpWords::No,
     [](FormattedText& t, TestFonts& f) { AddText(t, f.serif, kAlice, SRC_ALIGN_RIGHT); }},
    {"center", "centred lines share the room left and right", 300, DumpWords::No,
     [](FormattedText& t, TestFonts& f) { AddText(t, f.serif, kAlice, SRC_ALIGN_CENTER); }},
    {"justify", "justified lines fill the width, the last line stays left", 300, DumpWords::Yes,
     [](FormattedText& t, TestFonts& f) { AddText(t, f.serif, kAlice, SRC_ALIGN_JUSTIFY); }},
    {"justify-last-line-center", "the first item's last-line alignment centres the last line", 300,
     DumpWords::No,
     [](FormattedText& t, TestFonts& f) {
         // The last-line flag is ORed into the first item's flags, because that item's alignment
         // is the one the paragraph uses.
         AddText(t, f.serif, kAlice, SRC_ALIGN_JUSTIFY | SRC_LAST_LINE_CENTER);
     }},
    {"indent", "a first-line indent of 40 pixels", 300, DumpWords::No,
     [](FormattedText& t, TestFonts& f) { AddText(t, f.serif, kAlice, SRC_ALIGN_JUSTIFY, 40); }},
    {"hanging-indent-tab",
     "a hanging indent of 40 with a tab after the marker: the marker moves right to end at the "
     "indent (its tab at most twice as wide), the text after the tab and every later line start "
     "at 40",
     300, DumpWords::Yes,
     [](FormattedText& t, TestFonts& f) {
         // A negative indent makes a hanging indent: the marker before the tab hangs to the left
         // and the following lines start at 40.
         AddText(t, f.serif, "1.\tAlice was beginning to get very tired of sitting by her sister.",
                 SRC_ALIGN_LEFT, -40);
     }},
    {"cut-word", "a word wider than the width is cut at the last character that fits", 120,
     DumpWords::Yes,
     [](FormattedText& t, TestFonts& f) {
         AddText(t, f.serif, "Supercalifragilisticexpialidocious indeed", SRC_ALIGN_JUSTIFY);
     }},
    {"one-word-justify", "a justified line of one word has no space to widen: left-aligned", 200,
     DumpWords::Yes,
     [](FormattedText& t, TestFonts& f) {
         AddText(t, f.serif, "Antidisestablishment antidisestablishmentarianism",
                 SRC_ALIGN_JUSTIFY);
     }},
    {"paragraphs", "three paragraphs: an alignment starts a new one, run-in keeps one going", 300,
     DumpWords::No,
     [](FormattedText& t, TestFonts& f) {
         AddText(t, f.serif, "Chapter one.", SRC_ALIGN_CENTER | SRC_RUN_IN);
         AddText(t, f.serif, "Run in after the heading, all in one paragraph.", SRC_ALIGN_LEFT);
         AddText(t, f.serif, "A new paragraph begins here with an alignment of its own.",
                 SRC_ALIGN_JUSTIFY);
         // Flags 0 bring no alignment, so this item continues the justified paragraph and does not
         // start a new one.
         AddText(t, f.serif, " And its text goes on in a second item.", 0);
     }},
    {"fonts-and-shifts", "mixed fonts, a superscript and a subscript raise the line's height", 300,
     DumpWords::Yes,
     [](FormattedText& t, TestFonts& f) {
         AddText(t, f.serif, "Water is H", SRC_ALIGN_LEFT);
         // The subscript and superscript in the small font shift off the baseline, which makes the
         // line taller than plain serif text would be.
         AddText(t, f.small, "2", SRC_VALIGN_SUB);
         AddText(t, f.serif, "O and E = mc", 0);
         AddText(t, f.small, "2", SRC_VALIGN_SUPER);
         AddText(t, f.italic, " in italics, with a wide line spacing", 0, 0, 24);
     }},
    {"preformatted", "white-space pre: line feeds end lines, an empty line keeps its height", 300,
     DumpWords::No,
     [](FormattedText& t, TestFonts& f) {
         // Preformatted text keeps the four leading spaces and the empty line between the line
         // feeds, and it does not wrap.
         AddText(t, f.mono, "int main() {\n\n    return 0;\n}", SRC_ALIGN_LEFT | SRC_PREFORMATTED);
     }},
    {"soft-hyphens", "soft hyphens break words without a dictionary and draw a hyphen", 150,
     DumpWords::Yes,
     [](FormattedText& t, TestFonts& f) {
         // The U+00AD soft hyphens are the only break points inside these words, because no
         // dictionary is selected for this case.
         AddText(t, f.serif,
                 "in\u00ADcom\u00ADpre\u00ADhen\u00ADsi\u00ADbil\u00ADi\u00ADties of "
                 "ex\u00ADtra\u00ADor\u00ADdi\u00ADnar\u00ADy length",
                 SRC_ALIGN_JUSTIFY);
     }},
    {"hyphenated-english", "English words hyphenated by the en_US dictionary", 220, DumpWords::No,
     [](FormattedText& t, TestFonts& f) {
         AddText(t, f.serif, kAlice, SRC_ALIGN_JUSTIFY | SRC_HYPHENATE);
     },
     "en-US"},
    {"hyphenated-russian", "Russian words hyphenated by the ru_RU dictionary", 220, DumpWords::No,
     [](FormattedText& t, TestFonts& f) {
         AddText(t, f.serif,
                 "\u0410\u043B\u0438\u0441\u0435 \u043D\u0430\u0434\u043E\u0435\u043B\u043E "
                 "\u0441\u0438\u0434\u0435\u0442\u044C \u0441 \u0441\u0435\u0441\u0442\u0440\u043E"
                 "\u0439 \u0431\u0435\u0437 \u0434\u0435\u043B\u0430: \u0440\u0430\u0437\u0432"
                 "\u043B\u0435\u043A\u0430\u0442\u0435\u043B\u044C\u043D\u044B\u0435 "
                 "\u043F\u0440\u0435\u0434\u0441\u0442\u0430\u0432\u043B\u0435\u043D\u0438\u044F "
                 "\u0438 \u043F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u0438\u0440\u043E\u0432"
                 "\u0430\u043D\u0438\u0435 \u043D\u0435 \u0438\u043D\u0442\u0435\u0440\u0435\u0441"
                 "\u043E\u0432\u0430\u043B\u0438 \u0435\u0451 \u043D\u0438\u0441\u043A\u043E\u043B"
                 "\u044C\u043A\u043E.",
                 SRC_ALIGN_JUSTIFY | SRC_HYPHENATE);
     },
     "ru"},
    {"hyphenation-flag-off", "with a dictionary but without the item's hyphenation flag", 220,
     DumpWords::No,
     [](FormattedText& t, TestFonts& f) { AddText(t, f.serif, kAlice, SRC_ALIGN_JUSTIFY); },
     "en-US"},
    {"cjk", "Chinese without spaces breaks anywhere; justified lines stay left-aligned", 200,
     DumpWords::No,
     [](FormattedText& t, TestFonts& f) {
         AddText(t, f.serif,
                 "\u7231\u4E3D\u4E1D\u9760\u7740\u59D0\u59D0\u5750\u5728\u6CB3\u5CB8\u4E0A\uFF0C"
                 "\u4EC0\u4E48\u4E8B\u4E5F\u6CA1\u6709\u505A\uFF0C\u5F00\u59CB\u611F\u5230\u538C"
                 "\u5026\u4E86\u3002",
                 SRC_ALIGN_JUSTIFY);
     }},
    {"inline-images", "images inline sit on the baseline; a large one is shrunk to the line", 300,
     DumpWords::Yes,
     [](FormattedText& t, TestFonts& f) {
         AddText(t, f.serif, "A small picture", SRC_ALIGN_LEFT);
         // The small object fits within the line, while the 900 by 300 one added after it is wider
         // than the 300-pixel width and has to be shrunk.
         t.addInlineObject(20, 30, 0, 16, 0, nullptr, 0);
         AddText(t, f.serif, " sits among the words, and a large one", 0);
         t.addInlineObject(900, 300, 0, 16, 0, nullptr, 0);
         AddText(t, f.serif, " comes after.", 0);
     }},
    {"block-image", "an image alone is a block image, shrunk by a whole factor", 300,
     DumpWords::Yes,
     [](FormattedText& t, TestFonts&) {
         // An object with no text around it forms the whole paragraph, so it is laid out as a
         // block image.
         t.addInlineObject(700, 200, SRC_ALIGN_CENTER, 16, 0, nullptr, 0);
     }},
    {"condense-50", "spaces may shrink to half: one more word stays on the line", 293,
     DumpWords::Yes,
     [](FormattedText& t, TestFonts& f) { AddText(t, f.serif, kAlice, SRC_ALIGN_JUSTIFY); }},
    {"condense-100", "spaces may not shrink", 293, DumpWords::Yes,
     [](FormattedText& t, TestFonts& f) {
         // This must be called before the text is added; the condense-50 case sets nothing, so it
         // relies on the default letting spaces shrink to half.
         t.setMinSpaceCondensingPercent(100);
         AddText(t, f.serif, kAlice, SRC_ALIGN_JUSTIFY);
     }},
    {"floating-punctuation", "with floating punctuation a final period hangs in the margin", 400,
     DumpWords::Yes,
     [](FormattedText& t, TestFonts& f) {
         AddText(t, f.serif,
                 "Alice was beginning to get very tired. Of sitting by her sister on the bank. "
                 "And of having nothing to do, once or twice.",
                 SRC_ALIGN_JUSTIFY);
     },
     nullptr, true},
    {"marked-first-word", "the first word of a marked item carries the mark", 300, DumpWords::Yes,
     [](FormattedText& t, TestFonts& f) {
         AddText(t, f.serif, "See the ", SRC_ALIGN_LEFT);
         AddText(t, f.serif, "footnote link here", SRC_MARK_FIRST_WORD | SRC_UNDERLINE);
     }},
    {"beyond-bmp", "characters beyond U+FFFF are one character each and never split", 40,
     DumpWords::Yes,
     [](FormattedText& t, TestFonts& f) {
         // These are characters beyond the BMP, so each one is stored as a surrogate pair; at
         // width 40 the lines must break between pairs and never inside one.
         AddText(t, f.serif, "\U0001D538\U0001D539\U0001D53B\U0001D53C\U0001D53D\U0001D53E",
                 SRC_ALIGN_LEFT);
     }},
    {"long-paragraph", "10000 characters in one paragraph, formatted with buffers of its own", 600,
     DumpWords::No,
     [](FormattedText& t, TestFonts& f) {
         // A paragraph of 10000 characters tests formatting when the buffers must grow past their
         // first size.
         AddText(t, f.serif, LongParagraph(10000), SRC_ALIGN_JUSTIFY);
     }},
};

class FormattedTextGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(FormattedTextGolden, MatchesDump) {
    const GoldenCase& c = GetParam();
    TestFonts fonts;
    ASSERT_TRUE(fonts.loaded());
    // SelectHyphenation and SetFloatingPunctuation are process-wide, so the case sets them here
    // and restores them after formatting, and the next case starts with no dictionary and no
    // floating punctuation.
    if (c.hyphenation) {
        ASSERT_FALSE(SelectHyphenation(true, string8(c.hyphenation), string8()).Empty());
    }
    SetFloatingPunctuation(c.floatingPunctuation);
    FormattedText text(c.width);
    c.build(text, fonts);
    text.Format(c.width, 600);
    // Turning hyphenation off here keeps the next case from inheriting this dictionary.
    SelectHyphenation(false, string8(), string8());
    SetFloatingPunctuation(false);
    // The dump is compared as text; QUILLET_REBASELINE=1 rewrites the file instead, and the case's
    // `what` is printed when the lines differ.
    EXPECT_TRUE(MatchesGolden(DumpFormattedText(text, c.words),
                              SourceDir() + "/tests/layout/data/lines/" + c.name + ".txt"))
        << c.what;
}

// The test names come from `name`, which is also the golden file's name, so each failure points
// straight to its file.
INSTANTIATE_TEST_SUITE_P(Paragraphs, FormattedTextGolden, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return TestCaseName(p.param.name); });

}  // namespace
