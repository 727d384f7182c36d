#pragma once

#include <cstdint>

// The control words the RTF reader understands. Everything else is skipped; an unknown word
// after the \* mark drops its whole group.

// The character and paragraph properties of an RTF group. Each group starts with the properties
// of the group around it and gets them back at its end.
enum class RtfProperty : uint8_t {
    Bold,
    Subscript,
    Superscript,
    Italic,
    IgnoreText,       // \upr: plain characters are the ANSI copy of a Unicode text, dropped
    FallbackCount,    // \uc: characters that follow every \u as its fallback
    CodePage,         // \ansicpg; 0 while the document names none
    Language,         // \lang, a Windows locale identifier (LCID)
    DefaultLanguage,  // \deflang
    FarEastLanguage,  // \deflangfe: the default language of East Asian text only
    Alignment,        // RtfAlignment
    InTable,          // \intbl
    PictureType,      // RtfPictureType of the picture being read
    Font,             // \f: the font in use, -1 for the default font
    DefaultFont,      // \deff, -1 while the document names none
    Style,            // \s: the paragraph style (a number of the style sheet)
    OutlineLevel,     // \outlinelevel plus 1; 0 while the paragraph names none
    StyleBasedOn,     // \sbasedon plus 1 (in the style sheet); 0 for none
    StyleKind,        // RtfStyleKind of the style sheet entry being read
    ListOverride,     // \ls: the list override of the paragraph; 0 for none
    ListLevel,        // \ilvl: the level of the paragraph in its list (0 is the outermost)
    Count,
};
constexpr int kRtfPropertyCount = static_cast<int>(RtfProperty::Count);

enum RtfAlignment : int {
    RTF_ALIGN_LEFT = 0,
    RTF_ALIGN_CENTER = 1,
    RTF_ALIGN_JUSTIFY = 2,
    RTF_ALIGN_RIGHT = 3,
    RTF_ALIGN_DISTRIBUTED = 4,
    RTF_ALIGN_THAI = 5,
};

enum RtfPictureType : int {
    RTF_PICT_NONE = 0,
    RTF_PICT_PNG = 1,
    RTF_PICT_JPEG = 2,
    RTF_PICT_METAFILE = 3,  // WMF or EMF: shown as a placeholder of its size
};

// The kind of a style sheet entry: paragraph styles (\s) may be headings; character (\cs),
// table (\ts) and section (\ds) styles never are.
enum RtfStyleKind : int {
    RTF_STYLE_PARAGRAPH = 0,
    RTF_STYLE_CHARACTER = 1,
    RTF_STYLE_TABLE = 2,
    RTF_STYLE_SECTION = 3,
};

// Words that only some destinations act on (the list tables, paragraph numbering, notes and
// pictures); the parser hands them to the destination in force.
enum class RtfStructureWord : uint8_t {
    List,              // \list: a list definition starts
    ListLevel,         // \listlevel: a level of that list starts
    ListId,            // \listid
    LevelFormat,       // \levelnfc, \levelnfcn: an RtfNumberFormat
    LevelStart,        // \levelstartat
    ListOverride,      // \listoverride: an override starts
    OverrideNumber,    // \ls (also a paragraph property)
    NumberingLevel,    // \pnlvlN
    NumberingBullet,   // \pnlvlblt
    NumberingBody,     // \pnlvlbody
    NumberingFormat,   // \pndec, \pnucrm, ... (the format is the parameter)
    NumberingStart,    // \pnstart
    Endnote,           // \ftnalt: the note being read is an endnote
    PictureWidth,      // \picwgoal, in twips
    PictureHeight,     // \pichgoal, in twips
    PictureScaleX,     // \picscalex, in percent
    PictureScaleY,     // \picscaley, in percent
    PictureWidthRaw,   // \picw: pixels, or hundredths of a millimetre for a metafile
    PictureHeightRaw,  // \pich
};

