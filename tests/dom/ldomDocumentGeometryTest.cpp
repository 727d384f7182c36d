// Positions in document coordinates over a real layout: two paragraphs and a padded one, loaded
// through the reader's view and laid out with the shipped monospace font, so that every
// character is one advance wide and the expected places follow from the advance.
#include "engine/dom/ldomDocumentGeometry.h"

#include <gtest/gtest.h>

#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/ldomDocument.h"
#include "engine/layout/FormattedBlockSource.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/LayoutTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The paragraphs, 8 characters wide: "Hello world" with a leading space the layout drops, and
// "Second para", each on two lines; "Padded" inside paddings of 4 and 10 pixels.
const char kBook[] =
    "<html><body style=\"font-family: monospace; text-indent: 0; text-align: left\">"
    "<p id=\"p1\"> Hello world</p><p id=\"p2\">Second para</p>"
    "<p id=\"p3\" style=\"padding: 4px 10px\">Padded</p></body></html>\n";

class Geometry : public testing::Test {
protected:
    void SetUp() override {
        // The monospace face the stylesheet picks, and its advance.
        book_ = LayOutBook(kBook, 600, 800);
        ASSERT_TRUE(book_);
        KsRef<KsFont> mono =
            book_->document().styles().getFont(book_->document().getNodeById(U16("p2")));
        ASSERT_TRUE(mono);
        advance_ = mono->getCharWidth('a', '?');
        ASSERT_EQ(mono->getCharWidth('W', '?'), advance_);
        book_ = LayOutBook(kBook, advance_ * 8, 800);
        ASSERT_TRUE(book_);
        doc_ = &book_->document();
        p1_ = doc_->getNodeById(U16("p1"));
        p2_ = doc_->getNodeById(U16("p2"));
        p3_ = doc_->getNodeById(U16("p3"));
        ASSERT_TRUE(p1_ && p2_ && p3_);
        geometry_ = std::make_unique<ldomDocumentGeometry>(*doc_, &source_);
        b1_ = ldomDocumentGeometry::elementRect(p1_);
        b2_ = ldomDocumentGeometry::elementRect(p2_);
        b3_ = ldomDocumentGeometry::elementRect(p3_);
        lineHeight_ = (b2_.bottom - b2_.top) / 2;
    }

    ldomNode* text(ldomNode* p) const { return p->firstChild(); }
    std::string at(int x, int y, int direction = 0) const {
        return U8(geometry_->positionAt(x, y, direction).toString());
    }

    ScopedFontManager fonts_{AllShippedFonts()};
    std::unique_ptr<LaidOutBook> book_;
    ldomDocument* doc_ = nullptr;
    ldomNode *p1_ = nullptr, *p2_ = nullptr, *p3_ = nullptr;
    FormattedBlockSource source_;
    std::unique_ptr<ldomDocumentGeometry> geometry_;
    KsRect b1_, b2_, b3_;
    int advance_ = 0;
    int lineHeight_ = 0;
};

TEST_F(Geometry, ElementRectanglesAddTheAncestors) {
    ldomRenderRect own = p2_->renderRect();
    int x = own.x, y = own.y;
    for (ldomNode* p = p2_->parent(); p; p = p->parent()) {
        x += p->renderRect().x;
        y += p->renderRect().y;
    }
    EXPECT_EQ(b2_, (KsRect{x, y, x + own.width, y + own.height}));
    EXPECT_EQ(b2_.top, b1_.bottom);
    EXPECT_EQ(b1_.bottom - b1_.top, b2_.bottom - b2_.top);  // two lines each
    EXPECT_EQ(ldomDocumentGeometry::elementRect(text(p2_)), (KsRect{x, y, x, y}));
    EXPECT_EQ(geometry_->fullHeight(),
              ldomDocumentGeometry::elementRect(doc_->getRootNode()).bottom);
}

TEST_F(Geometry, CaretsLandOnTheCharacterEvenAfterDroppedSpaces) {
    KsRect caret;
    // Node offset 2 is the "e" of "Hello": one character after the word start.
    ASSERT_TRUE(geometry_->positionRect(ldomPosition(text(p1_), 2), caret));
    EXPECT_EQ(caret, (KsRect{b1_.left + advance_, b1_.top, b1_.left + advance_ + 1,
                             b1_.top + lineHeight_}));
    // Node offset 7 is the "w" of "world", first on the second line.
    ASSERT_TRUE(geometry_->positionRect(ldomPosition(text(p1_), 7), caret));
    EXPECT_EQ(caret,
              (KsRect{b1_.left, b1_.top + lineHeight_, b1_.left + 1, b1_.top + 2 * lineHeight_}));
    // The end of the paragraph's last word: right after it, one pixel wide, one line high.
    ASSERT_TRUE(geometry_->positionRect(ldomPosition(text(p2_), 11), caret));
    EXPECT_EQ(caret, (KsRect{b2_.left + 4 * advance_, b2_.top + lineHeight_,
                             b2_.left + 4 * advance_ + 1, b2_.bottom}));
    // "para" starts the second line.
    EXPECT_EQ(geometry_->positionPoint(ldomPosition(text(p2_), 7)),
              (KsPoint{b2_.left, b2_.top + lineHeight_}));
}

TEST_F(Geometry, PaddingsMoveTheText) {
    KsRect caret;
    ASSERT_TRUE(geometry_->positionRect(ldomPosition(text(p3_), 1), caret));
    EXPECT_EQ(caret.left, b3_.left + 10 + advance_);
    EXPECT_EQ(caret.top, b3_.top + 4);
    EXPECT_EQ(at(b3_.left + 10 + advance_ / 3, b3_.top + 6), "/html/body/p[3]/text().0");
}

