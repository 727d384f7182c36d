/*
 * Exercises ldomDocument's cache and reset paths on a document with no cache directory. Each cache
 * entry point either fails or reports Done, and the log lines it leaves are counted. A failed swap
 * is remembered, and both a failed openFromCache and resetForParse drop images, embedded fonts and
 * rendering state. Embedded fonts register only when their file loads as a font, and each failure
 * is logged.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/ldomDocument.h"
#include "engine/streams/DeadlineTimer.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/InMemoryContainer.h"
#include "tests/support/TestSupport.h"

namespace {

// No cache directory is set up, so every call that needs a cache file has to end in its defined
// failure.
TEST(DocumentCache, EveryEntryPointEndsInItsDefinedFailure) {
    auto doc = MakeTestDocument();
    CapturedLog log;
    EXPECT_FALSE(doc->openCacheFile());
    EXPECT_EQ(log.count("ERROR Cannot open cached document: cache dir is not initialized"), 1);
    EXPECT_FALSE(doc->createCacheFile());
    EXPECT_EQ(log.count("ERROR Cannot swap: cache dir is not initialized"), 1);

    // With no cache file there is nothing to write, so both write calls report Done within the
    // deadline.
    DeadlineTimer timer(1000);
    EXPECT_EQ(doc->updateCacheFile(timer), CacheWriteResult::Done);
    EXPECT_EQ(doc->saveChanges(timer), CacheWriteResult::Done);
    EXPECT_FALSE(doc->isMapped());

    EXPECT_FALSE(doc->swapFailed());
    // swapToCache tries to create the cache file, fails and sets swapFailed.
    EXPECT_EQ(doc->swapToCache(timer), CacheWriteResult::Failed);
    EXPECT_TRUE(doc->swapFailed());
    EXPECT_EQ(log.count("ldomDocument::swapToCache entered"), 1);
    EXPECT_EQ(log.count("ldomDocument::swapToCache creating cache file"), 1);
    EXPECT_EQ(log.count("ldomDocument::swapToCache: failed: cannot create cache file"), 1);
    // Once failed, a swap is not tried again.
    EXPECT_EQ(doc->swapToCache(timer), CacheWriteResult::Failed);
    EXPECT_EQ(log.count("ldomDocument::swapToCache entered"), 2);
    EXPECT_EQ(log.count("ldomDocument::swapToCache creating cache file"), 1);
    EXPECT_EQ(log.count("Cannot swap: cache dir is not initialized"), 2);
}

// Both ways to a fresh document (the failed reopening from the cache, and the loaders' reset)
// drop the decoded images, the book's fonts and their registration and the rendering state;
// only the first asks the cache.
TEST(DocumentCache, OpeningFromTheCacheFailsAndLeavesAFreshDocument) {
    // Runs the same checks through the failed cache reopening and through resetForParse.
    for (const bool throughCache : {true, false}) {
        ScopedFontManager fonts({"DejaVuSans.ttf"});
        auto doc = MakeTestDocument();
        KsRef<InMemoryContainer> book(new InMemoryContainer());
        book->AddFile(u"fonts/serif.ttf", ReadFileBytes(FontsDir() + "/DejaVuSerif.ttf"));
        // Data of no known image format shows as a placeholder.
        book->AddFile(u"pic.bin", std::string(300, 'x'));
        doc->setContainer(book);
        ASSERT_TRUE(
            doc->getEmbeddedFontList().add(U16("fonts/serif.ttf"), "Book Serif", false, false));
        // The count before registration lets the test show that the book font is removed again by
        // the reset.
        const int withoutBookFont = fonts->GetFontCount();
        doc->registerEmbeddedFonts();
        ASSERT_GT(fonts->GetFontCount(), withoutBookFont);
        ldomNode* img = AppendMarkup(doc->getRootNode(), "<img src='pic.bin'/>");
        ASSERT_TRUE(doc->getNodeImageSource(img));
        ASSERT_EQ(doc->imageCacheCount(), 1);

        CapturedLog log;
        // Two attempts show that the reset also holds on a document that is already fresh. Only
        // the cache route logs, once per attempt.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (throughCache)
                EXPECT_FALSE(doc->openFromCache(nullptr));
            else
                doc->resetForParse();
            EXPECT_EQ(doc->imageCacheCount(), 0);
            EXPECT_EQ(doc->getEmbeddedFontList().length(), 0);
            EXPECT_FALSE(doc->styles().isRendered());
            EXPECT_EQ(fonts->GetFontCount(), withoutBookFont);
        }
        EXPECT_EQ(log.count("Cannot open document from cache. Need to read fully"),
                  throughCache ? 2 : 0);
    }
}

// Of the three listed fonts only the valid file registers; the missing and the broken one each log
// a failure and add no font.
TEST(DocumentCache, RegistersTheBookFontsThatLoad) {
    ScopedFontManager fonts({"DejaVuSans.ttf"});
    auto doc = MakeTestDocument();
    KsRef<InMemoryContainer> book(new InMemoryContainer());
    book->AddFile(u"fonts/serif.ttf", ReadFileBytes(FontsDir() + "/DejaVuSerif.ttf"));
    book->AddFile(u"fonts/broken.ttf", std::string(5000, 'x'));
    doc->setContainer(book);
    KsEmbeddedFontList& list = doc->getEmbeddedFontList();
    ASSERT_TRUE(list.add(U16("fonts/missing.ttf"), "Gone", false, false));
    ASSERT_TRUE(list.add(U16("fonts/broken.ttf"), "Broken", true, false));
    ASSERT_TRUE(list.add(U16("fonts/serif.ttf"), "Book Serif", false, true));
    const int before = fonts->GetFontCount();
    CapturedLog log;
    doc->registerEmbeddedFonts();
    EXPECT_EQ(log.count("Failed to register document font face: Gone file: fonts/missing.ttf"), 1);
    EXPECT_EQ(log.count("Failed to register document font face: Broken file: fonts/broken.ttf"), 1);
    EXPECT_EQ(fonts->GetFontCount(), before + 1);
    // The registered face is looked up by its listed name through the document's slot.
    KsRef<KsFont> font = fonts->GetFont(20, 400, true, 0, "Book Serif", doc->docSlot());
    ASSERT_TRUE(font);
    EXPECT_EQ(font->getTypeFace(), "Book Serif");
}

}  // namespace
