// Books built to strain the layout: they open, lay out into pages and draw within bounds.
#include <gtest/gtest.h>

#include <string>

#include "engine/view/KsDocView.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Opens hand-built HTML books in a 600 by 800 KsDocView: 10000 nested lists, unknown list styles
// and out-of-range numbers, a 100000-character heading, and lang values that name no dictionary.
// It checks that each book paginates to at least one page and that its first, middle and last
// pages produce a screen image. Repeat builds the large markup by concatenation. Each book is one
// parameter of HostileLayout, whose fixture loads all shipped fonts, and its description becomes
// the test name.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    out.reserve(text.size() * size_t(times));
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

struct HostileBook {
    const char* what;
    std::string html;
};

class HostileLayout : public testing::TestWithParam<HostileBook> {
protected:
    ScopedFontManager fonts_{AllShippedFonts()};
};

TEST_P(HostileLayout, OpensLaysOutAndDraws) {
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    // The view is sized before the stream is opened, so the first pagination uses 600 by 800.
    view->Resize(600, 800);
    ASSERT_TRUE(view->openStream(MemoryStreamOf(GetParam().html)));
    const int pages = view->pageTotal();
    EXPECT_GT(pages, 0);
    // With a single page, all three indexes are 0 and that page is drawn three times.
    for (int page : {0, pages / 2, pages - 1}) {
        view->showPage(page, Remember::Yes);
        EXPECT_TRUE(view->getScreenImage(0)) << page;
    }
}

const HostileBook kBooks[] = {
    {"a list nested 10000 deep",
     "<html><body>" + Repeat("<ul><li>", 5000) + "x" + Repeat("<ol>", 5000) + "<li>deep</li>" +
         "</body></html>"},
    {"unknown list-style-type values and numbers out of range",
     "<html><body><ul style='list-style-type: hexagon'><li>a</li></ul>"
     "<ol style='list-style-type: nonsense'><li value='-5'>b</li><li value='99999999999'>c</li>"
     "</ol><ol style='list-style-type: upper-roman' start='4000'><li>d</li></ol></body></html>"},
    {"a heading of 100000 characters",
     "<html><body><h1>" + Repeat("Wonderland", 10000) + "</h1><p>after</p></body></html>"},
    {"lang values that name no dictionary",
     "<html><body lang='zz-QQ'><p>Extraordinarily incomprehensible</p><p lang=''>empty</p>" +
         Repeat("<p lang='x-private'>characteristically</p>", 100) + "<p lang='" +
         Repeat("x", 5000) + "'>long</p></body></html>"},
};

// TestCaseName turns each description into the parameter's name in the test list.
INSTANTIATE_TEST_SUITE_P(Books, HostileLayout, testing::ValuesIn(kBooks),
                         [](const auto& p) { return TestCaseName(p.param.what); });

}  // namespace
