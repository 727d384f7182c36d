/*
 * Loads books packed alone in a ZIP and checks their title and stream name. The title comes from
 * the book's own metadata when it has one, and otherwise from the archive's file name without its
 * last extension. The file name property stays the entry's name. The stream an entry is read under
 * is named after the archive, keeping the entry's extension.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/load/ArchiveBookName.h"
#include "engine/load/LoadBook.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/ZipWriter.h"

namespace {

// Covers PML, plain text, FB2, HTML and RTF, each with and without a title of its own.
TEST(ArchiveBookTitle, ABookWithoutATitleOfItsOwnTakesTheArchivesName) {
    const std::string fb2 =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook><description><title-info>"
        "<book-title>Told Twice</book-title></title-info></description><body><p>Words of the "
        "book.</p></body></FictionBook>\n";
    const std::string fb2Untitled =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook><description><title-info>"
        "</title-info></description><body><p>Words of the book.</p></body></FictionBook>\n";
    // One archive: its file name, the single entry inside, that entry's bytes and the title
    // expected.
    struct Case {
        const char* archive;
        const char* entry;
        std::string bytes;
        const char* title;
    };
    // "my.book.zip" gives "my.book": only the last extension is dropped.
    const Case cases[] = {
        {"story.pmlz", "index.pml", "\\pSome words of a PML book that has no title.\n", "story"},
        {"story.zip", "text/chapter.txt", "Plain words of a book\nthat names nothing.\n", "story"},
        {"my.book.zip", "readme.txt", "Plain words of a book\nthat names nothing.\n", "my.book"},
        {"story.zip", "book.fb2", fb2, "Told Twice"},
        {"story.zip", "book.fb2", fb2Untitled, "story"},
        {"story.zip", "page.html",
         "<html><head><title>Named Page</title></head><body><p>Words.</p></body></html>",
         "Named Page"},
        {"story.zip", "page.html", "<html><head></head><body><p>Words.</p></body></html>", "story"},
        {"story.zip", "notes.rtf", "{\\rtf1{\\info{\\title Rich Title}}Words of the book.\\par}",
         "Rich Title"},
        {"story.zip", "notes.rtf", "{\\rtf1 Words of the book.\\par}", "story"},
    };
    // Each case gets a fresh directory, so files never mix between cases.
    for (const Case& c : cases) {
        TempDir dir;
        ASSERT_TRUE(WriteFileBytes(dir.file(c.archive), MakeZip({{c.entry, c.bytes}})));
        const LoadResult result = LoadBook(U16(dir.file(c.archive).c_str()), LoadOptions());
        ASSERT_TRUE(result.ok()) << c.archive << " " << c.entry << ": " << result.error.reason;
        // "<missing>" is returned when no title is set, so a missing title fails visibly instead
        // of matching an empty string.
        EXPECT_EQ(U8(result.properties->readTextOr("doc.title", string16("<missing>"))), c.title)
            << c.archive << " " << c.entry;
        // The file is still the entry: only the title falls back to the archive.
        EXPECT_EQ(U8(result.properties->readTextOr("doc.file.name", string16())), c.entry);
    }
}

TEST(ArchiveBookTitle, TheEntryIsReadUnderTheArchivesNameWithItsOwnExtension) {
    struct Case {
        const char* archive;
        const char* entry;
        const char* streamName;
    };
    // The archive's directory and the entry's directory are dropped. An entry without an extension
    // takes the bare archive stem, and an empty archive name leaves the entry path unchanged.
    const Case cases[] = {
        {"story.pmlz", "index.pml", "story.pml"},
        {"/books/story.zip", "dir/Page.HTML", "story.HTML"},
        {"story.zip", "README", "story"},
        {"", "dir/index.pml", "dir/index.pml"},
    };
    // The archive name and entry are streamed with a failure so the failing case can be found.
    for (const Case& c : cases)
        EXPECT_EQ(U8(ArchiveEntryStreamName(U16(c.archive), U16(c.entry))), c.streamName)
            << c.archive << " " << c.entry;
}

}  // namespace
