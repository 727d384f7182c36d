// The window's calls into the reader view, without a window: a book opened as the window opens
// it, moved by commands, selected by window points (margins included) and followed by links.
#include "shell/DocViewDriver.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/view/DocViewCommands.h"
#include "shell/CPagorelDoc.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 500;

std::string SampleBook() {
    return SourceDir() + "/samples/alice-chapter1.mobi";
}

// A contents list of links at the top, their targets pages further down.
std::string BookWithContents() {
    std::string html =
        "<html><body><h1>Contents</h1><p><a href=\"#one\">Chapter one</a></p>"
        "<p><a href=\"#two\">Chapter two</a></p>";
    for (const char* id : {"one", "two"}) {
        html += std::string("<h1 id=\"") + id + "\">Chapter " + id + "</h1>";
        for (int i = 0; i < 60; ++i)
            html += "<p>Alice was beginning to get very tired of sitting by her sister.</p>";
    }
    return html + "</body></html>";
}

class DocViewDriverTest : public ::testing::Test {
protected:
    ScopedFontManager fonts_{AllShippedFonts()};
    CPagorelDoc document_;
    MouseSelection selection_;

    void Open(const std::string& path, KsViewMode mode) {
        ASSERT_EQ(document_.OnOpenDocument(path, kWidth, kHeight, mode),
                  CPagorelDoc::OpenResult::Opened);
    }
    DocViewDriver Driver() { return DocViewDriver(document_.GetDocView(), &selection_); }

    // The sample opens at its cover picture, which has no text: drags are made over the text
    // below it.
    void ScrollPastTheCover() {
        KsDocView& view = document_.GetDocView();
        const KsPageList& pages = view.getPageList();
        ASSERT_GT(pages.count(), 1);
        if (pages[0].type == KsPageType::Cover) {
            ASSERT_TRUE(view.scrollTo(pages[1].start, Remember::Yes));
        }
    }

    // The first window point, scanning down the view, whose link is `link`.
    bool FindLink(const std::string& link, int& x, int& y) {
        for (y = 0; y < kHeight; y += 3)
            for (x = 0; x < kWidth; x += 10)
                if (Driver().LinkAt(x, y) == link) return true;
        return false;
    }
};

TEST_F(DocViewDriverTest, OpensLaidOutForTheWindowAndTurnsPages) {
    Open(SampleBook(), KsViewMode::Pages);
    DocViewDriver driver = Driver();
    EXPECT_TRUE(driver.HasDocument());
    EXPECT_TRUE(document_.GetDocView().isLayoutValid()) << "laid out when opened";
    EXPECT_EQ(document_.GetDocView().getWidth(), kWidth);
    EXPECT_TRUE(driver.PageMode());
    ASSERT_GT(driver.PageCount(), 2);
    EXPECT_EQ(driver.PageIndex(), 0);
    // One screen: one page, or two side by side.
    const int shown = document_.GetDocView().visiblePages();
    driver.DoCommand(DCMD_PAGE_FORWARD, 1);
    EXPECT_EQ(driver.PageIndex(), shown);
    driver.DoCommand(DCMD_TO_END, 0);
    EXPECT_GT(driver.PageIndex(), driver.PageCount() - 1 - shown);
    const DocViewDriver::ScrollState scroll = driver.RefreshScrollState();
    EXPECT_EQ(scroll.position, scroll.maximum);
    EXPECT_EQ(driver.ScrollValueToY(0), 0);
}

TEST_F(DocViewDriverTest, TheWindowSizeOfNothingKeepsTheViewSize) {
    Open(SampleBook(), KsViewMode::Scroll);
    DocViewDriver driver = Driver();
    driver.Resize(0, 0);
    EXPECT_EQ(document_.GetDocView().getWidth(), kWidth);
    EXPECT_TRUE(document_.GetDocView().isLayoutValid());
}

