// The page splitter over line lists written as short scripts; each case's page list is a text
// dump compared with tests/layout/data/page_splitter.golden, and every result passes the page
// list invariant check.
//
// Script tokens (lines follow each other from y = 0):
//   N       a line N pixels high        +N    a gap of N pixels
//   >N, N>  page break before / after   ~N, N~  avoid a break before / after
//   N@id    the line links note "id" (repeatable: N@a@b)
//   [id ... ]  the lines between are the body of note "id"
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <sstream>
#include <string>

#include "engine/layout/KsPageContext.h"
#include "engine/layout/KsPageListCheck.h"
#include "engine/text/KsLoadingCallback.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/Golden.h"
#include "tests/support/TestSupport.h"

namespace {

// Feeds a script to a page context; false (with a test failure) on a malformed script.
bool RunScript(const std::string& script, KsPageContext& context) {
    // Walks the tokens with y as the running top of the next line. A '+' token only moves y; '['
    // and ']' open and close a note. Any other token is a line: an optional rule prefix, its
    // height, an optional rule suffix, then links. For example ">20~@a@b" at y = 40 adds a line
    // from 40 to 60 with Always before and Avoid after, links it to notes a and b, and leaves y at
    // 60.
    std::istringstream in(script);
    std::string token;
    int32_t y = 0;
    while (in >> token) {
        if (token[0] == '+') {
            y += std::stoi(token.substr(1));
        } else if (token[0] == '[') {
            context.enterFootNote(U16(token.substr(1).c_str()));
        } else if (token == "]") {
            context.leaveFootNote();
        } else {
            PageSplitRule before = PageSplitRule::Auto, after = PageSplitRule::Auto;
            size_t i = 0;
            if (token[i] == '>')
                before = PageSplitRule::Always, ++i;
            else if (token[i] == '~')
                before = PageSplitRule::Avoid, ++i;
            size_t digits = i;
            while (digits < token.size() && std::isdigit(static_cast<unsigned char>(token[digits])))
                ++digits;
            // A token with no digits after its prefix, such as "]x" or "~~", stops the script.
            if (digits == i) {
                ADD_FAILURE() << "bad token " << token;
                return false;
            }
            const int height = std::stoi(token.substr(i, digits - i));
            i = digits;
            if (i < token.size() && token[i] == '>')
                after = PageSplitRule::Always, ++i;
            else if (i < token.size() && token[i] == '~')
                after = PageSplitRule::Avoid, ++i;
            // The line is added before its links are read, because each link attaches to the most
            // recently added line.
            context.AddLine(y, y + height, PageLineFlags(before, after));
            y += height;
            while (i < token.size() && token[i] == '@') {
                // A missing next '@' gives npos; the count then reaches past the end, and substr
                // takes the rest of the token.
                const size_t next = token.find('@', i + 1);
                context.addLink(U16(token.substr(i + 1, next - i - 1).c_str()));
                i = next == std::string::npos ? token.size() : next;
            }
        }
    }
    return true;
}

struct SplitCase {
    const char* what;
    int pageHeight;
    const char* script;
};

// The dump is compared with the golden file as a whole, so adding, removing or reordering cases
// means rewriting the golden file.
const SplitCase kCases[] = {
    {"no lines, no pages", 100, ""},
    {"lines that fit make one page", 100, "20 20 20"},
    {"a line that does not fit starts the next page", 100, "30 30 30 30"},
    {"gaps between blocks count towards the page", 50, "20 +10 20 +10 20"},
    {"a line taller than the page makes a page of its own", 100, "30 150 30"},
    {"a break before a line", 100, "20 >20 20"},
    {"a break after a line", 100, "20> 20 20"},
    {"avoid does not prevent a split when the page overflows", 100, "~30~ ~30~ ~30~ ~30~"},
    {"avoid wins over a break", 100, "20~ >20 20"},
    {"a note that fits goes under its page", 100, "20@n 20 +100 [n 10 10 ]"},
    {"a note that does not fit at all takes its link line along", 100,
     "20 20 20 20@n +100 [n 10 10 10 ]"},
    {"lines after the last allowed break move with the link line", 100,
     "20 20~ 20~ 20@n +100 [n 10 10 10 ]"},
    {"without an allowed break the page start stays and the rest moves", 100,
     "20~ 20~ 20~ 20@n +100 [n 10 10 10 ]"},
    {"a note that fits in part continues on the next page", 100,
     "20 20 20 10@n +100 [n 10 10 10 ]"},
    {"a link line that starts its page sends its note to the next page", 100,
     "100 20@n +50 [n 80 ]"},
    {"a note line too tall for a page with the separator is not shown", 100, "20@n +50 [n 90 ]"},
    {"notes placed for a line move with it", 100, "20 20 20 10@a@b +100 [a 10 ] [b 30 ]"},
    {"a note of height 0 is not shown", 100, "20@n +50 [n 0 ]"},
    {"a link to a note without lines places nothing", 100, "20@missing 20"},
    {"two links to one note on a line show it once", 100, "20@n@n +50 [n 10 ]"},
    {"a note continued under the next page shares it with the lines that fit", 100,
     "60 30@n +100 [n 40 40 ] 80"},
    {"a page of a note's rest gives way to a line that does not fit beside it", 100,
     "20 50@n +100 [n 40 40 ]"},
    {"a note taller than a page is cut into pieces", 100, "20@n +20 [n 30 30 30 30 30 ]"},
    {"a note runs over at most eight pages below one link", 100,
     "10@n +10 [n 60 60 60 60 60 60 60 60 60 60 60 60 ]"},
    {"tall rows and images over 65535 pixels keep their height", 800, "100 70000 100 +70000 100"},
};

TEST(PageSplitter, CasesMatchTheGolden) {
    std::string dump;
    for (const SplitCase& c : kCases) {
        // Each case gets its own page list and context. Split runs once, after the whole script
        // has been fed in.
        KsPageList pages;
        KsPageContext context(&pages, c.pageHeight);
        ASSERT_TRUE(RunScript(c.script, context)) << c.what;
        context.Split();
        EXPECT_EQ(CheckPageList(context.lines(), pages, c.pageHeight), "") << c.what;
        // Each case adds a header with its description, page height and script, then the page
        // list's own dump.
        dump += std::string("== ") + c.what + "\nheight " + std::to_string(c.pageHeight) + ": " +
                c.script + "\n" + pages.dump().CStr();
    }
    EXPECT_TRUE(MatchesGolden(dump, SourceDir() + "/tests/layout/data/page_splitter.golden"));
}

// Random line lists with rules, gaps, notes and links of every size: the page list always keeps
// its invariants.
TEST(PageSplitter, RandomLineListsKeepTheInvariants) {
    // A fixed seed makes every run draw the same 3000 scripts, so a failure can be reproduced.
    std::mt19937 random(17);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 3000; ++round) {
        const int pageHeight = pick(1, 300);
        std::string script;
        const int notes = pick(0, 4);
        const int count = pick(0, 60);
        for (int i = 0; i < count; ++i) {
            if (pick(0, 5) == 0) script += "+" + std::to_string(pick(0, 80)) + " ";
            // Auto is drawn three times in five; Avoid ('~') and Always ('>') one time in five
            // each.
            const int rules[] = {0, 0, 0, 1, 2};
            const int before = rules[pick(0, 4)], after = rules[pick(0, 4)];
            if (before) script += before == 1 ? "~" : ">";
            // One line in nine may be up to 400 px high, often taller than the page, which is at
            // most 300.
            script += std::to_string(pick(0, 8) == 0 ? pick(0, 400) : pick(0, 40));
            if (after) script += after == 1 ? "~" : ">";
            // About one line in three gets 1 to 3 links. pick(0, notes) includes notes itself, so
            // note ids run from n0 to n<notes>. Some linked notes never get a body, and some
            // bodies are never linked.
            for (int links = pick(0, 2) == 0 ? pick(1, 3) : 0; links > 0 && notes > 0; --links)
                script += "@n" + std::to_string(pick(0, notes));
            script += " ";
            // About one line in sixteen is followed by a note body of 0 to 6 lines, each up to 60
            // px.
            if (notes > 0 && pick(0, 15) == 0) {
                script += "[n" + std::to_string(pick(0, notes)) + " ";
                for (int k = pick(0, 6); k > 0; --k)
                    script += std::to_string(pick(0, 60)) + " ";
                script += "] ";
            }
        }
        KsPageList pages;
        KsPageContext context(&pages, pageHeight);
        ASSERT_TRUE(RunScript(script, context));
        context.Split();
        // ASSERT stops at the first bad round and prints its page height and script, ready to
        // paste into a case.
        ASSERT_EQ(CheckPageList(context.lines(), pages, pageHeight), "")
            << "height " << pageHeight << ": " << script;
    }
}

