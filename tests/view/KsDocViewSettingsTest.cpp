// The reader's own settings applied to a view: which values are allowed, the inverse (night)
// page, and changes that lay the book out again while the first word of the screen stays on it.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/TnPropContainer.h"
#include "engine/streams/KsMemoryStream.h"
#include "engine/view/DocViewCommands.h"
#include "engine/view/KsDocView.h"
#include "engine/view/ReaderSettingRules.h"
#include "engine/view/ViewSettingsDefaults.h"
#include "engine/view/ViewSettingsKeys.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/PixelGolden.h"
#include "tests/support/TestSupport.h"

namespace {

// Each row gives a key, the text offered and the text the rules return; an empty result means the
// value is refused. Only two faces are offered, so "Comic Sans" fails because it is not in that
// list.
TEST(ReaderSettingRules, BoundsEveryValue) {
    KsString16Collection faces;
    faces.Add(U16("DejaVu Sans"));
    faces.Add(U16("Liberation Serif"));
    const std::vector<int> sizes = DefaultFontSizes();
    struct Case {
        const char* key;
        const char* text;
        const char* bounded;  // "" when refused
    };
    // Bounds the rows show: sizes 18 through 44, even when not in the size list (30); line spacing
    // 70 through 200; margins 0 through 300. Colours take 0x or # hex up to 32 bits and come back
    // as eight hex digits with the top byte cleared. Flags take only 0 or 1 after spaces are
    // trimmed, so " 0 " becomes "0".
    const Case cases[] = {
        {PROP_FONT_COLOR, "0x00D8D8D8", "0x00D8D8D8"},
        {PROP_FONT_COLOR, "#5b4636", "0x005B4636"},
        {PROP_FONT_COLOR, "0xFF123456", "0x00123456"},  // only the colour bytes
        {PROP_BACKGROUND_COLOR, "0x0", "0x00000000"},
        {PROP_BACKGROUND_COLOR, "0x123456789", ""},  // more than 32 bits
        {PROP_BACKGROUND_COLOR, "white", ""},
        {PROP_BACKGROUND_COLOR, "0x12G456", ""},
        {PROP_BACKGROUND_COLOR, "#", ""},
        {PROP_DISPLAY_INVERSE, "1", "1"},
        {PROP_DISPLAY_INVERSE, "0", "0"},
        {PROP_DISPLAY_INVERSE, "2", ""},
        {PROP_DISPLAY_INVERSE, "yes", ""},
        {PROP_HYPHENATION_ENABLED, " 0 ", "0"},
        {PROP_EMBEDDED_STYLES, "-1", ""},
        {PROP_EMBEDDED_FONTS, "", ""},
        {PROP_FONT_FACE, "Liberation Serif", "Liberation Serif"},
        {PROP_FONT_FACE, "Comic Sans", ""},
        {PROP_FONT_FACE, "", ""},
        {PROP_FONT_SIZE, "18", "18"},
        {PROP_FONT_SIZE, "30", "30"},  // the view takes the nearest allowed size
        {PROP_FONT_SIZE, "44", "44"},
        {PROP_FONT_SIZE, "45", ""},
        {PROP_FONT_SIZE, "17", ""},
        {PROP_FONT_SIZE, "99999999999", ""},
        {PROP_INTERLINE_SPACE, "70", "70"},
        {PROP_INTERLINE_SPACE, "200", "200"},
        {PROP_INTERLINE_SPACE, "69", ""},
        {PROP_INTERLINE_SPACE, "201", ""},
        {PROP_INTERLINE_SPACE, "1e3", ""},
        {PROP_PAGE_MARGIN_TOP, "0", "0"},
        {PROP_PAGE_MARGIN_LEFT, "6", "6"},
        {PROP_PAGE_MARGIN_RIGHT, "300", "300"},
        {PROP_PAGE_MARGIN_BOTTOM, "301", ""},
        {PROP_PAGE_MARGIN_BOTTOM, "-5", ""},
        {PROP_PAGE_VIEW_MODE, "1", ""},  // not a reader setting of this kind
        {"no.such.key", "1", ""},
    };
    // The key and the text in the message name the failing row.
    for (const Case& c : cases)
        EXPECT_EQ(U8(BoundReaderSetting(c.key, U16(c.text), faces, sizes)), c.bounded)
            << c.key << "=" << c.text;
}

// Of the reader setting keys, exactly the three colour keys (font, background, inverse) are
// expected to redraw without moving text; every other key must report that it moves text.
TEST(ReaderSettingRules, OnlyColoursLeaveTheTextWhereItIs) {
    for (const char* key : ReaderSettingKeys()) {
        const std::string name = key;
        const bool colour = name == PROP_FONT_COLOR || name == PROP_BACKGROUND_COLOR ||
                            name == PROP_DISPLAY_INVERSE;
        EXPECT_EQ(ReaderSettingMovesText(key), !colour) << key;
    }
    // The count holds the list at 13 keys, so adding a key makes this test fail until the split
    // above is checked for the new key.
    EXPECT_EQ(ReaderSettingKeys().size(), 13u);
}

// Builds an FB2 book with `paragraphs` numbered paragraphs, each long enough to wrap. The page
// count therefore grows with the argument, and each paragraph starts with a distinct first word.
std::string Fb2(int paragraphs) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description>"
        "<title-info><book-title>Comfort</book-title><lang>en</lang></title-info></description>"
        "<body><section><title><p>One</p></title>";
    for (int i = 0; i < paragraphs; ++i)
        text += "<p>Word" + std::to_string(i) +
                " begins a paragraph with words enough to take a few lines of the page.</p>";
    return text + "</section></body></FictionBook>\n";
}

