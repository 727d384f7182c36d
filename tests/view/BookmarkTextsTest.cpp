// The texts that describe a bookmark: the section titles around a position, the text at it, and
// their shortening.
#include "engine/view/BookmarkTexts.h"

#include <gtest/gtest.h>

#include "engine/dom/ldomPosition.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// A book in parts and chapters, with a book title in the body and an untitled section.
const char kBook[] =
    "<body><title><p>The Book</p></title>"
    "<section><title><p>Part One</p></title>"
    "<section><title><p>Chapter 1</p></title><p>First chapter text.</p></section>"
    "<section><title><p>Chapter 2?</p></title><p>Second chapter opens here.</p>"
    "<p>More text here.</p></section>"
    "<section><p>Untitled text.</p></section>"
    "</section>"
    "<section><h2>Appendix</h2><p>Notes.</p></section>"
    "</body>";

class BookmarkTexts : public testing::Test {
protected:
    void SetUp() override {
        doc_ = MakeTestDocument();
        AppendMarkup(doc_->getRootNode(), kBook);
    }
    ldomPosition At(const char* path) {
        ldomPosition position = ldomPosition::fromString(doc_.get(), U16(path));
        EXPECT_FALSE(position.isNull()) << path;
        return position;
    }
    std::unique_ptr<ldomDocument> doc_;
};

TEST_F(BookmarkTexts, SectionTitleJoinsTheHeadingsFromTheOutside) {
    struct Case {
        const char* what;
        const char* position;
        const char* title;
    } cases[] = {
        // The first chapter's heading lies as deep as the second's: it is not taken.
        {"second chapter of a part", "/body/section[1]/section[2]/p[2]/text().5",
         "Part One / Chapter 2?"},
        {"first chapter", "/body/section[1]/section[1]/p/text().0", "Part One / Chapter 1"},
        // Walking back from an untitled section, the nearest heading is the previous chapter's.
        {"untitled section", "/body/section[1]/section[3]/p/text().0", "Part One / Chapter 2?"},
        {"an HTML heading in a section", "/body/section[2]/p/text().0", "Appendix"},
        // Outside every section the book's title is a heading like any other.
        {"the book title", "/body/title/p/text().2", "The Book"},
        {"an element position", "/body/section[1]/section[2]", "Part One / Chapter 2?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(SectionTitleAt(At(c.position))), c.title) << c.what;
    EXPECT_EQ(U8(SectionTitleAt(ldomPosition())), "");
}

TEST_F(BookmarkTexts, PositionTextAndSectionTitles) {
    struct Case {
        const char* what;
        const char* position;
        const char* title;
        const char* text;
    } cases[] = {
        {"inside a paragraph", "/body/section[1]/section[2]/p[2]/text().5", "Part One. Chapter 2?",
         "...text here."},
        {"at the start of a paragraph", "/body/section[1]/section[1]/p/text().0",
         "Part One. Chapter 1", "First chapter text."},
        // A place in a heading is described by the section's first paragraph.
        {"in a chapter heading", "/body/section[1]/section[2]/title/p/text().3",
         "Part One. Chapter 2?", "Second chapter opens here."},
        // An untitled section adds no separator of its own.
        {"untitled section", "/body/section[1]/section[3]/p/text().9", "Part One", "...text."},
        {"an element", "/body/section[1]/section[1]/p", "Part One. Chapter 1",
         "First chapter text."},
        // Without any section title the body's own title is the title.
        {"no section title", "/body/section[2]/p/text().0", "The Book", "Notes."},
    };
    for (const Case& c : cases) {
        string16 title, text;
        EXPECT_TRUE(BookmarkPosTexts(At(c.position), title, text)) << c.what;
        EXPECT_EQ(U8(title), c.title) << c.what;
        EXPECT_EQ(U8(text), c.text) << c.what;
    }
    string16 title("x"), text("y");
    EXPECT_FALSE(BookmarkPosTexts(ldomPosition(), title, text));
    EXPECT_TRUE(title.Empty());
    EXPECT_TRUE(text.Empty());
}

TEST(ShortenBookmarkText, CutsBeforeBlanksOrAtTheLimit) {
    struct Case {
        const char* text;
        int limit;
        const char* shortened;
    } cases[] = {
        {"short", 10, "short"},
        {"exactly10!", 10, "exactly10!"},
        {"one two three four", 10, "one two..."},
        {"one two   three four", 9, "one two..."},
        {"onetwothreefour", 10, "onetwothre..."},
        // A blank only at the very start does not count.
        {" onetwothreefour", 10, " onetwothr..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(ShortenBookmarkText(U16(c.text), c.limit)), c.shortened) << c.text;
}

}  // namespace