TEST(PageSplitter, BreakBeforeGivesTwoPagesEvenWhenBothFit) {
    KsPageList pages;
    KsPageContext context(&pages, 1000);
    context.AddLine(0, 20, 0);
    context.AddLine(20, 40, PageLineFlags(PageSplitRule::Always, PageSplitRule::Auto));
    context.Split();
    ASSERT_EQ(pages.count(), 2);
    // The page height of 1000 holds both lines, so only the Always rule makes the second page,
    // which starts at the second line's top.
    EXPECT_EQ(pages[1].start, 20);
}

TEST(PageSplitter, EveryLineOnExactlyOnePageWhenTheLinkLineMoves) {
    // Lines 1 and 2 sit between the last allowed break and the link line; they must not be lost
    // and the link line must not start two pages.
    KsPageList pages;
    KsPageContext context(&pages, 100);
    ASSERT_TRUE(RunScript("20 20~ 20~ 20@n +100 [n 10 10 10 ]", context));
    context.Split();
    ASSERT_GE(pages.count(), 2);
    EXPECT_EQ(pages[0].start, 0);
    EXPECT_EQ(pages[0].height, 20);
    EXPECT_EQ(pages[1].start, 20);
    EXPECT_EQ(pages[1].height, 60);
    EXPECT_EQ(CheckPageList(context.lines(), pages, 100), "");
}

