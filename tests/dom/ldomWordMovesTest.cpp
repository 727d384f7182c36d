// Word-wise moves through the visible text.
#include "engine/dom/ldomWordMoves.h"

#include <gtest/gtest.h>

#include "tests/support/DomTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Which of the four word moves a case applies.
enum class Move { NextStart, NextEnd, PrevStart, PrevEnd };

TEST(ldomWordMoves, StepThroughWordsAcrossTextNodes) {
    auto doc = MakeTestDocument();
    AppendMarkup(doc->getRootNode(),
                 "<body><p>  Hello  big world</p><p>Next <b>bold</b>, end</p></body>");
    // Offsets count characters in a text node. In "  Hello  big world", Hello starts at 2 and ends
    // at 7, big runs from 9 to 12 and world from 13 to 18. In ", end", the comma counts as a word,
    // so its end is offset 1.
    struct Case {
        const char* from;
        Move move;
        const char* to;  // "" when there is no such word
    } cases[] = {
        {"/body/p[1]/text().0", Move::NextStart, "/body/p[1]/text().2"},
        {"/body/p[1]/text().2", Move::NextStart, "/body/p[1]/text().9"},
        {"/body/p[1]/text().3", Move::NextEnd, "/body/p[1]/text().7"},
        {"/body/p[1]/text().7", Move::NextEnd, "/body/p[1]/text().12"},
        {"/body/p[1]/text().18", Move::NextStart, "/body/p[2]/text()[1].0"},
        {"/body/p[1]/text().18", Move::NextEnd, "/body/p[2]/text()[1].4"},
        {"/body/p[2]/text()[1].4", Move::NextStart, "/body/p[2]/b/text().0"},
        {"/body/p[2]/b/text().4", Move::NextEnd, "/body/p[2]/text()[2].1"},
        {"/body/p[2]/text()[2].5", Move::NextStart, ""},
        {"/body/p[2]/text()[2].5", Move::NextEnd, ""},
        {"/body/p[1]/text().12", Move::PrevStart, "/body/p[1]/text().9"},
        {"/body/p[1]/text().9", Move::PrevStart, "/body/p[1]/text().2"},
        {"/body/p[1]/text().9", Move::PrevEnd, "/body/p[1]/text().7"},
        {"/body/p[2]/text()[1].0", Move::PrevEnd, "/body/p[1]/text().18"},
        {"/body/p[2]/text()[1].0", Move::PrevStart, "/body/p[1]/text().13"},
        {"/body/p[1]/text().2", Move::PrevStart, ""},
        {"/body/p[1]/text().2", Move::PrevEnd, ""},
        // Element positions count from the text after or before them.
        {"/body/p[2]", Move::NextStart, "/body/p[2]/text()[1].0"},
        {"/body.1", Move::PrevEnd, "/body/p[1]/text().18"},
        {"/body/p[2].1", Move::NextEnd, "/body/p[2]/b/text().4"},
    };
    for (const Case& c : cases) {
        ldomPosition position = ldomPosition::fromString(doc.get(), U16(c.from));
        ASSERT_FALSE(position.isNull()) << c.from;
        // Kept so that a failed move can be checked to leave the position unchanged.
        const ldomPosition before = position;
        bool moved = false;
        switch (c.move) {
            case Move::NextStart:
                moved = nextVisibleWordStart(position);
                break;
            case Move::NextEnd:
                moved = nextVisibleWordEnd(position);
                break;
            case Move::PrevStart:
                moved = prevVisibleWordStart(position);
                break;
            case Move::PrevEnd:
                moved = prevVisibleWordEnd(position);
                break;
        }
        // A non-empty target means the move must succeed and land there. An empty one means it
        // must fail and leave the position as it was.
        if (*c.to) {
            EXPECT_TRUE(moved) << c.from << " " << int(c.move);
            EXPECT_EQ(U8(position.toString()), c.to) << c.from << " " << int(c.move);
        } else {
            EXPECT_FALSE(moved) << c.from << " " << int(c.move);
            EXPECT_EQ(position, before);
        }
    }
    // A default-built position is null, and the moves on it return false.
    ldomPosition null;
    EXPECT_FALSE(nextVisibleWordStart(null));
    EXPECT_FALSE(prevVisibleWordEnd(null));
}

}  // namespace
