/*
 * Checks how ReadBookInformation fills the information dialog's fields from a view. It covers a
 * generated book with repeated EXTH author records and every other field, a sample book with few
 * fields, a damaged file whose error document supplies the title, and a view with nothing loaded.
 * InformationOf loads a path into a fresh KsDocView and ignores the load result, because the error
 * document is itself a case under test. BookInformationRows then turns the fields into labelled
 * rows in a fixed order.
 */
#include "shell/BookInformation.h"

#include <gtest/gtest.h>

#include "engine/view/KsDocView.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/PdbBookWriter.h"

namespace {

// EXTH record types of the MOBI metadata.
constexpr uint32_t kExthAuthor = 100;
constexpr uint32_t kExthPublisher = 101;
constexpr uint32_t kExthIsbn = 104;
constexpr uint32_t kExthDate = 106;
constexpr uint32_t kExthContributor = 108;
constexpr uint32_t kExthRights = 109;

BookInformation InformationOf(const std::string& path) {
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    (void)view->LoadDocument(U16(path.c_str()));
    return ReadBookInformation(*view);
}

TEST(BookInformation, EveryFieldOfAFullBook) {
    TempDir dir;
    PdbBookRecipe recipe;
    recipe.text = "<html><body><p>Text.</p></body></html>";
    recipe.fullName = "The Full Book";
    // Two author records of type 100 must come back joined as "Ann Author & Bo Writer". The title
    // comes from the recipe's full name, not from an EXTH record.
    recipe.exth = {{kExthAuthor, "Ann Author"},
                   {kExthAuthor, "Bo Writer"},
                   {kExthPublisher, "Press House"},
                   {kExthIsbn, "978-3-16-148410-0"},
                   {kExthDate, "1865"},
                   {kExthContributor, "Maker 1.0"},
                   {kExthRights, "Public domain"}};
    ASSERT_TRUE(WriteFileBytes(dir.file("full.mobi"), WritePdbBook(recipe)));
    const BookInformation information = InformationOf(dir.file("full.mobi"));
    EXPECT_EQ(information.title, "The Full Book");
    EXPECT_EQ(information.authors, "Ann Author & Bo Writer");
    EXPECT_EQ(information.publisher, "Press House");
    EXPECT_EQ(information.date, "1865");
    EXPECT_EQ(information.isbn, "978-3-16-148410-0");
    EXPECT_EQ(information.contributor, "Maker 1.0");
    EXPECT_EQ(information.rights, "Public domain");
}

TEST(BookInformation, MissingValuesAreEmpty) {
    const BookInformation information = InformationOf(SourceDir() + "/samples/alice-chapter1.mobi");
    EXPECT_EQ(information.title, "Alice's Adventures in Wonderland");
    EXPECT_EQ(information.authors, "Lewis Carroll");
    EXPECT_EQ(information.publisher, "");
    EXPECT_EQ(information.isbn, "");
    EXPECT_EQ(information.rights, "");
}

TEST(BookInformation, AnErrorDocumentShowsItsTitleAndEmptyFields) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.file("damaged.mobi"),
                               std::string("BOOKMOBI") + std::string(3000, '\1')));
    const BookInformation information = InformationOf(dir.file("damaged.mobi"));
    // rfind with position 0 only matches at the start, so comparing it to 0 is a starts-with
    // check.
    EXPECT_EQ(information.title.rfind("ERROR: ", 0), 0u) << information.title;
    EXPECT_EQ(information.authors, "");
    EXPECT_EQ(information.isbn, "");
}

TEST(BookInformation, AViewWithoutADocument) {
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    const BookInformation information = ReadBookInformation(*view);
    EXPECT_EQ(information.title, "");
}

TEST(BookInformation, RowsInTheDialogsOrderWithTheirLabels) {
    BookInformation information;
    information.isbn = "0-00-000000-0";
    const auto rows = BookInformationRows(information);
    ASSERT_EQ(rows.size(), 7u);
    const char* labels[] = {"Title", "Authors",     "Publisher", "Publication year",
                            "ISBN",  "Contributor", "Rights"};
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].label, labels[i]);
    // Index 4 is the ISBN row, so the one field set on the struct must land there; the other six
    // rows come from a default BookInformation.
    EXPECT_EQ(rows[4].text, "0-00-000000-0");
    EXPECT_STREQ(kInformationCaption, "Information");
}

}  // namespace
