// The tables of contents of the corpus MOBI and KF8 books as the reader loads them: the labels
// and levels that expected/mobi-ncx/ and expected/kf8/ record (from the MOBI library's EPUB
// export and an independent KF8 reassembly), each entry placed in the document.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/dom/KsContentsEntry.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomXRange.h"
#include "engine/view/KsDocView.h"
#include "tests/support/TestSupport.h"

namespace {

struct Row {
    std::string level, label;
};

std::vector<Row> ReadContents(const std::string& path) {
    std::vector<Row> rows;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        Row row;
        std::getline(fields, row.level, '\t');
        std::getline(fields, row.label, '\t');
        rows.push_back(row);
    }
    return rows;
}

// "mobi/x.mobi" from "mobi__x.mobi.toc.tsv".
std::string BookOf(std::string name) {
    name.resize(name.size() - std::string(".toc.tsv").size());
    return name.replace(name.find("__"), 2, "/");
}

void CheckContents(const std::string& folder, const char* format) {
    std::string list;
    RunCommand("ls " + ShellQuote(CorpusDir() + "/expected/" + folder) + " | grep toc.tsv", &list);
    std::stringstream names(list);
    int books = 0;
    for (std::string name; std::getline(names, name); ++books) {
        SCOPED_TRACE(name);
        KsRef<KsDocView> view = MakeRef<KsDocView>();
        ASSERT_TRUE(view->LoadDocument(U16((CorpusDir() + "/" + BookOf(name)).c_str())));
        if (format) {
            EXPECT_EQ(U8(view->getDocProps()->readTextOr("doc.file.format", string16())), format);
        }
        std::vector<KsContentsEntry*> entries;
        view->getDocument()->getToc()->flatten(entries);
        const std::vector<Row> rows =
            ReadContents(CorpusDir() + "/expected/" + folder + "/" + name);
        ASSERT_EQ(entries.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(U8(entries[i]->getName()), rows[i].label);
            EXPECT_EQ(std::to_string(entries[i]->getLevel() - 1), rows[i].level);
            EXPECT_FALSE(entries[i]->getPosition().isNull()) << rows[i].label;
        }
    }
    EXPECT_GT(books, 0);
}

TEST(BookNavigationCorpus, Mobi6ContentsAsRecorded) {
    QUILLET_REQUIRE_CORPUS();
    // sample-ncx.mobi is a joint file: the reader shows its KF8 part, whose contents
    // expected/kf8/ records (the same labels and levels).
    CheckContents("mobi-ncx", nullptr);
}

TEST(BookNavigationCorpus, Kf8ContentsAsRecorded) {
    QUILLET_REQUIRE_CORPUS();
    CheckContents("kf8", "KF8");
}

}  // namespace