class DocViewSettings : public testing::Test {
protected:
    // Declared before view_, so the fonts are in place when the view is built and are torn down
    // only after it is destroyed.
    ScopedFontManager fonts_{AllShippedFonts()};
    KsRef<KsDocView> view_ = MakeRef<KsDocView>();

    // Loads the bytes from memory, sizes the view and makes sure it shows pages, because the tests
    // count pages and read the current page.
    void open(const std::string& bytes, int width = 600, int height = 800) {
        ASSERT_TRUE(view_->openStream(CreateMemoryStream(
            bytes.data(), static_cast<ks_pos_t>(bytes.size()), MemoryCopy::Copy)));
        view_->Resize(width, height);
        // The mode command is sent only when the view is not already in page mode.
        if (view_->getViewMode() != KsViewMode::Pages) view_->doCommand(DCMD_SWITCH_VIEW_MODE, 0);
    }

    // Writes each pair as text into a new container and passes it to applySettings. The tests read
    // a false result as "nothing changed", which covers both refused values and values equal to
    // the current ones.
    bool apply(const std::vector<std::pair<const char*, const char*>>& values) {
        KsRef<TnPropContainer> changes = CreatePropContainer();
        for (const auto& [key, value] : values)
            changes->writeText(key, value);
        return view_->applySettings(*changes);
    }

    // Reads the view's current reader settings into a new container and returns one value as
    // UTF-8, or "" when the key is absent.
    std::string setting(const char* key) {
        KsRef<TnPropContainer> present = CreatePropContainer();
        view_->getReaderSettings(*present);
        return U8(present->readTextOr(key, ""));
    }

    // Whether the document y of `position` lies on the page the view shows.
    bool onScreen(const ldomPosition& position) {
        int y = 0;
        // A position that cannot be mapped to a y counts as off screen.
        if (!view_->positionToY(position, y)) return false;
        const KsPageRecord& page = view_->getPageList()[view_->currentPageIndex()];
        // The range is half open: a y equal to start plus height belongs to the next page.
        return y >= page.start && y < page.start + page.height;
    }
};

