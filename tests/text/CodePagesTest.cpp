/*
 * Checks the single-byte code page tables and every route to them: by id, by charset name, by code
 * page number and from an LCID, plus decoding through DecodeCharsetBytes. Many cases require that
 * two routes give the very same table pointer, so a name, its id and its code page must all agree.
 * Each table holds 128 UTF-16 units for bytes 0x80 to 0xFF, indexed by byte minus 0x80, and is
 * compared entry by entry with the system's iconv. Double-byte code pages have no table under
 * their name; they are told apart by their charset kind.
 */
#include "engine/text/CodePages.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/text/CharsetKinds.h"
#include "engine/text/CharsetText.h"
#include "engine/text/IconvDecoder.h"

namespace {

// One name lookup: the id the name must resolve to, 0 where the name leads to no single-byte table
// here.
struct NameCase {
    const char* name;
    int id;
};

// The rows require different spellings to reach one table: "CP1250" and "windows-1250",
// "iso_8859-1" and "ISO-8859-1", "koi-8r" and "KOI8-R". ASCII and Latin-1 names share the
// windows-1252 table. For each row the table found by name must be the same pointer that the id
// gives, so the two lookups cannot drift apart.
TEST(CharsetNames, MapToTheirTables) {
    const NameCase cases[] = {
        {"windows-1250", KS_CP_WINDOWS_1250},
        {"CP1250", KS_CP_WINDOWS_1250},
        {"windows-1251", KS_CP_WINDOWS_1251},
        {"Windows-1251", KS_CP_WINDOWS_1251},
        {"windows-1252", KS_CP_WINDOWS_1252},
        {"ISO-8859-1", KS_CP_WINDOWS_1252},
        {"iso_8859-1", KS_CP_WINDOWS_1252},
        {"latin-1", KS_CP_WINDOWS_1252},
        {"us-ascii", KS_CP_WINDOWS_1252},
        {"windows-1253", KS_CP_WINDOWS_1253},
        {"cp1257", KS_CP_WINDOWS_1257},
        {"cp775", KS_CP_CP775},
        {"cp737", KS_CP_CP737},
        {"windows-866", KS_CP_CP866},
        {"IBM866", KS_CP_CP866},
        {"windows-850", KS_CP_CP850},
        {"koi-8r", KS_CP_KOI8_R},
        {"KOI8-R", KS_CP_KOI8_R},
        {"iso8859_2", KS_CP_ISO_8859_2},
        {"latin-2", KS_CP_ISO_8859_2},
        // Latin-5 is the Turkish ISO-8859-9, read with its superset windows-1254.
        {"latin-5", KS_CP_WINDOWS_1254},
        {"ISO-8859-9", KS_CP_WINDOWS_1254},
        {"cp852", KS_CP_CP852},
        {"iso8859-16", KS_CP_ISO_8859_16},
        {"ISO-8859-5", KS_CP_ISO_8859_5},
        {"x-mac-cyrillic", KS_CP_MAC_CYRILLIC},
        {"utf-8", 0},
        {"koi8-u", 0},
        {"", 0},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(GetCharsetIdByName(c.name), c.id) << c.name;
        EXPECT_EQ(GetCharsetTableByName(c.name), GetCharsetTableById(c.id)) << c.name;
    }
    // A null name must give a null table rather than fault, and id 6 must have no table.
    EXPECT_EQ(GetCharsetTableByName(nullptr), nullptr);
    EXPECT_EQ(GetCharsetTableById(6), nullptr);
}

TEST(CodePageTables, Windows1252IsThePublishedTable) {
    // Looked up by an ISO-8859-1 name, which must land on the windows-1252 table.
    const unit16* table = GetCharsetTableByName("iso-8859-1");
    ASSERT_NE(table, nullptr);
    const std::u16string expected =
        u"\u20ac?\u201a\u0192\u201e\u2026\u2020\u2021\u02c6\u2030\u0160\u2039\u0152?\u017d?"
        u"?\u2018\u2019\u201c\u201d\u2022\u2013\u2014\u02dc\u2122\u0161\u203a\u0153?\u017e\u0178";
    // The first 32 entries, for bytes 0x80 to 0x9F, are compared as one string; byte 0xE9 sits at
    // index 0x69 and must map to U+00E9.
    EXPECT_EQ(std::u16string(table, table + 32), expected);
    EXPECT_EQ(table[0xE9 - 0x80], u'\u00e9');
}

TEST(CodePageTables, UndefinedBytesAreQuestionMarks) {
    // windows-1251 leaves 0x98 undefined, windows-1253 0xAA, windows-1257 0xA1.
    EXPECT_EQ(GetCharsetTableById(KS_CP_WINDOWS_1251)[0x98 - 0x80], u'?');
    EXPECT_EQ(GetCharsetTableById(KS_CP_WINDOWS_1253)[0xAA - 0x80], u'?');
    EXPECT_EQ(GetCharsetTableById(KS_CP_WINDOWS_1257)[0xA1 - 0x80], u'?');
    // Every id from KS_CP_WINDOWS_1250 to KS_CP_MAC_CYRILLIC is walked, and each result is indexed
    // without a null check, so every id in that range must have a table. No entry may be 0,
    // because undefined bytes carry '?'.
    for (int id = KS_CP_WINDOWS_1250; id <= KS_CP_MAC_CYRILLIC; ++id)
        for (int i = 0; i < 128; ++i)
            EXPECT_NE(GetCharsetTableById(id)[i], 0) << id << " " << i;
}

// The generated tables must agree with the system's iconv, which they were made from.
TEST(CodePageTables, AgreeWithIconv) {
    // Pairs each table id with the name the iconv decoder opens it under.
    const struct {
        int id;
        const char* iconvName;
    } tables[] = {
        {KS_CP_WINDOWS_1250, "CP1250"},   {KS_CP_WINDOWS_1251, "CP1251"},
        {KS_CP_WINDOWS_1252, "CP1252"},   {KS_CP_WINDOWS_1253, "CP1253"},
        {KS_CP_WINDOWS_1257, "CP1257"},   {KS_CP_CP775, "CP775"},
        {KS_CP_CP737, "CP737"},           {KS_CP_CP866, "CP866"},
        {KS_CP_CP850, "CP850"},           {KS_CP_KOI8_R, "KOI8-R"},
        {KS_CP_ISO_8859_2, "ISO-8859-2"}, {KS_CP_WINDOWS_1254, "CP1254"},
        {KS_CP_CP852, "CP852"},           {KS_CP_ISO_8859_16, "ISO-8859-16"},
        {KS_CP_ISO_8859_5, "ISO-8859-5"}, {KS_CP_MAC_CYRILLIC, "MAC-CYRILLIC"},
    };
    for (const auto& t : tables) {
        KsIconvDecoder decoder(t.iconvName);
        // A converter that iconv cannot open stops the test, so the system's iconv must know all
        // sixteen names.
        ASSERT_TRUE(decoder.IsOpen()) << t.iconvName;
        const unit16* table = GetCharsetTableById(t.id);
        for (int b = 0x80; b < 0x100; ++b) {
            const uint8_t byte = static_cast<uint8_t>(b);
            uint32_t code = 0;
            // Each byte from 0x80 to 0xFF is decoded on its own. When iconv yields exactly one
            // code point, the table must hold that code point; otherwise it must hold '?'. The
            // code point is compared with a 16-bit entry, so one above 0xFFFF could never match.
            const int n = decoder.DecodeOne(&byte, 1, &code, 1);
            EXPECT_EQ(table[b - 0x80], n == 1 ? code : u'?') << t.iconvName << " byte " << b;
        }
    }
}

TEST(CodePageTables, IsoTablesKeepTheirControlCharacters) {
    // ISO tables map 0x80 to U+0080 and 0x9F (index 0x1F) to U+009F rather than to '?'; byte 0xB0
    // of ISO-8859-5 is read at index 0x30.
    EXPECT_EQ(GetCharsetTableById(KS_CP_ISO_8859_2)[0], 0x80);
    EXPECT_EQ(GetCharsetTableById(KS_CP_ISO_8859_16)[0x1F], 0x9F);
    EXPECT_EQ(GetCharsetTableById(KS_CP_ISO_8859_5)[0xB0 - 0x80], u'\u0410');
}

// A code page number, the table id it must reach and the name GetCodePageName must give it.
struct WindowsCodePageCase {
    int codePage;
    int id;
    const char* name;
};

TEST(WindowsCodePages, TablesAndNames) {
    // Code page 204 reaches the same table and name as 1251. Pages with no table of their own, 0
    // and 437 here, fall back to windows-1252 and the name "cp1252".
    const WindowsCodePageCase cases[] = {
        {204, KS_CP_WINDOWS_1251, "cp1251"},
        {1251, KS_CP_WINDOWS_1251, "cp1251"},
        {737, KS_CP_CP737, "cp737"},
        {850, KS_CP_CP850, "cp850"},
        {866, KS_CP_CP866, "cp866"},
        {1250, KS_CP_WINDOWS_1250, "cp1250"},
        {1253, KS_CP_WINDOWS_1253, "cp1253"},
        {1254, KS_CP_WINDOWS_1254, "cp1254"},
        {1257, KS_CP_WINDOWS_1257, "cp1257"},
        {1252, KS_CP_WINDOWS_1252, "cp1252"},
        // Hebrew and Arabic have tables of their own, not windows-1252's.
        {1255, KS_CP_WINDOWS_1255, "cp1255"},
        {1256, KS_CP_WINDOWS_1256, "cp1256"},
        {0, KS_CP_WINDOWS_1252, "cp1252"},
        {437, KS_CP_WINDOWS_1252, "cp1252"},
    };
    for (const WindowsCodePageCase& c : cases) {
        // The table found by number must be the same pointer as the one found by id.
        EXPECT_EQ(GetCodePageTable(c.codePage), GetCharsetTableById(c.id)) << c.codePage;
        EXPECT_STREQ(GetCodePageName(c.codePage), c.name) << c.codePage;
        EXPECT_FALSE(IsDoubleByteCodePage(c.codePage)) << c.codePage;
        // The name leads back to the same table.
        EXPECT_EQ(GetCharsetTableByName(GetCodePageName(c.codePage)), GetCodePageTable(c.codePage))
            << c.codePage;
    }
}

struct DoubleByteCodePageCase {
    int codePage;
    const char* name;
    KsCharsetKind kind;
};

// The East Asian pages are named for their double-byte decoders, never "cp1252".
TEST(WindowsCodePages, DoubleBytePagesAreNamedForTheirDecoders) {
    // Each double-byte page must call itself double-byte, name a charset kind of its own through
    // CharsetKindByName, and have no single-byte table under that name.
    const DoubleByteCodePageCase cases[] = {
        {932, "cp932", KS_CHARSET_SJIS},
        {936, "cp936", KS_CHARSET_GBK},
        {949, "cp949", KS_CHARSET_EUCKR},
        {950, "cp950", KS_CHARSET_BIG5},
    };
    for (const DoubleByteCodePageCase& c : cases) {
        EXPECT_STREQ(GetCodePageName(c.codePage), c.name) << c.codePage;
        EXPECT_TRUE(IsDoubleByteCodePage(c.codePage)) << c.codePage;
        EXPECT_EQ(CharsetKindByName(GetCodePageName(c.codePage)), c.kind) << c.codePage;
        EXPECT_EQ(GetCharsetTableByName(GetCodePageName(c.codePage)), nullptr) << c.codePage;
    }
}

// A charset name, its raw bytes, and the UTF-16 text they must decode to.
struct CharsetTextCase {
    const char* charset;
    std::string bytes;
    std::u16string text;
};

TEST(CharsetText, DecodesEachKindOfCharset) {
    // An unknown charset name still decodes: "caf" plus byte 0xE9 must come out as "caf" plus
    // U+00E9.
    const CharsetTextCase cases[] = {
        {"cp936", "\xD6\xD0\xCE\xC4", u"\u4E2D\u6587"},
        {"cp950", "\xA4\xA4\xA4\xE5", u"\u4E2D\u6587"},
        {"cp949", "\xC7\xD1\xB1\xDB", u"\uD55C\uAE00"},
        {"cp932", "\x93\xFA\x96\x7B", u"\u65E5\u672C"},
        {"cp1251", "\xCF\xF0\xE8", u"\u041F\u0440\u0438"},
        {"cp1255", "\xF9\xEC\xE5\xED", u"\u05E9\u05DC\u05D5\u05DD"},
        {"cp1256", "\xE3\xD1\xCD\xC8\xC7", u"\u0645\u0631\u062D\u0628\u0627"},
        {"utf-8", "\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"no-such-charset", "caf\xE9", u"caf\u00E9"},
        // The text ends at its first 0 byte; a lead byte cut off at the end becomes '?'.
        {"cp1252", std::string("ab\0cd", 5), u"ab"},
        {"cp936", "a\xD6", u"a?"},
    };
    for (const CharsetTextCase& c : cases) {
        // The bytes go in with an explicit length, so the embedded 0 is passed on and stopping at
        // it is the decoder's own doing.
        const string16 text = DecodeCharsetBytes(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                                 c.bytes.size(), c.charset);
        // string16 is compared through its buffer and Length(), so every decoded unit is checked,
        // not just those before a 0.
        EXPECT_EQ(std::u16string(text.CStr(), static_cast<size_t>(text.Length())), c.text)
            << c.charset;
    }
}

// An LCID with its code page and language code; a null language means LcidToLanguage must return
// null.
struct LcidCase {
    int lcid;
    int codePage;
    const char* language;
};

TEST(Lcids, CodePagesAndLanguages) {
    // Primary-language ids (9, 25, 4) resolve as well as full LCIDs. Unknown ids, 0 and -1 must
    // give code page 1251 and no language, so the fallback code page here is 1251, not 1252.
    const LcidCase cases[] = {
        {9, 1252, "en"},
        {1033, 1252, "en"},
        {2057, 1252, "en"},
        {1049, 1251, "ru"},
        {25, 1251, "ru"},
        {1031, 1252, "de"},
        {5127, 1252, "de"},
        {3082, 1252, "es"},
        // Simplified Chinese is GBK (936), traditional Chinese Big5 (950), Korean 949.
        {4, 936, "zh"},
        {2052, 936, "zh"},
        {4100, 936, "zh"},
        {1028, 950, "zh"},
        {3076, 950, "zh"},
        {5124, 950, "zh"},
        {1041, 932, "ja"},
        {1042, 949, "ko"},
        {1043, 1252, "nl"},
        {1029, 1250, "cs"},
        {1045, 1250, "pl"},
        {1050, 1250, "hr"},
        {1032, 1253, "el"},
        {1055, 1254, "tr"},
        {1037, 1255, "he"},
        {1025, 1256, "ar"},
        {16385, 1256, "ar"},
        {1061, 1257, "et"},
        {1062, 1257, "lv"},
        {1063, 1257, "lt"},
        {2087, 1257, "lt"},
        {1058, 1251, "uk"},
        {1026, 1251, "bg"},
        {2074, 1252, "sr"},
        {3098, 1251, "sr"},
        {1044, 1252, "nb"},
        {2068, 1252, "nn"},
        {20, 1251, "no"},
        {1107, 1252, "km"},
        {7180, 1252, "fr"},
        {31748, 950, "zh"},
        {0x7FFF, 1251, nullptr},
        {0, 1251, nullptr},
        {-1, 1251, nullptr},
    };
    for (const LcidCase& c : cases) {
        EXPECT_EQ(LcidToCodePage(c.lcid), c.codePage) << c.lcid;
        const char* language = LcidToLanguage(c.lcid);
        if (c.language) {
            EXPECT_STREQ(language, c.language) << c.lcid;
        } else {
            EXPECT_EQ(language, nullptr) << c.lcid;
        }
    }
}

}  // namespace
