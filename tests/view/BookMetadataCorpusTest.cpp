// The book's description read from the corpus books that carry one, a book of each format: the
// seven fields the information dialog shows, as LoadDocument leaves them and as quillet-cli info
// prints them.
#include <gtest/gtest.h>

#include <string>

#include "engine/view/KsDocView.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

const char* const kShownKeys[] = {"doc.title", "doc.authors",     "doc.publisher", "doc.date",
                                  "doc.ibsn",  "doc.contributor", "doc.rights"};

// The non-empty shown fields as "key=value" lines, in the dialog's order.
std::string ShownFields(KsDocView& view) {
    std::string lines;
    for (const char* key : kShownKeys) {
        const std::string value = U8(view.getDocProps()->readTextOr(key, ""));
        if (!value.empty()) lines += std::string(key) + "=" + value + "\n";
    }
    return lines;
}

struct Case {
    const char* book;
    const char* expected;
};

TEST(BookMetadataCorpus, EachFormatGivesTheFieldsItsBookCarries) {
    const Case cases[] = {
        // EPUB 3 with two of nearly everything: the first publisher and rights, the date of
        // publication (not of creation), the identifier of scheme ISBN, every contributor.
        {"epub/versone-typical-epub3.epub",
         "doc.title=Test title 1\ndoc.authors=John Doe, Jane Doe\n"
         "doc.publisher=Test publisher 1\ndoc.date=2022-01-23\ndoc.ibsn=9781234567890\n"
         "doc.contributor=John Editor, Jane Editor\ndoc.rights=Public domain in the USA\n"},
        {"epub/idpf-wasteland.epub",
         "doc.title=The Waste Land\ndoc.authors=T.S. Eliot\ndoc.date=2011-09-01\n"
         "doc.rights=This work is shared with the public using the Attribution-ShareAlike 3.0 "
         "Unported (CC BY-SA 3.0) license.\n"},
        // The program that made the file (role bkp) is no contributor of the book.
        {"epub/calibre-alice-epub2.epub",
         "doc.title=Alice's Adventures in Wonderland\ndoc.authors=Lewis Carroll\n"},
        // FB2: publish-info and the translator.
        {"fb2/rglazkov-minimal.fb2",
         "doc.title=\xd0\x92\xd1\x82\xd0\xbe\xd1\x80\xd0\xb0\xd1\x8f \xd0\xbc\xd0\xb8\xd1\x80"
         "\xd0\xbe\xd0\xb2\xd0\xb0\xd1\x8f \xd0\xb2\xd0\xbe\xd0\xb9\xd0\xbd\xd0\xb0\n"
         "doc.authors=\xd0\xa3\xd0\xb8\xd0\xbd\xd1\x81\xd1\x82\xd0\xbe\xd0\xbd \xd0\xa1. "
         "\xd0\xa7\xd0\xb5\xd1\x80\xd1\x87\xd0\xb8\xd0\xbb\xd0\xbb\xd1\x8c\n"
         "doc.publisher=\xd0\x90\xd0\xbb\xd1\x8c\xd0\xbf\xd0\xb8\xd0\xbd\xd0\xb0 "
         "\xd0\xbd\xd0\xbe\xd0\xbd-\xd1\x84\xd0\xb8\xd0\xba\xd1\x88\xd0\xbd\n"
         "doc.date=2013\ndoc.ibsn=978-5-9614-3115-5\n"
         "doc.contributor=\xd0\x90\xd0\xbb\xd0\xb5\xd0\xba\xd1\x81\xd0\xb0\xd0\xbd\xd0\xb4\xd1\x80 "
         "\xd0\x9e\xd1\x80\xd0\xbb\xd0\xbe\xd0\xb2\n"},
        // RTF: \company and \operator of the information group.
        {"rtf/ansicpg1250.rtf",
         "doc.title=DANE WNIOSKODAWCY\ndoc.authors=AMiszcz\ndoc.publisher=MRiRW\n"
         "doc.contributor=Miko\xc5\x82"
         "ajczuk Weronika\n"},
        // KF8 and MOBI: the EXTH records.
        {"mobi/calibre-wasteland-kf8.azw3",
         "doc.title=The Waste Land\ndoc.authors=T.S. Eliot\ndoc.date=2011-09-02T00:00:00+00:00\n"
         "doc.contributor=calibre (6.13.0) [http://calibre-ebook.com]\n"},
        {"mobi/sample-cp1252.mobi",
         "doc.title=Libmobi test sample\ndoc.authors=Bartek Fabiszewski\n"
         "doc.publisher=Libmobi project\n"},
        // A help book names its title only.
        {"chm/CHM-example.chm", "doc.title=Online Help\n"},
    };
    ScopedFontManager fonts{AllShippedFonts()};
    for (const Case& c : cases) {
        KsRef<KsDocView> view = MakeRef<KsDocView>();
        view->Resize(600, 800);
        ASSERT_TRUE(view->LoadDocument(U16((CorpusDir() + "/" + c.book).c_str()))) << c.book;
        EXPECT_EQ(ShownFields(*view), c.expected) << c.book;
    }
}

TEST(BookMetadataCorpus, InfoPrintsTheFieldsAsLinesAndAsJson) {
    const std::string book = ShellQuote(CorpusDir() + "/epub/versone-typical-epub3.epub");
    std::string lines;
    ASSERT_EQ(RunCommand(ShellQuote(CliPath()) + " info " + book, &lines), 0);
    for (const char* line :
         {"doc.publisher=Test publisher 1\n", "doc.date=2022-01-23\n", "doc.ibsn=9781234567890\n",
          "doc.rights=Public domain in the USA\n", "doc.contributor=John Editor, Jane Editor\n"})
        EXPECT_NE(lines.find(line), std::string::npos) << line;
    std::string json;
    ASSERT_EQ(RunCommand(ShellQuote(CliPath()) + " info --json " + book, &json), 0);
    for (const char* member :
         {"\"doc.publisher\": \"Test publisher 1\"", "\"doc.ibsn\": \"9781234567890\"",
          "\"doc.contributor\": \"John Editor, Jane Editor\""})
        EXPECT_NE(json.find(member), std::string::npos) << member;
}

}  // namespace
