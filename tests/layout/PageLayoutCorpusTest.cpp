// Every book of the corpus that the reader opens, laid out at 600x800 and at 1920x1080: the page
// list passes its check (every line on exactly one page, pages in order, none too tall but for
// one line that cannot be split) and the pages read the book's words in the book's order.
// Prints the page counts.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/layout/KsPageListCheck.h"
#include "tests/support/CorpusManifest.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/LayoutTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WordDiff.h"

namespace {

// The words around the first place where the pages stop reading the book's words, for the
// failure message.
std::string FirstDifference(const std::vector<std::string>& expected,
                            const std::vector<std::string>& actual) {
    size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
    std::string text = "\n  book:  ";
    for (size_t k = i < 5 ? 0 : i - 5; k < expected.size() && k < i + 8; ++k) text += expected[k] + " ";
    text += "\n  pages: ";
    for (size_t k = i < 5 ? 0 : i - 5; k < actual.size() && k < i + 8; ++k) text += actual[k] + " ";
    return text;
}

struct Size {
    int width, height;
};

TEST(PageLayoutCorpus, PagesKeepEveryLineAndTheWordsInOrder) {
    QUILLET_REQUIRE_CORPUS();
    ScopedFontManager fonts(AllShippedFonts());
    const std::string corpus = CorpusDir();
    const std::vector<CorpusEntry> entries = ReadCorpusManifest(corpus);
    ASSERT_FALSE(entries.empty());
    int checked = 0;
    std::printf("%-48s %10s %10s\n", "file", "600x800", "1920x1080");
    for (const CorpusEntry& entry : entries) {
        KsRef<KsDocView> probe = MakeRef<KsDocView>();
        // Books the reader refuses show a message document: nothing of the book to lay out.
        if (!probe->LoadDocument(U16((corpus + "/" + entry.file).c_str()))) continue;
        int counts[2] = {0, 0};
        int s = 0;
        for (const Size size : {Size{600, 800}, Size{1920, 1080}}) {
            auto book = LayOutBookFile(corpus + "/" + entry.file, size.width, size.height);
            ASSERT_TRUE(book) << entry.file;
            EXPECT_EQ(CheckPageList(book->lines, book->pages, size.height), "")
                << entry.file << " at " << size.width << "x" << size.height;
            const std::vector<std::string> expected = DocumentWords(book->document());
            const std::vector<std::string> actual = PageWords(book->document(), book->pages);
            EXPECT_EQ(InOrderWordRatio(expected, actual), 1.0)
                << entry.file << " at " << size.width << "x" << size.height << ": "
                << expected.size() << " words in the book, " << actual.size() << " on the pages"
                << FirstDifference(expected, actual);
            counts[s++] = book->pages.count();
        }
        std::printf("%-48s %10d %10d\n", entry.file.c_str(), counts[0], counts[1]);
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

}  // namespace
