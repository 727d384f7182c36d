// The view chooses the hyphenation dictionary from its settings and the book's language.
#include <gtest/gtest.h>

#include "engine/layout/FormattedText.h"
#include "engine/layout/HyphDictionary.h"
#include "engine/layout/HyphMethod.h"
#include "engine/layout/NoHyph.h"
#include "engine/view/KsDocView.h"
#include "engine/view/ViewSettingsKeys.h"
#include "tests/support/TestSupport.h"

namespace {

// The book's only language mark is the lang of its title-info, so with the language setting on
// "auto" the dictionary can come from nothing but `language`; the body is one short paragraph.
std::string Fb2InLanguage(const char* language) {
    return std::string(
               "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description>"
               "<title-info><book-title>T</book-title><lang>") +
           language +
           "</lang></title-info></description><body><section><p>Text of the book</p>"
           "</section></body></FictionBook>\n";
}

// The hyphenation method is one for the whole process, not the view's own; any method that is not
// a dictionary (NoHyph for one) gives "none", and a dictionary gives its file path, which the test
// matches by part such as "hyph_ru".
std::string CurrentDictionary() {
    auto* dictionary = dynamic_cast<HyphDictionary*>(&CurrentHyphMethod());
    return dictionary ? dictionary->path().CStr() : "none";
}

TEST(DocViewHyphenation, FollowsTheBookUnlessTheSettingsSayOtherwise) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.file("book.fb2"), Fb2InLanguage("ru")));
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    ASSERT_TRUE(view->LoadDocument(U16(dir.file("book.fb2").c_str())));
    EXPECT_EQ(view->getSettings()->readIntOr(PROP_HYPHENATION_ENABLED, -1), 1);
    EXPECT_EQ(U8(view->getSettings()->readTextOr(PROP_HYPHENATION_LANGUAGE, "")), "auto");

    // With the language setting on "auto", the layout pass takes the book's "ru".
    view->updateLayoutParams(0, 0);
    EXPECT_NE(CurrentDictionary().find("hyph_ru"), std::string::npos) << CurrentDictionary();

    // A language named in the settings wins over the book's, once updateHyphenation reads the
    // settings again.
    view->getSettings()->writeText(PROP_HYPHENATION_LANGUAGE, string16("en-US"));
    view->updateHyphenation();
    EXPECT_NE(CurrentDictionary().find("hyph_en_US"), std::string::npos) << CurrentDictionary();

    view->getSettings()->writeInt(PROP_HYPHENATION_ENABLED, 0);
    view->updateHyphenation();
    EXPECT_NE(dynamic_cast<NoHyph*>(&CurrentHyphMethod()), nullptr);
    // Both are left set for the process by the steps above, so they are put back before the next
    // test runs.
    SetCurrentHyphMethod(nullptr);
    SetFloatingPunctuation(false);
}

}  // namespace
