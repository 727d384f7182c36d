// Following a corpus MOBI book's contents through the reader's view: the link of a contents
// entry (the filepos anchor it names) lands on the page that shows the entry's chapter title, and
// the history goes back to where the reader was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dom/KsContentsEntry.h"
#include "engine/dom/ldomDocument.h"
#include "engine/layout/LayoutDump.h"
#include "engine/view/KsDocView.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The words of a text with single blanks between them.
std::string Words(const string16& text) {
    std::string words;
    for (char c : U8(text)) {
        const bool blank = c == ' ' || c == '\n' || c == '\t';
        if (blank && (words.empty() || words.back() == ' ')) continue;
        words += blank ? ' ' : c;
    }
    return words;
}

class ContentsLinkCorpus : public testing::Test {
protected:
    ScopedFontManager fonts_{AllShippedFonts()};
    KsRef<KsDocView> view_ = MakeRef<KsDocView>();
    std::vector<KsContentsEntry*> entries_;

    void open(const std::string& book) {
        view_->Resize(600, 800);
        view_->toggleViewMode();
        ASSERT_TRUE(view_->LoadDocument(U16((CorpusDir() + "/" + book).c_str())));
        ASSERT_GT(view_->pageTotal(), 1);
        view_->getDocument()->getToc()->flatten(entries_);
    }

    // Follows the link of contents entry `index` ("#" and the id of its anchor) as a click on it
    // would; the page it lands on, -1 when it does not.
    int follow(size_t index) {
        if (index >= entries_.size()) return -1;
        ldomNode* anchor = entries_[index]->getPosition().getNode();
        if (!anchor || anchor->attrValue("id").Empty()) return -1;
        const string16 link = string16("#") + anchor->attrValue("id");
        if (!view_->goLink(link, Remember::Yes)) return -1;
        return view_->currentPageIndex();
    }

    std::string pageText(int page) {
        const std::vector<string16> texts = PageTexts(*view_->getDocument(), view_->getPageList());
        return page >= 0 && page < int(texts.size()) ? Words(texts[size_t(page)]) : "";
    }
};

struct Case {
    const char* book;
    size_t entry;
    const char* title;  // what the page landed on shows
    const char* what;
};

const Case kCases[] = {
    {"mobi/calibre-alice-old.mobi", 0, "Alice's Adventures In Wonderland",
     "the first entry, the title page, shows the book's title"},
    {"mobi/calibre-alice-old.mobi", 1, "Down The Rabbit-Hole", "the first chapter"},
    {"mobi/calibre-alice-notes-tables.mobi", 0, "Down the Rabbit-Hole",
     "the first entry leads to a note mark at the start of the first chapter"},
};

TEST_F(ContentsLinkCorpus, TheFirstContentsLinkLandsOnThePageOfItsChapterTitle) {
    QUILLET_REQUIRE_CORPUS();
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.book) + ": " + c.what);
        view_ = MakeRef<KsDocView>();
        entries_.clear();
        open(c.book);
        // The reader is at the end of the book.
        const int before = view_->pageTotal() - 1;
        ASSERT_TRUE(view_->showPage(before, Remember::Yes));
        const int page = follow(c.entry);
        ASSERT_GE(page, 0);
        EXPECT_NE(page, before);
        EXPECT_NE(pageText(page).find(c.title), std::string::npos) << pageText(page);
        // The page shown holds the anchor itself.
        int y = 0;
        ASSERT_TRUE(view_->positionToY(entries_[c.entry]->getPosition(), y));
        EXPECT_EQ(view_->getPageList().PageIndexForY(y, 0), page);
        EXPECT_TRUE(view_->historyBack());
        EXPECT_EQ(view_->currentPageIndex(), before);
    }
}

TEST_F(ContentsLinkCorpus, EveryChapterOfAliceLandsOnItsTitle) {
    QUILLET_REQUIRE_CORPUS();
    open("mobi/calibre-alice-old.mobi");
    ASSERT_EQ(entries_.size(), 11u);
    // Entry 0 is the title page, the others are chapters named by their titles.
    for (size_t i = 1; i < entries_.size(); ++i) {
        const std::string title = U8(entries_[i]->getName());
        const int page = follow(i);
        ASSERT_GT(page, 0) << title;
        EXPECT_NE(pageText(page).find(title), std::string::npos) << title << ": " << pageText(page);
    }
}

}  // namespace