TEST_F(DocViewSettings, MarginsAndLineSpacingChangeThePagesAndKeepTheFirstWord) {
    open(Fb2(200));
    const int pages = view_->pageTotal();
    // With more than 10 pages, the middle page lies well away from both ends, so a new layout
    // moves the word to another page index and the test has something to check.
    ASSERT_GT(pages, 10);
    // For example, 40 pages leads to page 20.
    view_->doCommand(DCMD_TO_PAGE, pages / 2);
    const ldomPosition first = view_->topPosition();
    ASSERT_FALSE(first.isNull());
    ASSERT_TRUE(onScreen(first));

    EXPECT_TRUE(apply({{PROP_PAGE_MARGIN_LEFT, "60"}, {PROP_PAGE_MARGIN_RIGHT, "60"}}));
    EXPECT_EQ(view_->getPageMargins().left, 60);
    EXPECT_EQ(view_->getPageMargins().right, 60);
    const int narrower = view_->pageTotal();
    // Wider margins make shorter lines, so there are more lines and more pages.
    EXPECT_GT(narrower, pages);
    EXPECT_TRUE(onScreen(first)) << "page " << view_->currentPageIndex();

    EXPECT_TRUE(apply({{PROP_INTERLINE_SPACE, "150"}}));
    const int spaced = view_->pageTotal();
    // Line spacing of 150 makes each line taller, so fewer lines fit on a page.
    EXPECT_GT(spaced, narrower);
    EXPECT_TRUE(onScreen(first)) << "page " << view_->currentPageIndex();
    EXPECT_EQ(setting(PROP_INTERLINE_SPACE), "150");

    // And back: the same pages as at first, the same word on screen.
    EXPECT_TRUE(apply({{PROP_INTERLINE_SPACE, "100"},
                       {PROP_PAGE_MARGIN_LEFT, "12"},
                       {PROP_PAGE_MARGIN_RIGHT, "12"}}));
    EXPECT_EQ(view_->pageTotal(), pages);
    EXPECT_TRUE(onScreen(first));
}

TEST_F(DocViewSettings, FaceSizeAndHyphenationApply) {
    open(Fb2(60));
    const int pages = view_->pageTotal();
    EXPECT_TRUE(apply({{PROP_FONT_FACE, "Liberation Serif"}, {PROP_FONT_SIZE, "30"}}));
    EXPECT_EQ(setting(PROP_FONT_FACE), "Liberation Serif");
    // 30 is not in the size list. The nearest size is 29, which is 1 away; 33 is 3 away.
    EXPECT_EQ(setting(PROP_FONT_SIZE), "29");  // the nearest allowed size
    EXPECT_EQ(view_->getFontSize(), 29);
    EXPECT_NE(view_->pageTotal(), pages);
    // The same size asked for again is no change.
    EXPECT_FALSE(apply({{PROP_FONT_SIZE, "30"}}));
    EXPECT_TRUE(view_->isLayoutValid());
    EXPECT_TRUE(apply({{PROP_HYPHENATION_ENABLED, "0"}}));
    // The value is also written through to the view's own settings container, as an integer.
    EXPECT_EQ(view_->getSettings()->readIntOr(PROP_HYPHENATION_ENABLED, -1), 0);
    EXPECT_EQ(setting(PROP_HYPHENATION_ENABLED), "0");
    // The book's own styles and fonts are document flags.
    EXPECT_TRUE(apply({{PROP_EMBEDDED_STYLES, "0"}, {PROP_EMBEDDED_FONTS, "0"}}));
    EXPECT_EQ(setting(PROP_EMBEDDED_STYLES), "0");
    EXPECT_EQ(setting(PROP_EMBEDDED_FONTS), "0");
    EXPECT_EQ(view_->getSettings()->readIntOr(PROP_EMBEDDED_STYLES, -1), 0);
    // This only checks that the book still lays out with its own styles and fonts turned off.
    EXPECT_GT(view_->pageTotal(), 0);
}