TEST_F(Geometry, PositionsWithoutFinalBlockUseElementBoxes) {
    KsRect box;
    ldomNode* body = p1_->parent();
    ASSERT_TRUE(geometry_->positionRect(ldomPosition(body, 1), box));
    EXPECT_EQ(box, b2_);
    p2_->setRenderMethod(RenderMethod::Invisible);
    EXPECT_FALSE(geometry_->positionRect(ldomPosition(text(p2_), 0), box));
    EXPECT_EQ(geometry_->positionPoint(ldomPosition(text(p2_), 0)), (KsPoint{-1, -1}));
}

TEST_F(Geometry, PointsGiveTheNearestCharacterBoundary) {
    const int y2 = b2_.top + lineHeight_ + 5;  // on "para"
    const int x7 = b2_.left;                   // the left of its "p"
    struct Case {
        int x, y;
        const char* expected;
    } cases[] = {
        {x7 + advance_ / 2 - 1, y2, "/html/body/p[2]/text().7"},  // left of the middle of "p"
        {x7 + advance_ / 2 + 1, y2, "/html/body/p[2]/text().8"},  // right of it
        {b1_.left + advance_ + 2, b1_.top + lineHeight_ + 5, "/html/body/p[1]/text().8"},
        {b1_.left + 2, b1_.top + 5, "/html/body/p[1]/text().1"},  // "H", after the dropped space
        {b2_.right + 200, y2, "/html/body/p[2]/text().11"},       // beyond the last word
        {5, geometry_->fullHeight() + 20, "/html/body/p[3]/text().6"},  // below the document
        {5, -5, "/html/body/p[1]/text().0"},                            // above it
    };
    for (const Case& c : cases)
        EXPECT_EQ(at(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(Geometry, FinalBlockAtPointFollowsTheDirection) {
    EXPECT_EQ(geometry_->finalBlockAt(b2_.left + 2, b2_.top + 2, 0), p2_);
    EXPECT_EQ(geometry_->finalBlockAt(b2_.left + 2, geometry_->fullHeight() + 50, 0), nullptr);
}

TEST_F(Geometry, MarkedRangesRunForwardOnThePage) {
    ldomXRangeList ranges;
    ranges.add(ldomXRange(ldomPosition(text(p2_), 0), ldomPosition(text(p2_), 7), 2));
    ranges.add(ldomXRange(ldomPosition(text(p2_), 3), ldomPosition(text(p2_), 3), 4));
    std::vector<ldomMarkedRange> marked = geometry_->markedRanges(ranges);
    ASSERT_EQ(marked.size(), 1u);
    // The end before "para" is the start of the second line.
    EXPECT_EQ(marked[0],
              (ldomMarkedRange{{b2_.left, b2_.top}, {b2_.left, b2_.top + lineHeight_}, 2}));
    // A range whose end lies above its start on the page gives nothing: move the first
    // paragraph below the second.
    ldomRenderRect moved = p1_->renderRect();
    moved.y += 4 * lineHeight_;
    p1_->setRenderRect(moved);
    ldomXRangeList upwards;
    upwards.add(ldomXRange(ldomPosition(text(p1_), 3), ldomPosition(text(p2_), 3), 1));
    EXPECT_TRUE(geometry_->markedRanges(upwards).empty());
}

TEST_F(Geometry, DocumentSearchKeepsToTheWindowAndTheHeight) {
    std::vector<ldomTextSpan> hits;
    auto paths = [&hits] {
        std::string out;
        for (const ldomTextSpan& hit : hits)
            out += U8(hit.getStartPosition().toString()) + " ";
        return out;
    };
    EXPECT_TRUE(geometry_->findText(U16("o"), SearchCase::Sensitive, SearchDirection::Forward, -1,
                                    -1, hits, 0, 0));
    EXPECT_EQ(paths(),
              "/html/body/p[1]/text().5 /html/body/p[1]/text().8 "
              "/html/body/p[2]/text().3 ");
    // Only hits within a line of the first one.
    EXPECT_TRUE(geometry_->findText(U16("o"), SearchCase::Sensitive, SearchDirection::Forward, 0, 0,
                                    hits, 0, lineHeight_ / 2));
    EXPECT_EQ(paths(), "/html/body/p[1]/text().5 ");
    // From the second paragraph on.
    EXPECT_TRUE(geometry_->findText(U16("o"), SearchCase::Sensitive, SearchDirection::Forward,
                                    b2_.top, 0, hits, 0, 0));
    EXPECT_EQ(paths(), "/html/body/p[2]/text().3 ");
    EXPECT_TRUE(geometry_->findText(U16("o"), SearchCase::Sensitive, SearchDirection::Backward, 0,
                                    0, hits, 2, 0));
    EXPECT_EQ(paths(), "/html/body/p[2]/text().3 /html/body/p[1]/text().8 ");
    EXPECT_FALSE(geometry_->findText(U16(""), SearchCase::Sensitive, SearchDirection::Forward, 0, 0,
                                     hits, 0, 0));
}

// Before any layout the document is 0 pixels high: every point lies below its end.
TEST(GeometryWithoutLayout, HasNoPlaces) {
    auto doc = MakeTestDocument();
    AppendMarkup(doc->getRootNode(), "<body><p>text</p></body>");
    ldomDocumentGeometry geometry(*doc, nullptr);
    KsRect rect;
    EXPECT_FALSE(geometry.positionRect(ldomPosition(doc->getRootNode()->childAt(0), 0), rect));
    EXPECT_EQ(U8(geometry.positionAt(5, 5, 0).toString()), "/body/p/text().4");
    std::vector<ldomTextSpan> hits;
    EXPECT_FALSE(geometry.findText(U16("text"), SearchCase::Sensitive, SearchDirection::Forward, 0,
                                   0, hits, 0, 0));
}

}  // namespace