TEST_F(DocViewDriverTest, ZoomChangesThePageCountAndBack) {
    Open(SampleBook(), KsViewMode::Pages);
    DocViewDriver driver = Driver();
    const int pages = driver.PageCount();
    driver.StepFontSize(+1);
    EXPECT_GT(driver.PageCount(), pages);
    driver.StepFontSize(-1);
    EXPECT_EQ(driver.PageCount(), pages);
}

TEST_F(DocViewDriverTest, ADragFromAMarginSelectsFromTheFirstTextItReaches) {
    Open(SampleBook(), KsViewMode::Scroll);
    ScrollPastTheCover();
    DocViewDriver driver = Driver();
    // The left margin has no position: no anchor, and nothing selected yet.
    driver.BeginSelection(2, kHeight / 2);
    EXPECT_TRUE(selection_.anchor.isNull());
    driver.ExtendSelection(2, kHeight / 2 + 40);
    EXPECT_EQ(driver.SelectedText(), "");
    driver.ExtendSelection(kWidth / 2, kHeight / 2);
    driver.ExtendSelection(kWidth / 2, kHeight / 2 + 60);
    EXPECT_FALSE(selection_.anchor.isNull());
    EXPECT_NE(driver.SelectedText(), "");
}

TEST_F(DocViewDriverTest, ADragIntoAMarginKeepsItsLastEnd) {
    Open(SampleBook(), KsViewMode::Scroll);
    ScrollPastTheCover();
    DocViewDriver driver = Driver();
    // Both points inside the first paragraph, below the headings and the space between them.
    driver.BeginSelection(kWidth / 3, kHeight * 2 / 3);
    driver.ExtendSelection(kWidth / 2, kHeight * 3 / 4);
    const std::string text = driver.SelectedText();
    ASSERT_NE(text, "");
    driver.ExtendSelection(kWidth - 2, kHeight * 3 / 4 + 30);
    EXPECT_EQ(driver.SelectedText(), text);
    // Backwards from the anchor: the ends are put in order.
    driver.ExtendSelection(kWidth / 4, kHeight / 6);
    EXPECT_NE(driver.SelectedText(), "");
}

TEST_F(DocViewDriverTest, SelectAllTakesTheWholeBookInBothModes) {
    for (const KsViewMode mode : {KsViewMode::Pages, KsViewMode::Scroll}) {
        Open(SampleBook(), mode);
        DocViewDriver driver = Driver();
        driver.DoCommand(DCMD_PAGE_FORWARD, 1);
        driver.SelectAll();
        const std::string text = driver.SelectedText();
        EXPECT_NE(text.find("Down the Rabbit-Hole"), std::string::npos) << text.substr(0, 300);
        EXPECT_NE(text.find("rabbit"), std::string::npos);
        EXPECT_NE(text.find('\n'), std::string::npos) << "blocks end in line feeds";
        // A click somewhere starts a new selection.
        driver.BeginSelection(kWidth / 2, kHeight / 2);
        EXPECT_EQ(driver.SelectedText(), "");
    }
}

TEST_F(DocViewDriverTest, AClickPointOnALinkFollowsIt) {
    TempDir dir;
    const std::string book = dir.file("contents.html");
    ASSERT_TRUE(WriteFileBytes(book, BookWithContents()));
    for (const KsViewMode mode : {KsViewMode::Pages, KsViewMode::Scroll}) {
        Open(book, mode);
        int x = 0, y = 0;
        ASSERT_TRUE(FindLink("#two", x, y)) << "no link under any point";
        DocViewDriver driver = Driver();
        EXPECT_EQ(driver.PageIndex(), 0);
        ASSERT_TRUE(driver.GoLink(driver.LinkAt(x, y)));
        EXPECT_GT(driver.PageIndex(), 1);
        EXPECT_GT(driver.CurrentY(), 0);
        // The place left is in the history.
        driver.HistoryBack();
        EXPECT_EQ(driver.PageIndex(), 0);
        EXPECT_FALSE(driver.GoLink(""));
        EXPECT_EQ(driver.LinkAt(-5, -5), "");
    }
}

}  // namespace