TEST_F(DocViewSettings, ValuesNotAllowedAndUnchangedValuesChangeNothing) {
    open(Fb2(30));
    const int pages = view_->pageTotal();
    const std::string face = setting(PROP_FONT_FACE);
    // Every value here is refused: the face is unknown, 5000 is above 200, -1 is below 0, 4 is
    // below 18, "maybe" is not a flag and "0xZZ" is not hex. The whole batch therefore changes
    // nothing.
    EXPECT_FALSE(apply({{PROP_FONT_FACE, "No Such Face"},
                        {PROP_INTERLINE_SPACE, "5000"},
                        {PROP_PAGE_MARGIN_TOP, "-1"},
                        {PROP_FONT_SIZE, "4"},
                        {PROP_DISPLAY_INVERSE, "maybe"},
                        {PROP_FONT_COLOR, "0xZZ"}}));
    EXPECT_EQ(setting(PROP_FONT_FACE), face);
    EXPECT_EQ(view_->pageTotal(), pages);
    EXPECT_TRUE(view_->isLayoutValid());
    // What the view shows already is no change.
    KsRef<TnPropContainer> present = CreatePropContainer();
    view_->getReaderSettings(*present);
    // Every value read back already matches the view, so applying them is no change.
    EXPECT_FALSE(view_->applySettings(*present));
    EXPECT_TRUE(view_->isLayoutValid());
}

TEST_F(DocViewSettings, ColoursRedrawWithoutANewLayout) {
    open(Fb2(30));
    view_->doCommand(DCMD_TO_PAGE, 2);
    const int pages = view_->pageTotal();
    // Both keys are colour keys, so the view must redraw without a new layout and stay on page 2.
    EXPECT_TRUE(apply({{PROP_FONT_COLOR, "0x5B4636"}, {PROP_BACKGROUND_COLOR, "0xF4ECD8"}}));
    EXPECT_TRUE(view_->isLayoutValid());
    EXPECT_EQ(view_->pageTotal(), pages);
    EXPECT_EQ(view_->currentPageIndex(), 2);
    KsPageImageRef image = view_->getScreenImage(0);
    ASSERT_TRUE(image);
    // The bottom-left pixel is taken as page background. Only the low 24 bits are compared, so the
    // top byte does not affect the check.
    EXPECT_EQ(image->buffer().GetPixel(0, view_->getHeight() - 1) & 0xFFFFFF, 0xF4ECD8u);
    EXPECT_EQ(setting(PROP_DISPLAY_INVERSE), "0");
    // The font colour comes back as eight hex digits with the top byte cleared.
    EXPECT_EQ(setting(PROP_FONT_COLOR), "0x005B4636");
}

// Counts the pixels of the image by brightness (the mean of the three colour bytes).
struct Brightness {
    int dark = 0, light = 0, middle = 0;
};
// Sorts each pixel by the mean of its three colour bytes: below 64 is dark, above 192 is light,
// anything else is middle. For example, 0xD8D8D8 gives 216 (light), 0x181818 gives 24 (dark) and
// 0x5B4636 gives (91+70+54)/3 = 71 (middle).
Brightness Count(const KsDrawBuf& buffer) {
    Brightness count;
    for (int y = 0; y < buffer.GetHeight(); ++y)
        for (int x = 0; x < buffer.GetWidth(); ++x) {
            const uint32_t p = buffer.GetPixel(x, y);
            const int mean = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
            (mean < 64 ? count.dark : mean > 192 ? count.light : count.middle)++;
        }
    return count;
}

// The colours are given as day colours, dark text on a light ground. With inverse on, the page
// shows them swapped, so dark pixels must outnumber light ones more than three to one while the
// light text still covers over 100 pixels.
TEST_F(DocViewSettings, AnInversePageIsLightTextOnADarkGround) {
    open(Fb2(30), 300, 200);
    view_->doCommand(DCMD_TO_PAGE, 1);
    EXPECT_TRUE(apply({{PROP_FONT_COLOR, "0x181818"},
                       {PROP_BACKGROUND_COLOR, "0xD8D8D8"},
                       {PROP_DISPLAY_INVERSE, "1"}}));
    EXPECT_TRUE(view_->isInverse());
    // Kept as the day colours, shown swapped.
    EXPECT_EQ(setting(PROP_FONT_COLOR), "0x00181818");
    EXPECT_EQ(setting(PROP_BACKGROUND_COLOR), "0x00D8D8D8");
    // Fixes the clock text so the pixels compared with the golden image do not change from run to
    // run.
    view_->setFixedClockText(U16("12:00"));
    KsPageImageRef image = view_->getScreenImage(0);
    ASSERT_TRUE(image);
    const Brightness count = Count(image->buffer());
    EXPECT_GT(count.dark, count.light * 3);
    EXPECT_GT(count.light, 100);
    EXPECT_TRUE(MatchesPixelGolden(image->buffer(),
                                   SourceDir() + "/tests/view/data/pixels/night-page.png"));
}

