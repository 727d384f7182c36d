// Hyphenation with the system's dictionaries (installed by scripts/install-deps).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/CharFlags.h"
#include "engine/layout/HyphDictionaries.h"
#include "engine/layout/HyphDictionary.h"
#include "engine/layout/HyphMethod.h"
#include "engine/layout/NoHyph.h"
#include "tests/support/TestSupport.h"

namespace {

// The word with a '-' at every place the method marked (all widths fit).
std::string Hyphenated(HyphMethod& method, const char* utf8) {
    // Each character gets a width of 10 times its one-based position, so a width is the right edge
    // of that letter measured from the word's start: in "cat" the letters end at 10, 20 and 30.
    // With a hyphen width of 5 and a limit of 60000 every place fits, so the result shows only
    // where the method allows a break.
    const string16 word = U16(utf8);
    std::vector<uint16_t> widths(size_t(word.Length()));
    for (size_t i = 0; i < widths.size(); ++i)
        widths[i] = uint16_t(10 * (i + 1));
    // The flags start at zero, so any hyphen in the result comes from a bit the method set.
    std::vector<uint8_t> flags(widths.size(), 0);
    // A false return means the method refused the word. The flags are then ignored and a fixed
    // marker is returned, so a test can tell a refused word from a word with no places.
    if (!method.hyphenate(word.CStr(), word.Length(), widths.data(), flags.data(), 5, 60000))
        return "(not examined)";
    string16 out;
    for (int i = 0; i < word.Length(); ++i) {
        out.Append(word[i]);
        // Only the CHAR_HYPH_WRAP_AFTER bit counts; the hyphen goes after the character that
        // carries it.
        if (flags[size_t(i)] & CHAR_HYPH_WRAP_AFTER) out.Append(u'-');
    }
    return U8(out);
}

// One lookup: the language given to SelectHyphenation as the settings' choice, the UTF-8 word, and
// the same word with a '-' at each expected place.
struct WordCase {
    const char* language;
    const char* word;
    const char* expected;
};

class Dictionaries : public ::testing::Test {
protected:
    // SelectHyphenation sets a current method that CurrentHyphMethod returns to every later
    // caller. Resetting it after each test keeps one test's dictionary from leaking into the next.
    void TearDown() override { SetCurrentHyphMethod(nullptr); }
};

TEST_F(Dictionaries, WordsOfEveryInstalledLanguage) {
    const WordCase cases[] = {
        {"en-US", "extraordinarily", "ex-traor-di-nar-ily"},
        {"en-US", "Hyphenation", "Hy-phen-ation"},  // capitals are folded
        {"en", "cat", "cat"},
        {"de", "Donaudampfschifffahrt", "Do-nau-dampf-schiff-fahrt"},
        {"fr", "diff\u00E9remment", "dif-f\u00E9-rem-ment"},
        {"es", "canci\u00F3n", "can-ci\u00F3n"},
        {"ru",
         "\u043F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u0438\u0440\u043E\u0432\u0430"
         "\u043D\u0438\u0435",
         "\u043F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u0438-\u0440\u043E-\u0432\u0430-"
         "\u043D\u0438\u0435"},
        // Capital Cyrillic letters and the letter yo are folded too.
        {"ru",
         "\u041F\u0420\u041E\u0413\u0420\u0410\u041C\u041C\u0418\u0420\u041E\u0412\u0410"
         "\u041D\u0418\u0415",
         "\u041F\u0420\u041E\u0413\u0420\u0410\u041C\u041C\u0418-\u0420\u041E-\u0412\u0410-"
         "\u041D\u0418\u0415"},
    };
    for (const WordCase& c : cases) {
        // The settings' language is given and the book's language is left empty. Besides returning
        // the dictionary's path (empty when none is found), the call installs the method that the
        // next line reads through CurrentHyphMethod, so this call must come first.
        const string8 path = SelectHyphenation(true, string8(c.language), string8());
        // ASSERT stops at the first language without a dictionary rather than reporting the same
        // missing file for each word.
        ASSERT_FALSE(path.Empty()) << c.language << ": run scripts/install-deps";
        EXPECT_EQ(Hyphenated(CurrentHyphMethod(), c.word), c.expected) << c.language;
    }
}

TEST_F(Dictionaries, OnlyPlacesWhoseHyphenFits) {
    ASSERT_FALSE(SelectHyphenation(true, string8("en"), string8()).Empty());
    const string16 word = U16("extraordinarily");
    std::vector<uint16_t> widths(size_t(word.Length()));
    for (size_t i = 0; i < widths.size(); ++i)
        widths[i] = uint16_t(10 * (i + 1));
    // The flags start with CHAR_WRAP_AFTER_IF_NEEDED set everywhere, which shows that hyphenate
    // adds its own bit and keeps the bits already there.
    std::vector<uint8_t> flags(widths.size(), CHAR_WRAP_AFTER_IF_NEEDED);
    // "extraor" ends at 70, its hyphen at 75: fits 80, "extraordi" (95) does not.
    EXPECT_TRUE(CurrentHyphMethod().hyphenate(word.CStr(), word.Length(), widths.data(),
                                              flags.data(), 5, 80));
    for (size_t i = 0; i < flags.size(); ++i) {
        // Index 1 ends "ex" (20 + 5 = 25) and index 6 ends "extraor" (75); both fit within 80. The
        // other places the dictionary has, from "extraordi" onwards, end past 80 and stay
        // unmarked.
        const bool marked = i == 1 || i == 6;
        EXPECT_EQ(flags[i], marked ? (CHAR_WRAP_AFTER_IF_NEEDED | CHAR_HYPH_WRAP_AFTER)
                                   : CHAR_WRAP_AFTER_IF_NEEDED)
            << i;
    }
}

TEST_F(Dictionaries, WordsItCannotLookUp) {
    ASSERT_FALSE(SelectHyphenation(true, string8("ru"), string8()).Empty());
    // Greek has no code in the KOI8-R dictionary; lone surrogates and overlong words are refused.
    EXPECT_EQ(Hyphenated(CurrentHyphMethod(), "\u03B1\u03B2\u03B3\u03B4\u03B5"), "(not examined)");
    // The literal is split after the surrogate because a \x escape takes every hex digit that
    // follows it; written as one literal, "cd" would become part of the code unit.
    const std::u16string lone =
        u"ab\xD800"
        u"cd";
    std::vector<uint16_t> widths(lone.size(), 10);
    std::vector<uint8_t> flags(lone.size(), 0);
    EXPECT_FALSE(CurrentHyphMethod().hyphenate(lone.data(), int(lone.size()), widths.data(),
                                               flags.data(), 5, 100));
    // Every width is 10 and the limit is 1000, so width plays no part in this refusal; only the
    // word's length of 65 does.
    const std::u16string longWord(65, u'a');
    widths.assign(longWord.size(), 10);
    flags.assign(longWord.size(), 0);
    EXPECT_FALSE(CurrentHyphMethod().hyphenate(longWord.data(), int(longWord.size()), widths.data(),
                                               flags.data(), 5, 1000));
}

TEST_F(Dictionaries, ChoiceBySettingsAndBookLanguage) {
    // With hyphenation turned off, the path is empty and the current method is NoHyph, whatever
    // the languages are.
    EXPECT_TRUE(SelectHyphenation(false, string8("en"), string8("en")).Empty());
    EXPECT_NE(dynamic_cast<NoHyph*>(&CurrentHyphMethod()), nullptr);
    // "auto" follows the book.
    const string8 spanish = SelectHyphenation(true, string8("auto"), string8("es-ES"));
    EXPECT_NE(std::string(spanish.CStr()).find("hyph_es_ES"), std::string::npos);
    EXPECT_NE(dynamic_cast<HyphDictionary*>(&CurrentHyphMethod()), nullptr);
    // A language of the settings wins over the book's.
    const string8 russian = SelectHyphenation(true, string8("ru"), string8("es"));
    EXPECT_NE(std::string(russian.CStr()).find("hyph_ru"), std::string::npos);
    // No dictionary: no places, and no failure.
    EXPECT_TRUE(SelectHyphenation(true, string8("auto"), string8("xx")).Empty());
    EXPECT_TRUE(SelectHyphenation(true, string8("auto"), string8()).Empty());
    EXPECT_NE(dynamic_cast<NoHyph*>(&CurrentHyphMethod()), nullptr);
}

TEST(HyphDictionary, ReadOnTheFirstWord) {
    const string8 path = FindHyphDictionary(string8("es"));
    ASSERT_FALSE(path.Empty());
    // The constructor only keeps the path; the file is read by the first hyphenate call, as the
    // two isLoaded checks around it show.
    HyphDictionary dictionary(path);
    EXPECT_FALSE(dictionary.isLoaded());  // made, not read
    EXPECT_EQ(Hyphenated(dictionary, "canci\u00F3n"), "can-ci\u00F3n");
    EXPECT_TRUE(dictionary.isLoaded());
}

TEST(HyphDictionary, AFileThatIsNoDictionaryFindsNoPlaces) {
    TempDir dir;
    // The file's first line is a charset name the dictionary does not know, followed by one
    // pattern line.
    ASSERT_TRUE(WriteFileBytes(dir.file("hyph_xx.dic"), "NOT-A-CHARSET\n1a1\n"));
    HyphDictionary missing(string8(dir.file("hyph_none.dic").c_str()));
    EXPECT_EQ(Hyphenated(missing, "anything"), "(not examined)");
    // For a missing file, load() reports failure directly, as hyphenate did on the line before.
    EXPECT_FALSE(missing.load());
    HyphDictionary unknownCharset(string8(dir.file("hyph_xx.dic").c_str()));
    EXPECT_EQ(Hyphenated(unknownCharset, "banana"), "(not examined)");
    // A file that was read but could not be used still counts as not loaded.
    EXPECT_FALSE(unknownCharset.isLoaded());
}

// Each case pairs an input with the expected result. Language codes are lowercased, region codes
// uppercased and joined with '_'. Three-letter codes and an English name map to two-letter ones.
// Surrounding spaces, a ".encoding" suffix and an "@modifier" suffix are dropped. A script subtag
// leaves the language alone. Unknown or malformed input gives an empty string.
TEST(HyphLanguages, Normalized) {
    const std::pair<const char*, const char*> cases[] = {
        {"en", "en"},
        {"EN-us", "en_US"},
        {"en_GB", "en_GB"},
        {"eng", "en"},
        {"rus", "ru"},
        {"ger", "de"},
        {"Russian", "ru"},
        {" fr-CA ", "fr_CA"},
        {"de_DE.UTF-8", "de_DE"},
        {"de_DE@euro", "de_DE"},
        {"sr-Latn-RS", "sr"},
        {"x", ""},
        {"", ""},
        {"klingon", ""},
        {"e1", ""},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_STREQ(NormalizeHyphLanguage(string8(input)).CStr(), expected) << input;
}

TEST(HyphLanguages, DictionaryFiles) {
    // A bare language picks one regional file (es gives es_ES, ru gives ru_RU); "es-MX" picks its
    // own region's file.
    EXPECT_NE(std::string(FindHyphDictionary(string8("es")).CStr()).find("hyph_es_ES.dic"),
              std::string::npos);
    EXPECT_NE(std::string(FindHyphDictionary(string8("es-MX")).CStr()).find("hyph_es_MX.dic"),
              std::string::npos);
    EXPECT_NE(std::string(FindHyphDictionary(string8("ru")).CStr()).find("hyph_ru_RU.dic"),
              std::string::npos);
    EXPECT_TRUE(FindHyphDictionary(string8("zz")).Empty());
    // The dictionary folder is shared by the whole process. It is saved and put back so that later
    // tests still find the installed dictionaries; EXPECT does not abort, so the restore always
    // runs.
    const string8 saved = GetHyphDictionaryDir();
    SetHyphDictionaryDir(string8("/nonexistent"));
    EXPECT_TRUE(FindHyphDictionary(string8("en")).Empty());
    SetHyphDictionaryDir(saved);
}

TEST(HyphLanguages, CaseFolding) {
    EXPECT_EQ(FoldCaseForHyphenation(u'A'), u'a');
    EXPECT_EQ(FoldCaseForHyphenation(u'\u00C9'), u'\u00E9');
    // U+00D7 sits among the Latin-1 capitals but has no lowercase form, so it comes back
    // unchanged, as a digit does.
    EXPECT_EQ(FoldCaseForHyphenation(u'\u00D7'), u'\u00D7');
    EXPECT_EQ(FoldCaseForHyphenation(u'\u0141'), u'\u0142');  // L with stroke
    EXPECT_EQ(FoldCaseForHyphenation(u'\u0160'), u'\u0161');
    EXPECT_EQ(FoldCaseForHyphenation(u'\u0401'), u'\u0451');  // Yo
    EXPECT_EQ(FoldCaseForHyphenation(u'\u042F'), u'\u044F');
    EXPECT_EQ(FoldCaseForHyphenation(u'\u0391'), u'\u03B1');
    EXPECT_EQ(FoldCaseForHyphenation(u'7'), u'7');
}

}  // namespace