// Numbering formats of list levels (\levelnfc) and of \pn numbering, as RTF numbers them.
enum RtfNumberFormat : int {
    RTF_NUMBER_DECIMAL = 0,
    RTF_NUMBER_UPPER_ROMAN = 1,
    RTF_NUMBER_LOWER_ROMAN = 2,
    RTF_NUMBER_UPPER_LETTER = 3,
    RTF_NUMBER_LOWER_LETTER = 4,
    RTF_NUMBER_BULLET = 23,
    RTF_NUMBER_NONE = 255,
};

// What a destination word makes of its group.
enum class RtfDestinationKind : uint8_t {
    Null,               // the group's text is dropped (font table, header, footer, ...)
    Picture,            // the group holds a picture
    Info,               // the document information; its title and author are kept
    InfoField,          // a field of the document information (with an RtfInfoField value)
    IgnoreOn,           // \upr: the ANSI alternative of a Unicode text follows
    IgnoreOff,          // \ud: the Unicode text itself
    Transparent,        // the group belongs to the destination around it (\shppict)
    Document,           // the document's own text (no word names it)
    StyleSheet,         // \stylesheet: the styles' names, numbers and levels are kept
    Note,               // \footnote: a footnote (or, with \ftnalt, an endnote)
    ListTable,          // \listtable: the list definitions
    ListOverrideTable,  // \listoverridetable: which list each \ls number uses
    ListText,           // \listtext, \pntext: the list marker as text, for readers without lists
    Numbering,          // \pn: the paragraph numbering of readers before list tables
};

// \company stands for the publisher, \operator (who last edited the text) for a contributor.
enum RtfInfoField : int {
    RTF_INFO_TITLE = 0,
    RTF_INFO_AUTHOR = 1,
    RTF_INFO_COMPANY = 2,
    RTF_INFO_OPERATOR = 3,
};

// Table actions, in the values the destinations receive.
enum RtfTableAction : int {
    RTF_TABLE_ROW_DEFAULTS = 0,   // \trowd
    RTF_TABLE_ROW_INDEX = 1,      // \irow
    RTF_TABLE_BAND_INDEX = 2,     // \irowband
    RTF_TABLE_ROW_END = 3,        // \row
    RTF_TABLE_LAST_ROW = 4,       // \lastrow
    RTF_TABLE_CELL_END = 5,       // \cell
    RTF_TABLE_CELL_DEFAULTS = 6,  // \tcelld
    RTF_TABLE_MERGE_FIRST = 7,    // \clmgf
    RTF_TABLE_MERGE = 8,          // \clmrg
    RTF_TABLE_VMERGE_FIRST = 9,   // \clvmgf
    RTF_TABLE_VMERGE = 10,        // \clvmrg
};

enum class RtfWordKind : uint8_t {
    Character,       // inserts the UTF-16 unit `value`; kRtfParagraphEnd ends the paragraph
    Property,        // sets the property `value`; `defaultParameter` when the word has none
    Destination,     // switches the group's destination (RtfDestinationKind `value`)
    ParagraphReset,  // \pard: the paragraph properties return to their defaults
    CharacterReset,  // \plain (value 1: every character property) or \nosupersub (value 0)
    TableAction,     // RtfTableAction `value`
    FontCharset,     // \fcharset: the character set of the font being defined
    Binary,          // \bin: the parameter counts raw bytes that follow
    FixedProperty,   // sets the property `value` to `defaultParameter`, whatever the parameter
                     // (\cs, \ts, \ds give the style kind; \wmetafile's is its mapping mode)
    Structure,       // RtfStructureWord `value`, handed to the destination in force
    PageBreak,       // \page: the paragraph ends and the next one starts a page
};

constexpr int kRtfParagraphEnd = 13;

struct RtfControlWord {
    const char* name;  // ASCII; a control symbol has a one-character name
    RtfWordKind kind;
    int value;
    int defaultParameter;
};

// The control word of that name (exact, case-sensitive), or null.
const RtfControlWord* FindRtfControlWord(const char* name, int length);

// Every word of the table, sorted by name in byte order.
const RtfControlWord* RtfControlWords(int* count);
