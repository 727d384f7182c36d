// Screens of the reader view drawn with the shipped fonts, compared with pixel goldens in
// tests/view/data/pixels (QUILLET_REBASELINE=1 rewrites them; a mismatch writes NAME-actual.png
// beside the golden). Each case is the image the window would show for that place.
#include <gtest/gtest.h>

#include <string>

#include "engine/streams/KsMemoryStream.h"
#include "engine/view/DocViewCommands.h"
#include "engine/view/KsDocView.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/PixelGolden.h"
#include "tests/support/TestSupport.h"

namespace {

// What is done on the screen once it is shown, before it is drawn: nothing, a selection of `text`,
// or a search for it.
enum class Then { Nothing, Select, Find };

struct ScreenCase {
    const char* what;
    // A bare file name is looked up in tests/view/data; a name with a '/' is taken from the source
    // root.
    const char* fixture;  // tests/view/data/..., or tests/... from the source root
    int width, height;
    KsViewMode mode;
    int page;   // page mode: the page shown; scroll mode: the document y
    Then then;  // selects or searches `text` on that screen
    const char* text;
    const char* golden;  // in tests/view/data/pixels
};

// The shipped fonts are installed for each case, so the glyphs drawn, and with them the goldens,
// do not depend on the fonts of the machine.
class ViewScreens : public testing::TestWithParam<ScreenCase> {
protected:
    ScopedFontManager fonts_{AllShippedFonts()};
};

TEST_P(ViewScreens, MatchTheGolden) {
    const ScreenCase& c = GetParam();
    // For example "chapters.fb2" becomes SourceDir()/tests/view/data/chapters.fb2, and
    // "tests/layout/data/table.html" becomes SourceDir()/tests/layout/data/table.html.
    const std::string path = std::string(c.fixture).find('/') == std::string::npos
                                 ? SourceDir() + "/tests/view/data/" + c.fixture
                                 : SourceDir() + "/" + c.fixture;
    const std::string bytes = ReadFileBytes(path);
    // Empty bytes mean a fixture that is missing or empty; stopping here keeps such a case from
    // showing up as a pixel mismatch.
    ASSERT_FALSE(bytes.empty()) << path;
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    // The size is set before the mode and the book, so the book is laid out for the case's screen.
    view->Resize(c.width, c.height);
    // The command flips the mode, so it is sent only when the view does not already start in the
    // mode the case wants.
    if (view->getViewMode() != c.mode) view->doCommand(DCMD_SWITCH_VIEW_MODE, 0);
    // A fixed clock keeps the time in the page header from changing the pixels from one run to the
    // next.
    view->setFixedClockText(U16("10:25"));
    ASSERT_TRUE(view->openStream(
        CreateMemoryStream(bytes.data(), static_cast<ks_pos_t>(bytes.size()), MemoryCopy::Copy)));
    if (c.mode == KsViewMode::Pages) {
        // A page past the end fails here instead of drawing some other page against the golden.
        ASSERT_LT(c.page, view->pageTotal());
        view->showPage(c.page, Remember::Yes);
    } else {
        // In scroll mode `page` holds a document y, such as the 300 of the scroll case.
        view->scrollTo(c.page, Remember::Yes);
    }
    if (c.then == Then::Select) {
        // Selection matches case exactly, while the search ignores case and runs forward from the
        // current page; both must find their text, so a missing hit fails here and not as a golden
        // mismatch.
        ASSERT_TRUE(view->selectTextOnScreen(U16(c.text), SearchCase::Sensitive));
    } else if (c.then == Then::Find) {
        ASSERT_TRUE(view->findText(U16(c.text), SearchOrigin::CurrentPage, SearchDirection::Forward,
                                   SearchCase::Insensitive));
    }
    KsPageImageRef image = view->getScreenImage(0);
    ASSERT_TRUE(image);
    EXPECT_TRUE(
        MatchesPixelGolden(image->buffer(), SourceDir() + "/tests/view/data/pixels/" + c.golden));
}

// Columns: what, fixture, width, height, mode, page or y, then, text, golden. `text` is empty
// unless `then` selects or finds; a 960x600 screen is the one that shows two pages side by side.
const ScreenCase kScreens[] = {
    {"a text page with its header", "chapters.fb2", 480, 640, KsViewMode::Pages, 1, Then::Nothing,
     "", "text-page.png"},
    {"two pages side by side, author left and numbers right", "chapters.fb2", 960, 600,
     KsViewMode::Pages, 2, Then::Nothing, "", "two-pages.png"},
    {"footnotes under the text with their rule", "notes.fb2", 480, 640, KsViewMode::Pages, 0,
     Then::Nothing, "", "footnotes.png"},
    {"the cover picture fills the first page", "cover.fb2", 480, 640, KsViewMode::Pages, 0,
     Then::Nothing, "", "cover.png"},
    {"a cover on a wide screen keeps its proportions, with page colour beside it", "cover.fb2",
     960, 540, KsViewMode::Pages, 0, Then::Nothing, "", "cover-wide.png"},
    {"a cover without a readable picture shows its text", "cover-text.fb2", 480, 640,
     KsViewMode::Pages, 0, Then::Nothing, "", "cover-text.png"},
    {"a selected phrase", "chapters.fb2", 480, 640, KsViewMode::Pages, 0, Then::Select,
     "Chapter One", "selection.png"},
    {"the hits of a search", "chapters.fb2", 480, 640, KsViewMode::Pages, 0, Then::Find, "garden",
     "search.png"},
    {"scroll mode shows the strip without a header", "chapters.fb2", 480, 640, KsViewMode::Scroll,
     300, Then::Nothing, "", "scroll.png"},
    {"a picture wider than the page", "tests/layout/data/image-wide.fb2", 480, 600,
     KsViewMode::Pages, 0, Then::Nothing, "", "image-page.png"},
    {"tables with their frames", "tests/layout/data/table.html", 480, 600, KsViewMode::Pages, 0,
     Then::Nothing, "", "table-page.png"},
    {"headings bold and larger than the text, the first at the top of the page",
     "tests/layout/data/headings.html", 480, 600, KsViewMode::Pages, 0, Then::Nothing, "",
     "headings-page.png"},
    {"scripts, templates and hidden elements leave no trace on the page",
     "tests/layout/data/hidden.html", 360, 300, KsViewMode::Pages, 0, Then::Nothing, "",
     "hidden-page.png"},
    {"verse lines ragged beside justified, indented paragraphs", "tests/layout/data/verse.html",
     360, 480, KsViewMode::Pages, 0, Then::Nothing, "", "verse-page.png"},
    {"list markers aligned, nested lists set in", "tests/layout/data/list-markers.html", 360,
     640, KsViewMode::Pages, 0, Then::Nothing, "", "list-markers-page.png"},
    {"headings ragged, unhyphenated and not oversized", "tests/layout/data/heading-set.html", 480,
     640, KsViewMode::Pages, 0, Then::Nothing, "", "heading-set-page.png"},
    {"hyphenated lines in the language of each element, never more than two in a row",
     "tests/layout/data/hyphenation.html", 300, 800, KsViewMode::Pages, 0, Then::Nothing, "",
     "hyphenation-page.png"},
    {"hanging hyphens and marks end inside the page margin", "tests/layout/data/hanging.html",
     300, 400, KsViewMode::Pages, 0, Then::Nothing, "", "hanging-page.png"},
    {"a paragraph's last lines go to the next page together", "tests/layout/data/widows.html",
     300, 400, KsViewMode::Pages, 1, Then::Nothing, "", "widows-page.png"},
    {"a picture shrunk so that its caption fits on its page", "tests/layout/data/caption.fb2",
     300, 380, KsViewMode::Pages, 1, Then::Nothing, "", "caption-page.png"},
};

// Each case is named after its `what`; gtest needs the names to differ, so two cases must never
// share a description.
INSTANTIATE_TEST_SUITE_P(Cases, ViewScreens, testing::ValuesIn(kScreens),
                         [](const auto& p) { return TestCaseName(p.param.what); });

}  // namespace
