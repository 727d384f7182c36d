/*
 * Checks the cleanup of book metadata text: control characters, line breaks and separators become
 * single blanks, blanks are trimmed, a leading byte order mark is dropped, and text longer than
 * kMaxBookMetadataUnits UTF-16 units is cut to leave room for an ellipsis. It also checks that
 * AppendMetadataName builds a capped list of names, that WriteBookMetadata writes only the fields
 * it is given, and that CleanBookMetadata cleans fields already stored in a property container.
 */
#include "engine/core/BookMetadata.h"

#include <gtest/gtest.h>

#include "engine/core/TnPropContainer.h"
#include "tests/support/TestSupport.h"

namespace {

// The ellipsis is one UTF-16 unit, so a cut text keeps kMaxBookMetadataUnits - 1 units of its own
// plus the ellipsis. One x over the limit therefore gives kMaxBookMetadataUnits - 1 x's followed
// by the ellipsis.
const std::string kEllipsis = "\xe2\x80\xa6";

struct CleanCase {
    const char* name;
    std::string text;  // UTF-8
    std::string expected;
};

// In the last case the megabyte of blanks runs past the limit, so "end" is never reached. The
// trailing blank is dropped before the ellipsis, which leaves "word" followed by the ellipsis.
TEST(BookMetadata, CleanMetadataTextMakesOneShortLine) {
    const CleanCase cases[] = {
        {"plain", "Alice", "Alice"},
        {"controls become blanks",
         "Pub\x01lisher\x7f"
         "Name",
         "Pub lisher Name"},
        {"line breaks and tabs", "  The\r\n\tWaste   Land \n", "The Waste Land"},
        {"C1 controls and separators",
         "A\xc2\x85"
         "B\xe2\x80\xa8"
         "C",
         "A B C"},
        {"byte order mark", "\xef\xbb\xbfTitle", "Title"},
        {"nothing but controls", "\x01\x02\x03", ""},
        {"non-Latin kept", "\xd0\x90\xd0\xbb\xd1\x8c\xd0\xbf\xd0\xb8\xd0\xbd\xd0\xb0",
         "\xd0\x90\xd0\xbb\xd1\x8c\xd0\xbf\xd0\xb8\xd0\xbd\xd0\xb0"},
        {"exactly the limit", std::string(kMaxBookMetadataUnits, 'x'),
         std::string(kMaxBookMetadataUnits, 'x')},
        {"one over the limit", std::string(kMaxBookMetadataUnits + 1, 'x'),
         std::string(kMaxBookMetadataUnits - 1, 'x') + kEllipsis},
        {"a megabyte", std::string(1 << 20, 'y'),
         std::string(kMaxBookMetadataUnits - 1, 'y') + kEllipsis},
        {"a megabyte of blanks after a word", "word" + std::string(1 << 20, ' ') + "end",
         "word" + kEllipsis},
    };
    for (const CleanCase& c : cases)
        EXPECT_EQ(U8(CleanMetadataText(U16(c.text.c_str()))), c.expected) << c.name;
}

// With kMaxBookMetadataUnits - 2 a's, the pair would take the last two units and leave none for
// the ellipsis. The pair is dropped instead, so the result is one unit short of the limit.
TEST(BookMetadata, CutNeverSplitsASurrogatePair) {
    // U+1F600 (two units) straddling the limit goes as a whole.
    string16 text = string16::Repeated(kMaxBookMetadataUnits - 2, 'a');
    text.Append(U16("\xf0\x9f\x98\x80"));
    text.AppendLatin1("bbb");
    const string16 clean = CleanMetadataText(text);
    EXPECT_EQ(clean.Length(), kMaxBookMetadataUnits - 1);
    EXPECT_EQ(U8(clean), std::string(kMaxBookMetadataUnits - 2, 'a') + kEllipsis);
    // A lone half shows as the replacement character.
    string16 lone("x");
    lone.Append(unit16(0xD800));
    lone.AppendLatin1("y");
    EXPECT_EQ(U8(CleanMetadataText(lone)), "x\xef\xbf\xbdy");
}

// AppendMetadataName returns false once the list is full, and the loop stops there. The list must
// then end with the ellipsis and stay within the limit.
TEST(BookMetadata, TenThousandNamesMakeOneBoundedList) {
    string16 list;
    int taken = 0;
    for (int i = 0; i < 10000; ++i) {
        if (!AppendMetadataName(list, U16(("Author " + std::to_string(i)).c_str()), " & ")) break;
        ++taken;
    }
    EXPECT_LT(taken, 300);
    EXPECT_LE(list.Length(), kMaxBookMetadataUnits);
    EXPECT_EQ(U8(list).rfind(kEllipsis), U8(list).size() - kEllipsis.size());
    EXPECT_EQ(U8(list).rfind("Author 0 & Author 1 & ", 0), 0u);
    // Empty names are left out, without a separator.
    string16 names;
    EXPECT_TRUE(AppendMetadataName(names, U16("A"), ", "));
    EXPECT_TRUE(AppendMetadataName(names, U16(" \x01 "), ", "));
    EXPECT_TRUE(AppendMetadataName(names, U16("B"), ", "));
    EXPECT_EQ(U8(names), "A, B");
}

// The publisher is not among the given fields, so it keeps its value. The rights field cleans to
// nothing and is not written at all, so reading it fails.
TEST(BookMetadata, WriteLeavesMissingFieldsAloneAndCleanFixesWhatImportsWrote) {
    KsRef<TnPropContainer> properties = CreatePropContainer();
    properties->writeText("doc.publisher", U16("Kept"));
    BookMetadataFields fields;
    fields.date = U16(" 2011 ");
    fields.rights = U16("\x01\x02");
    WriteBookMetadata(*properties, fields);
    EXPECT_EQ(U8(properties->readTextOr("doc.publisher", "")), "Kept");
    EXPECT_EQ(U8(properties->readTextOr("doc.date", "")), "2011");
    string16 absent;
    EXPECT_FALSE(properties->readText("doc.rights", absent));

    properties->writeText("doc.title", U16("A\tTitle\n"));
    properties->writeText("doc.authors", U16(std::string(5000, 'z').c_str()));
    properties->writeText("doc.file.name", U16("a\tb"));
    CleanBookMetadata(*properties);
    EXPECT_EQ(U8(properties->readTextOr("doc.title", "")), "A Title");
    EXPECT_EQ(properties->readTextOr("doc.authors", "").Length(), kMaxBookMetadataUnits);
    // Only the shown fields are touched.
    EXPECT_EQ(U8(properties->readTextOr("doc.file.name", "")), "a\tb");
}

}  // namespace