TEST_F(DocViewSettings, AnInversePageDrawsNoColourOfTheBook) {
    // The book's black text on a white block would be a white hole in a night page.
    const std::string html =
        "<html><body><p style=\"color: #000000; background-color: #ffffff\">Dark words on a "
        "white block, as a book for light pages has them.</p></body></html>";
    open(html, 300, 200);
    EXPECT_TRUE(apply({{PROP_FONT_COLOR, "0x181818"},
                       {PROP_BACKGROUND_COLOR, "0xD8D8D8"},
                       {PROP_DISPLAY_INVERSE, "1"}}));
    KsPageImageRef image = view_->getScreenImage(0);
    ASSERT_TRUE(image);
    int white = 0, black = 0;
    for (int y = 0; y < image->buffer().GetHeight(); ++y)
        for (int x = 0; x < image->buffer().GetWidth(); ++x) {
            // Only exact matches on the low 24 bits are counted, so near-black and near-white
            // pixels pass.
            const uint32_t p = image->buffer().GetPixel(x, y) & 0xFFFFFF;
            white += p == 0xFFFFFF;
            black += p == 0x000000;
        }
    EXPECT_EQ(white, 0);
    EXPECT_EQ(black, 0);
    EXPECT_GT(Count(image->buffer()).light, 50);
    // By day the book's colours are drawn.
    EXPECT_TRUE(apply({{PROP_DISPLAY_INVERSE, "0"}}));
    image = view_->getScreenImage(0);
    ASSERT_TRUE(image);
    EXPECT_GT(Count(image->buffer()).dark, 50);
}

TEST_F(DocViewSettings, AFileALinkOpensIsLaidOutWithTheReadersSettings) {
    TempDir dir;
    std::string two = "<html><body>";
    for (int i = 0; i < 60; ++i)
        two +=
            "<p>Paragraph " + std::to_string(i) + " of the second file, long enough for lines.</p>";
    ASSERT_TRUE(WriteFileBytes(dir.file("two.html"), two + "</body></html>"));
    ASSERT_TRUE(WriteFileBytes(dir.file("index.html"),
                               "<html><body><p><a href=\"two.html\">two</a></p></body></html>"));
    const std::vector<std::pair<const char*, const char*>> chosen = {
        {PROP_FONT_FACE, "Liberation Serif"}, {PROP_INTERLINE_SPACE, "150"}};

    KsRef<KsDocView> direct = MakeRef<KsDocView>();
    direct->Resize(400, 500);
    // apply works on view_, so the two views are swapped to apply the settings to `direct` and
    // then swapped back.
    std::swap(view_, direct);
    ASSERT_TRUE(apply(chosen));
    std::swap(view_, direct);
    // Neither view goes through open(), so both stay in the mode a new view starts in and their
    // page totals can be compared.
    ASSERT_TRUE(direct->LoadDocument(U16(dir.file("two.html").c_str())));

    view_->Resize(400, 500);
    ASSERT_TRUE(apply(chosen));
    ASSERT_TRUE(view_->LoadDocument(U16(dir.file("index.html").c_str())));
    ASSERT_TRUE(view_->goLink(U16("two.html"), Remember::Yes));
    EXPECT_EQ(setting(PROP_FONT_FACE), "Liberation Serif");
    EXPECT_EQ(view_->pageTotal(), direct->pageTotal());
}

}  // namespace
