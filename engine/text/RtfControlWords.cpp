/*
 * Holds the single table of control words the RTF reader knows and looks names up in it. Each
 * entry gives a name, an RtfWordKind, a value whose meaning depends on the kind (a UTF-16 unit, a
 * property, a destination, a table action or a structure word), and the parameter used when the
 * word has none. For example, \b sets Bold to 1 when no number follows, while \par inserts
 * kRtfParagraphEnd. Control symbols such as "\\" and "{" sit in the same table under one-character
 * names. The table is kept in byte order of its names, which a compile-time check enforces, so
 * that lookup can use binary search.
 */
#include "engine/text/RtfControlWords.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

using K = RtfWordKind;
using D = RtfDestinationKind;
using P = RtfProperty;
using S = RtfStructureWord;

// Stores a property in the int value field of an entry; Dest and Word do the same for destinations
// and structure words.
constexpr int Prop(P property) {
    return static_cast<int>(property);
}
constexpr int Dest(D kind) {
    return static_cast<int>(kind);
}
constexpr int Word(S word) {
    return static_cast<int>(word);
}

// Sorted by name in byte order (checked below), searched by binary search.
constexpr RtfControlWord kWords[] = {
    {"\n", K::Character, kRtfParagraphEnd, 0},
    {"\r", K::Character, kRtfParagraphEnd, 0},
    {"\\", K::Character, '\\', 0},
    {"_", K::Character, '-', 0},  // non-breaking hyphen
    {"ansicpg", K::Property, Prop(P::CodePage), 1252},
    {"author", K::Destination, Dest(D::InfoField), RTF_INFO_AUTHOR},
    {"b", K::Property, Prop(P::Bold), 1},
    {"bin", K::Binary, 0, 0},
    {"bullet", K::Character, 'o', 0},
    {"cell", K::TableAction, RTF_TABLE_CELL_END, 0},
    {"clmgf", K::TableAction, RTF_TABLE_MERGE_FIRST, 0},
    {"clmrg", K::TableAction, RTF_TABLE_MERGE, 0},
    {"clvmgf", K::TableAction, RTF_TABLE_VMERGE_FIRST, 0},
    {"clvmrg", K::TableAction, RTF_TABLE_VMERGE, 0},
    {"colortbl", K::Destination, Dest(D::Null), 0},
    {"company", K::Destination, Dest(D::InfoField), RTF_INFO_COMPANY},
    {"cs", K::FixedProperty, Prop(P::StyleKind), RTF_STYLE_CHARACTER},
    {"deff", K::Property, Prop(P::DefaultFont), 0},
    {"deflang", K::Property, Prop(P::DefaultLanguage), 1024},
    {"deflangfe", K::Property, Prop(P::FarEastLanguage), 1024},
    {"ds", K::FixedProperty, Prop(P::StyleKind), RTF_STYLE_SECTION},
    {"emdash", K::Character, 0x2014, 0},
    {"emfblip", K::Property, Prop(P::PictureType), RTF_PICT_METAFILE},
    {"emspace", K::Character, 0x00A0, 0},
    {"endash", K::Character, 0x2013, 0},
    {"enspace", K::Character, 0x00A0, 0},
    {"f", K::Property, Prop(P::Font), 0},
    {"fcharset", K::FontCharset, 0, 0},
    {"fonttbl", K::Destination, Dest(D::Null), 0},
    {"footer", K::Destination, Dest(D::Null), 0},
    {"footerf", K::Destination, Dest(D::Null), 0},
    {"footerl", K::Destination, Dest(D::Null), 0},
    {"footerr", K::Destination, Dest(D::Null), 0},
    {"footnote", K::Destination, Dest(D::Note), 0},
    {"ftnalt", K::Structure, Word(S::Endnote), 0},
    {"header", K::Destination, Dest(D::Null), 0},
    {"headerf", K::Destination, Dest(D::Null), 0},
    {"headerl", K::Destination, Dest(D::Null), 0},
    {"headerr", K::Destination, Dest(D::Null), 0},
    {"i", K::Property, Prop(P::Italic), 1},
    {"ilvl", K::Property, Prop(P::ListLevel), 0},
    {"info", K::Destination, Dest(D::Info), 0},
    {"intbl", K::Property, Prop(P::InTable), 1},
    {"irow", K::TableAction, RTF_TABLE_ROW_INDEX, 0},
    {"irowband", K::TableAction, RTF_TABLE_BAND_INDEX, 0},
    {"jpegblip", K::Property, Prop(P::PictureType), RTF_PICT_JPEG},
    {"lang", K::Property, Prop(P::Language), 1024},
    {"lastrow", K::TableAction, RTF_TABLE_LAST_ROW, 0},
    {"ldblquote", K::Character, 0x201C, 0},
    {"levelnfc", K::Structure, Word(S::LevelFormat), 0},
    {"levelnfcn", K::Structure, Word(S::LevelFormat), 0},
    {"levelstartat", K::Structure, Word(S::LevelStart), 1},
    // A line break inside a paragraph: the text after it starts a paragraph of its own, as the
    // break of an HTML book does.
    {"line", K::Character, kRtfParagraphEnd, 0},
    {"list", K::Structure, Word(S::List), 0},
    {"listid", K::Structure, Word(S::ListId), 0},
    {"listlevel", K::Structure, Word(S::ListLevel), 0},
    {"listoverride", K::Structure, Word(S::ListOverride), 0},
    {"listoverridetable", K::Destination, Dest(D::ListOverrideTable), 0},
    {"listtable", K::Destination, Dest(D::ListTable), 0},
    {"listtext", K::Destination, Dest(D::ListText), 0},
    {"lquote", K::Character, 0x2018, 0},
    // The cells and rows of a table nested in a cell: the nested rows become paragraphs of the
    // outer cell.
    {"ls", K::Structure, Word(S::OverrideNumber), 0},
    {"nestcell", K::Character, ' ', 0},
    {"nestrow", K::Character, kRtfParagraphEnd, 0},
    // The picture of \shppict again, for readers that do not know \shppict.
    {"nonshppict", K::Destination, Dest(D::Null), 0},
    {"nosupersub", K::CharacterReset, 0, 0},
    {"operator", K::Destination, Dest(D::InfoField), RTF_INFO_OPERATOR},
    {"outlinelevel", K::Property, Prop(P::OutlineLevel), 0},
    {"page", K::PageBreak, 0, 0},
    {"par", K::Character, kRtfParagraphEnd, 0},
    {"pard", K::ParagraphReset, 1, 0},
    {"pich", K::Structure, Word(S::PictureHeightRaw), 0},
    {"pichgoal", K::Structure, Word(S::PictureHeight), 0},
    {"picscalex", K::Structure, Word(S::PictureScaleX), 100},
    {"picscaley", K::Structure, Word(S::PictureScaleY), 100},
    {"pict", K::Destination, Dest(D::Picture), 0},
    {"picw", K::Structure, Word(S::PictureWidthRaw), 0},
    {"picwgoal", K::Structure, Word(S::PictureWidth), 0},
    {"plain", K::CharacterReset, 1, 0},
    {"pn", K::Destination, Dest(D::Numbering), 0},
    {"pndec", K::Structure, Word(S::NumberingFormat), RTF_NUMBER_DECIMAL},
    {"pngblip", K::Property, Prop(P::PictureType), RTF_PICT_PNG},
    {"pnlcltr", K::Structure, Word(S::NumberingFormat), RTF_NUMBER_LOWER_LETTER},
    {"pnlcrm", K::Structure, Word(S::NumberingFormat), RTF_NUMBER_LOWER_ROMAN},
    {"pnlvl", K::Structure, Word(S::NumberingLevel), 1},
    {"pnlvlblt", K::Structure, Word(S::NumberingBullet), 0},
    {"pnlvlbody", K::Structure, Word(S::NumberingBody), 0},
    {"pnstart", K::Structure, Word(S::NumberingStart), 1},
    {"pntext", K::Destination, Dest(D::ListText), 0},
    {"pnucltr", K::Structure, Word(S::NumberingFormat), RTF_NUMBER_UPPER_LETTER},
    {"pnucrm", K::Structure, Word(S::NumberingFormat), RTF_NUMBER_UPPER_ROMAN},
    {"qc", K::Property, Prop(P::Alignment), RTF_ALIGN_CENTER},
    {"qd", K::Property, Prop(P::Alignment), RTF_ALIGN_DISTRIBUTED},
    {"qj", K::Property, Prop(P::Alignment), RTF_ALIGN_JUSTIFY},
    {"ql", K::Property, Prop(P::Alignment), RTF_ALIGN_LEFT},
    {"qr", K::Property, Prop(P::Alignment), RTF_ALIGN_RIGHT},
    {"qt", K::Property, Prop(P::Alignment), RTF_ALIGN_THAI},
    {"rdblquote", K::Character, 0x201D, 0},
    {"row", K::TableAction, RTF_TABLE_ROW_END, 0},
    {"rquote", K::Character, 0x2019, 0},
    {"s", K::Property, Prop(P::Style), 0},
    {"sbasedon", K::Property, Prop(P::StyleBasedOn), 0},
    {"sect", K::Character, kRtfParagraphEnd, 0},
    {"shppict", K::Destination, Dest(D::Transparent), 0},
    {"stylesheet", K::Destination, Dest(D::StyleSheet), 0},
    {"sub", K::Property, Prop(P::Subscript), 1},
    {"super", K::Property, Prop(P::Superscript), 1},
    {"tab", K::Character, ' ', 0},
    {"tc", K::Destination, Dest(D::Null), 0},  // a table of contents entry, not shown
    {"tcelld", K::TableAction, RTF_TABLE_CELL_DEFAULTS, 0},
    {"title", K::Destination, Dest(D::InfoField), RTF_INFO_TITLE},
    {"trowd", K::TableAction, RTF_TABLE_ROW_DEFAULTS, 0},
    {"ts", K::FixedProperty, Prop(P::StyleKind), RTF_STYLE_TABLE},
    {"uc", K::Property, Prop(P::FallbackCount), 1},
    {"ud", K::Destination, Dest(D::IgnoreOff), 0},
    {"upr", K::Destination, Dest(D::IgnoreOn), 0},
    {"wmetafile", K::FixedProperty, Prop(P::PictureType), RTF_PICT_METAFILE},
    {"xe", K::Destination, Dest(D::Null), 0},  // an index entry, not shown
    {"{", K::Character, '{', 0},
    {"}", K::Character, '}', 0},
    {"~", K::Character, 0x00A0, 0},
};