TEST(PageContext, OverlappingLinesAreKeptApart) {
    KsPageContext context(nullptr, 100);
    context.AddLine(0, 30, 0);
    context.AddLine(10, 50, 0);  // pulled up by a negative margin
    context.AddLine(60, 55, 0);  // bottom above top
    context.AddLine(40, 45, 0);  // wholly inside an earlier line
    const auto& lines = context.lines();
    ASSERT_EQ(lines.size(), 4u);
    // AddLine starts a line at the end of the one before it when it would start higher, and gives
    // it a height of 0 when its bottom is above that start: 10..50 becomes 30..50, 60..55 becomes
    // 60..60, and 40..45 becomes 60..60.
    EXPECT_EQ(lines[1].start, 30);
    EXPECT_EQ(lines[1].height, 20);
    EXPECT_EQ(lines[2].start, 60);
    EXPECT_EQ(lines[2].height, 0);
    EXPECT_EQ(lines[3].start, 60);
    EXPECT_EQ(lines[3].height, 0);
}

TEST(PageContext, MeasuringContextKeepsNoNotesOrLinks) {
    // Without a page list, entering a note and adding a link are ignored. The note's line is kept
    // as an ordinary line, and Split has nothing to fill.
    KsPageContext context(nullptr, 100);
    context.enterFootNote(U16("n"));
    context.AddLine(0, 10, 0);
    context.leaveFootNote();
    context.AddLine(10, 20, 0);
    context.addLink(U16("n"));
    EXPECT_EQ(context.footnoteCount(), 0);
    EXPECT_EQ(context.lines()[0].flags & kPageLineFootnoteBody, 0);
    EXPECT_TRUE(context.lines()[1].links.empty());
    context.Split();  // nothing to split into
}

TEST(PageContext, NestedNotesAreLoggedAndIgnored) {
    // Error-level log messages are captured so the two complaints can be counted.
    CapturedLog log(KS_LOG_ERROR);
    KsPageList pages;
    KsPageContext context(&pages, 100);
    context.enterFootNote(U16("a"));
    // The second enter is refused while "a" is open, so the line goes to "a". The first leave
    // closes "a", and the second has no note to close.
    context.enterFootNote(U16("b"));
    context.AddLine(0, 10, 0);
    context.leaveFootNote();
    context.leaveFootNote();
    EXPECT_EQ(log.count("Nested entering note"), 1);
    EXPECT_EQ(log.count("leaveFootNote() w/o current note set"), 1);
    ASSERT_NE(context.footnote(U16("a")), nullptr);
    EXPECT_EQ(context.footnote(U16("a"))->lines().size(), 1u);
    EXPECT_EQ(context.footnote(U16("b")), nullptr);
}

TEST(PageContext, LinksBeforeAnyLineAreIgnored) {
    KsPageList pages;
    KsPageContext context(&pages, 100);
    // No line exists yet for the link to attach to, so no note is created.
    context.addLink(U16("n"));
    EXPECT_EQ(context.footnoteCount(), 0);
}

