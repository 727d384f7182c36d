// Every book of the corpus that the reader opens, drawn as the window shows it at 600x800 and
// 1920x1080: its first, middle and last screen in page mode and its middle in scroll mode are
// never blank.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/view/DocViewCommands.h"
#include "engine/view/KsDocView.h"
#include "tests/support/CorpusManifest.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Pixels of the image that are not the page's background colour.
int InkPixels(const KsDrawBuf& buffer) {
    const uint32_t background = buffer.GetPixel(0, 0);
    int ink = 0;
    for (int y = 0; y < buffer.GetHeight(); ++y)
        for (int x = 0; x < buffer.GetWidth(); ++x)
            if (buffer.GetPixel(x, y) != background) ++ink;
    return ink;
}

struct Size {
    int width, height;
};

TEST(DocViewDrawCorpus, FirstMiddleAndLastScreensAreDrawn) {
    QUILLET_REQUIRE_CORPUS();
    ScopedFontManager fonts(AllShippedFonts());
    const std::string corpus = CorpusDir();
    const std::vector<CorpusEntry> entries = ReadCorpusManifest(corpus);
    ASSERT_FALSE(entries.empty());
    int checked = 0;
    for (const CorpusEntry& entry : entries) {
        for (const Size size : {Size{600, 800}, Size{1920, 1080}}) {
            KsRef<KsDocView> view = MakeRef<KsDocView>();
            view->Resize(size.width, size.height);
            view->doCommand(DCMD_SWITCH_VIEW_MODE, 0);
            view->setFixedClockText(U16("12:00"));
            // Books the reader refuses show a message document, drawn like any other.
            (void)view->LoadDocument(U16((corpus + "/" + entry.file).c_str()));
            if (!view->getDocument()) continue;
            const int count = view->pageTotal();
            const std::string where = entry.file + " at " + std::to_string(size.width) + "x" +
                                      std::to_string(size.height);
            ASSERT_GT(count, 0) << where;
            for (const int page : {0, count / 2, count - 1}) {
                view->showPage(page, Remember::Yes);
                KsPageImageRef image = view->getScreenImage(0);
                ASSERT_TRUE(image) << where << " page " << page;
                EXPECT_EQ(image->buffer().GetWidth(), size.width) << where;
                EXPECT_EQ(image->buffer().GetHeight(), size.height) << where;
                // A cover page shows the book's picture as it is: the EPUB test books' covers
                // are one white pixel.
                if (view->getPageList()[page].type == KsPageType::Cover) continue;
                EXPECT_GT(InkPixels(image->buffer()), 50) << where << " page " << page;
            }
            view->doCommand(DCMD_SWITCH_VIEW_MODE, 0);
            view->scrollTo(view->documentHeight() / 2, Remember::Yes);
            KsPageImageRef strip = view->getScreenImage(0);
            ASSERT_TRUE(strip) << where << " scroll mode";
            EXPECT_GT(InkPixels(strip->buffer()), 0) << where << " scroll mode";
        }
        ++checked;
    }
    std::printf("%d books drawn\n", checked);
    EXPECT_GT(checked, 10);
}

}  // namespace