constexpr bool NameLess(const RtfControlWord& a, const RtfControlWord& b) {
    // Compares names as string_views, the same ordering the lookup uses, so the check below guards
    // the order that lookup relies on.
    return std::string_view(a.name) < std::string_view(b.name);
}
// Inserting a word out of order fails the build instead of silently breaking lookup; for example
// "\n" (0x0A) must come before "\r" (0x0D), "\\" and "_" before the letters, and "{", "}", "~"
// last.
static_assert(std::is_sorted(std::begin(kWords), std::end(kWords), NameLess),
              "control words must be sorted by name");

}  // namespace

const RtfControlWord* FindRtfControlWord(const char* name, int length) {
    // Only length characters of name are read, so the name need not be NUL-terminated and may
    // point into a larger buffer.
    const std::string_view key(name, static_cast<size_t>(length));
    const RtfControlWord* end = std::end(kWords);
    // Finds the first entry not less than the key; for "bo" that is "bullet", because "bin" < "bo"
    // < "bullet".
    const RtfControlWord* found = std::lower_bound(
        std::begin(kWords), end, key,
        [](const RtfControlWord& word, std::string_view value) { return word.name < value; });
    // Only an exact match counts, so "bo" or the prefix "pic" of "pich" gives null, and case
    // matters: "B" is not "b".
    return (found != end && found->name == key) ? found : nullptr;
}

const RtfControlWord* RtfControlWords(int* count) {
    *count = static_cast<int>(std::size(kWords));
    return kWords;
}