class ProgressRecorder : public KsLoadingCallback {
public:
    void OnFormatProgress(int percent) override { reports.push_back(percent); }
    std::vector<int> reports;
};

TEST(PageContext, ProgressIsReportedInStepsOfMoreThanTwoPercent) {
    ProgressRecorder recorder;
    KsPageContext context(nullptr, 100, &recorder);
    // With 100 elements, each updateRenderProgress call adds its count and turns the total into a
    // percentage. The call returns true only when it reported.
    context.setElementCount(100);
    EXPECT_FALSE(context.updateRenderProgress(2));   // 2 %: not more than 2 above 0
    EXPECT_TRUE(context.updateRenderProgress(1));    // 3 %
    EXPECT_FALSE(context.updateRenderProgress(50));  // the 1.2 s timer has not expired
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_EQ(recorder.reports[0], 3);
    KsPageContext silent(nullptr, 100);
    // A context with neither a callback nor an element count never reports.
    EXPECT_FALSE(silent.updateRenderProgress(10));  // no callback, no total
}

TEST(PageList, PageIndexForY) {
    KsPageList pages;
    // Six pages start at 0, 100, ..., 500, each 90 high. Direction 1 asks for the next page, -1
    // for the previous one and 0 for the page at y. A y in a gap counts as the page after the gap,
    // and results stay within 0 to 5.
    for (int i = 0; i < 6; ++i) {
        KsPageRecord page;
        page.start = i * 100;
        page.height = 90;  // 10-pixel gaps between pages
        pages.add(page);
    }
    struct Case {
        int y, direction, expected;
    } cases[] = {
        {350, 1, 4}, {350, -1, 2}, {350, 0, 3},    // inside page 3
        {395, 0, 4}, {395, 1, 5},                  // in the gap before page 4
        {0, -1, 0},  {-50, 0, 0},                  // the first page has no previous one
        {550, 1, 5}, {9999, 0, 5}, {9999, -1, 5},  // the last page, and beyond it
    };
    for (const Case& c : cases)
        EXPECT_EQ(pages.PageIndexForY(c.y, c.direction), c.expected) << c.y << " " << c.direction;
    // An empty list answers 0.
    EXPECT_EQ(KsPageList().PageIndexForY(10, 1), 0);
}

TEST(PageList, CoverRecordComesFirst) {
    KsPageList pages;
    // The cover record takes y 0 to 800; the text line is placed below it, at 848.
    pages.addCoverPage(800);
    KsPageContext context(&pages, 800);
    context.AddLine(848, 868, 0);
    context.Split();
    EXPECT_EQ(pages.dump(), "0 start=0 height=800 cover\n1 start=848 height=20\n");
    EXPECT_EQ(CheckPageList(context.lines(), pages, 800), "");
}

// Builds a page record by hand, so page lists that Split would never produce can be checked.
KsPageRecord Page(int start, int height) {
    KsPageRecord page;
    page.start = start;
    page.height = height;
    return page;
}

TEST(PageListCheck, FindsLostAndDoubledLines) {
    KsPageContext context(nullptr, 100);
    // Three 20 px lines cover y 0 to 60 without gaps.
    context.AddLine(0, 20, 0);
    context.AddLine(20, 40, 0);
    context.AddLine(40, 60, 0);
    KsPageList lost;
    // Pages at 0 and 40 leave the line from 20 to 40 on no page.
    lost.add(Page(0, 20));
    lost.add(Page(40, 20));
    EXPECT_NE(CheckPageList(context.lines(), lost, 100).find("line on no page"), std::string::npos);
    KsPageList overlapping;
    // The second page starts at 20 while the first runs to 40.
    overlapping.add(Page(0, 40));
    overlapping.add(Page(20, 40));
    EXPECT_NE(CheckPageList(context.lines(), overlapping, 100).find("previous one ends"),
              std::string::npos);
    KsPageList tall;
    // One 60 px page is taller than the page height of 50 allowed here.
    tall.add(Page(0, 60));
    EXPECT_NE(CheckPageList(context.lines(), tall, 50).find("taller"), std::string::npos);
    KsPageList good;
    // 0..40 and 40..60 hold each line once and stay within 50.
    good.add(Page(0, 40));
    good.add(Page(40, 20));
    EXPECT_EQ(CheckPageList(context.lines(), good, 50), "");
}

}  // namespace
