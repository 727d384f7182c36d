// The RTF reader: a table of RTF snippets against the events they give (one golden text,
// QUILLET_REBASELINE=1 rewrites it), documents through the plain writer, the format check, and
// the input-safety cases (truncated input, huge parameters, deep groups, large pictures).
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Limits.h"
#include "engine/dom/BuiltinNameTables.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomDocumentWriter.h"
#include "engine/dom/ldomPosition.h"
#include "engine/dom/ldomTreeDump.h"
#include "engine/text/KsEventDumpCallback.h"
#include "engine/text/KsRtfParser.h"
#include "engine/text/RtfControlWords.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/Golden.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TestSupport.h"
#include "tests/text/TextTestSupport.h"

namespace {

// One snippet: its name heads its section in the golden file, and shows is printed when its events
// differ.
struct SnippetCase {
    const char* name;
    const char* rtf;
    const char* shows;
};

// Each snippet is a whole RTF file; its events are in tests/text/data/rtf/snippets.events.
const SnippetCase kSnippets[] = {
    {"paragraphs", "{\\rtf1\\ansi Hello world.\\par Second paragraph.\\par\\par Third.}",
     "one section of paragraphs; two paragraph marks in a row make no empty element"},
    {"spaces", "{\\rtf1 one  two \\par   \\par after {\\b  } end}",
     "spaces collapse; a paragraph of blanks is an empty line, blanks inside one are nothing"},
    {"groups", "{\\rtf1 plain {\\b bold {\\i both}} plain again \\b on\\b0  off}",
     "a group's properties end with it; \\b0 turns bold off"},
    {"sub-super",
     "{\\rtf1 H{\\sub 2}O and x{\\super 2} {\\super\\sub both}\\super y\\nosupersub z}",
     "subscript wins over superscript; \\nosupersub ends both"},
    {"plain", "{\\rtf1\\b\\i bold italic\\plain  plain}", "\\plain ends bold and italic"},
    {"headings",
     "{\\rtf1 Intro text.\\par\\pard\\qc Chapter One\\par\\pard Body of one.\\par"
     "\\pard\\qc * * *\\par\\pard More.\\par\\pard\\qc Chapter\\par\\qc Two\\par\\pard Body.}",
     "a short centred paragraph after text starts a section with its title; \"* * *\" is a "
     "subtitle; centred paragraphs in a row are titles of one section"},
    {"long-centred",
     "{\\rtf1 Text.\\par\\qc "
     "This centred paragraph is long: it goes on and on, well beyond the two hundred characters "
     "that a heading may have, so that it stays an ordinary paragraph of the section it is in, "
     "and no new section starts here.\\par}",
     "a centred run of 200 characters or more is no heading"},
    {"tables-of-the-header",
     "{\\rtf1{\\fonttbl{\\f0\\froman Times;}}{\\colortbl;\\red0\\green0\\blue0;}"
     "{\\stylesheet{\\s1 Heading 1;}}Body\\par}",
     "the font table, colour table and style sheet give no text; with heading styles in the "
     "sheet, text before any heading is in no section (no untitled entry of the contents)"},
    {"info",
     "{\\rtf1{\\info{\\title The  Book }{\\author Jane Q Public}{\\operator someone}"
     "{\\creatim\\yr2020}}Text\\par}",
     "the information group gives the book title and the author, the operator a contributor; "
     "its other fields are dropped"},
    {"dropped-destinations",
     "{\\rtf1{\\header Page header}{\\footer Page footer}{\\headerl left}Text{\\footnote A "
     "note.}.\\par}",
     "headers and footers give no text; a footnote is a note linked from its place"},
    {"ignorable", "{\\rtf1 A{\\*\\unknowndest hidden {\\b also hidden}} B{\\unknownword shown} C}",
     "an unknown word after \\* drops its group; an unknown word alone is skipped"},
    {"unicode",
     "{\\rtf1 caf\\u233e \\u8212? \\u-10179?\\u-8704? \\uc2\\u8220\\'93\\'94 x\\uc0\\u8221 "
     "y}",
     "\\u with its fallback characters skipped (\\uc1 by default, \\uc2, \\uc0); negative "
     "numbers are units above 0x7FFF (here a surrogate pair)"},
    {"unicode-group-end", "{\\rtf1\\uc3 {\\u1044?}ab}", "a group end stops the fallback skipping"},
    {"unicode-character-word", "{\\rtf1 \\u8212\\emdash x\\u8220\\ldblquote y}",
     "a character word is the fallback of \\u: skipped, and the text after it kept"},
    {"unicode-without-number", "{\\rtf1 a\\u b\\u0?c}",
     "\\u without a number, and \\u0, add nothing"},
    {"upr", "{\\rtf1{\\upr{ANSI text}{\\*\\ud{Unicode text}}}\\par}",
     "\\upr keeps the Unicode copy of a text only"},
    {"control-symbols", "{\\rtf1 a\\{b\\}c\\\\d\\~e\\_f\\-g\\|h\\:i\\par}",
     "escaped braces and backslash are text; \\~ no-break space, \\_ hyphen; \\- \\| \\: nothing"},
    {"special-characters",
     "{\\rtf1 \\lquote a\\rquote  \\ldblquote b\\rdblquote  c\\emdash d\\endash "
     "e\\emspace f\\enspace g\\bullet h}",
     "the character words"},
    {"line-tab", "{\\rtf1 first\\line second\\tab third\\page fourth}",
     "\\line ends the paragraph, \\page too and starts a page; \\tab is a space"},
    {"windows-1252", "{\\rtf1 \\'d0\\'dd\\'de\\'f0\\'fd\\'fe \\'80\\'93x\\'94}",
     "windows-1252 until the document names another code page"},
    {"ansicpg1251", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}",
     "Cyrillic in windows-1251"},
    {"ansicpg1250",
     "{\\rtf1\\ansi\\ansicpg1250 Za\\'bf\\'f3\\'b3\\'e6 g\\'ea\\'9cl\\'b9 ja\\'9f\\'f1}",
     "Polish in windows-1250"},
    {"ansicpg936", "{\\rtf1\\ansi\\ansicpg936 \\'b2\\'e2\\'ca\\'d4 \\'a8D}",
     "GBK: escaped lead and trail bytes, and a trail byte written as a plain character"},
    {"ansicpg950", "{\\rtf1\\ansi\\ansicpg950 \\'b4\\'fa\\'b8\\'d5}", "Big5"},
    {"ansicpg949", "{\\rtf1\\ansi\\ansicpg949 \\'c7\\'d1\\'b1\\'b9}", "Korean"},
    {"ansicpg932", "{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\'7b}",
     "Shift-JIS, with a trail byte that is an escaped brace"},
    {"double-byte-unfinished", "{\\rtf1\\ansicpg936 {a\\'b2}b\\'b2\\'e2\\'b2\\par}",
     "a lead byte without its trail byte gives '?'"},
    {"unicode-fallback-double-byte", "{\\rtf1\\ansicpg936\\uc2 \\u27979\\'b2\\'e2 x}",
     "a two-byte fallback character is skipped whole"},
    {"font-charset",
     "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial "
     "Cyr;}{\\f2\\fcharset238 Arial CE;}}\\'e9 {\\f1 \\'e9} {\\f2 \\'e6}\\par}",
     "the character set of the font in use decides the code page"},
    {"font-charset-rtl",
     "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset177 David;}{\\f1\\fcharset178 Arial;}}\\f0 "
     "\\'f9\\'ec\\'e5\\'ed {\\f1 \\'d3\\'e1\\'c7\\'e3}}",
     "Hebrew and Arabic fonts"},
    {"language", "{\\rtf1\\ansi\\lang1049 \\'cf\\'f0\\'e8 {\\lang1033 \\'e9}}",
     "without \\ansicpg, the language's code page"},
    {"language-chinese", "{\\rtf1\\ansi\\lang2052 \\'b2\\'e2 {\\lang1028 \\'b4\\'fa}}",
     "Chinese of the PRC in GBK, of Taiwan in Big5"},
    {"code-page-over-language", "{\\rtf1\\ansi\\ansicpg936\\lang1033 \\'b2\\'e2}",
     "\\ansicpg wins over the language"},
    {"far-east-language", "{\\rtf1\\ansi\\deflang1033\\deflangfe2052\\pard \\'e9}",
     "\\deflangfe does not change the code page of other text"},
    {"table",
     "{\\rtf1 Before\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl A1\\cell B1\\cell\\row"
     "\\trowd\\cellx1000\\cellx2000\\pard\\intbl A2\\cell\\cell\\row\\pard After\\par}",
     "table, rows and cells; an empty cell keeps its place; the table ends where the text "
     "after it is not in it"},
    {"table-lastrow", "{\\rtf1\\trowd\\pard\\intbl x\\cell y\\cell\\lastrow\\row\\pard z\\par}",
     "\\lastrow ends the table"},
    {"nested-table",
     "{\\rtf1\\pard\\intbl outer\\par\\pard\\intbl\\itap2 a\\nestcell b\\nestcell"
     "{\\*\\nesttableprops\\trowd\\cellx1\\nestrow}{\\nonesttables\\par}\\pard\\intbl\\itap1 "
     "\\cell\\row}",
     "a nested table's rows become paragraphs of the outer cell"},
    {"picture-png", "{\\rtf1 See {\\pict\\pngblip\\picw1\\pich1 89504e47\\par 0d0a 1a0a}here\\par}",
     "a PNG picture: a blob and an img inside the paragraph; line breaks in the hex are nothing"},
    {"picture-formats", "{\\rtf1{\\pict\\jpegblip ffd8ffe0}{\\pict\\wmetafile8 0100}\\par}",
     "JPEG is kept, a metafile dropped"},
    {"shppict",
     "{\\rtf1{\\*\\shppict{\\pict\\pngblip 89504e47}}{\\nonshppict{\\pict\\wmetafile8 "
     "0100}}\\par}",
     "the \\shppict picture is read, its \\nonshppict copy is not"},
    {"picture-in-header", "{\\rtf1{\\header{\\pict\\pngblip 8950}}Text\\par}",
     "a picture in a dropped group is dropped"},
    {"picture-in-picture", "{\\rtf1{\\pict\\pngblip 89{\\pict\\pngblip 4e47}50}\\par}",
     "a picture inside a picture is not read"},
    {"picture-blipuid", "{\\rtf1{\\pict\\pngblip{\\*\\blipuid 0123456789abcdef}8950}\\par}",
     "the picture's id is not part of its bytes"},
    {"picture-bin", "{\\rtf1{\\pict\\pngblip\\bin4 \x89PNG}\\par}",
     "raw picture bytes after \\bin"},
    {"bin-skipped", "{\\rtf1 a\\bin3 {}\\ b}", "raw bytes outside a picture are skipped"},
    {"picture-truncated", "{\\rtf1 text{\\pict\\pngblip 89504e",
     "a picture left open by a truncated file arrives before the document ends"},
    {"invalid-escape", "{\\rtf1 a\\'zz b\\'4}",
     "a backslash and apostrophe without two hexadecimal digits are text"},
    {"stray-braces", "{\\rtf1 a}}} b}", "closing braces without a group change nothing"},
    {"field", "{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt the link}}.}",
     "a field shows its result"},
    {"in-table-at-end", "{\\rtf1\\intbl cell text", "a table still open at the end is closed"},
    {"ansicpg874", "{\\rtf1\\ansi\\ansicpg874 \\'ca\\'c7\\'d1\\'ca\\'b4\\'d5}",
     "Thai in windows-874"},
    {"ansicpg1258", "{\\rtf1\\ansi\\ansicpg1258 Vi\\'ea\\'f2t \\'d0\\'e3}",
     "Vietnamese in windows-1258: a combining tone mark stays after its letter"},
    {"thai-vietnamese-by-font-and-language",
     "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset222 Tahoma;}{\\f1\\fcharset163 Arial;}}\\f0 \\'a1 "
     "{\\f1 \\'d0} {\\plain\\lang1054 \\'a2} {\\plain\\lang1066 \\'fe}}",
     "the Thai and Vietnamese font character sets and languages"},
    {"style-headings",
     "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\outlinelevel0 Chapter Head;}{\\s2 Heading 2,h2;}"
     "{\\s3\\sbasedon2 My Sub;}{\\*\\cs10 heading 1;}}"
     "Before.\\par\\pard\\s1 One\\par\\pard Text.\\par\\pard\\s2 One A\\par\\pard\\s3 One B\\par"
     "\\pard Text.\\par\\pard\\s1 Two\\par\\pard\\s1 Two again\\par\\pard\\s0\\outlinelevel1 Own "
     "level\\par\\pard\\cs10 Text.\\par\\pard\\qc Centred\\par}",
     "heading levels by name, by outline level and by the base style nest sections; two "
     "headings in a row are titles of one section; a character style is no heading; text before "
     "the first heading is in no section; after a styled heading a centred line is no heading"},
    {"style-loops",
     "{\\rtf1{\\stylesheet{\\s1\\sbasedon1 Loop;}{\\s2\\sbasedon3 A;}{\\s3\\sbasedon2 B;}"
     "{\\s4 heading 12;}}\\pard\\s1 x\\par\\pard\\s2 y\\par\\pard\\s4 z\\par}",
     "a style based on itself, a loop of styles and a level beyond 9 make no heading"},
    {"numbered-heading",
     "{\\rtf1{\\stylesheet{\\s1 heading 1;}}{\\listtext 1.\\tab}\\pard\\s1\\ls1 Intro\\par"
     "\\pard Text.\\par}",
     "a numbered heading keeps its number as text"},
    {"list-table",
     "{\\rtf1{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext"
     "\\'01\\'b7;}}{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01.;}}\\listid100}{\\list{\\listlevel"
     "\\levelnfc0\\levelstartat3}\\listid200}}{\\*\\listoverridetable{\\listoverride\\listid100"
     "\\listoverridecount0\\ls1}{\\listoverride\\listid200\\ls2}}"
     "\\pard Intro.\\par{\\listtext\\'b7\\tab}\\pard\\ls1 Apple\\par"
     "{\\listtext a.\\tab}\\pard\\ls1\\ilvl1 Red\\par{\\listtext b.\\tab}\\pard\\ls1\\ilvl1 "
     "Green\\par"
     "{\\listtext\\'b7\\tab}\\pard\\ls1 Pear\\par{\\listtext 3.\\tab}\\pard\\ls2 Third\\par"
     "\\pard After.\\par}",
     "\\ls paragraphs are items of nested lists in the formats of the list table; the marker "
     "text is not shown; another list is a list of its own"},
    {"list-pn",
     "{\\rtf1{\\pntext\\f0 "
     "1.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}"
     "\\fi-360\\li720 First\\par{\\pntext\\f0 2.\\tab}Second\\par\\pard{\\pntext\\'b7\\tab}{\\*\\pn"
     "\\pnlvlblt{\\pntxtb\\'b7}}Dot\\par{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvl2\\pnucrm}Deeper\\par"
     "\\pard Plain.\\par}",
     "\\pn numbering lasts until \\pard: numbered, bulleted, a level deeper"},
    {"list-marker-only",
     "{\\rtf1{\\pntext ii.\\tab}Roman\\par{\\pntext iii.\\tab}More\\par{\\pntext *\\tab}Star\\par"
     "\\pard Plain\\par}",
     "without numbering words the marker text tells numbers from bullets"},
    {"list-override-nowhere", "{\\rtf1{\\listtext\\'b7\\tab}\\pard\\ls7\\ilvl2 Lost\\par}",
     "an \\ls the tables lack is a bullet; a level without the levels above it still nests"},
    {"notes",
     "{\\rtf1 Text{\\super\\chftn}{\\footnote\\pard {\\super\\chftn} Foot {\\b bold}.\\par Second "
     "para.}and{\\super\\chftn}{\\footnote\\ftnalt\\pard {\\super\\chftn} End note.}.\\par}",
     "a footnote goes into the notes body and its place gets a note link; an endnote goes after "
     "the text with an ordinary link"},
    {"note-in-note", "{\\rtf1 A{\\footnote Outer{\\footnote Inner} rest}.}",
     "a note inside a note is dropped"},
    {"metafile",
     "{\\rtf1{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 0100}"
     "{\\pict\\emfblip\\picw100\\pich50\\picscalex200 0100}{\\pict\\wmetafile8 0100}\\par}",
     "a metafile becomes a placeholder picture of its size (96 by 48 pixels; scaled); without a "
     "size, nothing"},
    {"page-break",
     "{\\rtf1{\\stylesheet{\\s1 heading 1;}}\\pard\\s1 H\\par\\pard One\\page{ }\\pard Two\\page"
     "\\pard\\s1 Next\\par\\pard End\\page}",
     "\\page starts the next block on a new page; not before a heading, nor at the end; blank "
     "lines where a page break is to come are dropped"},
};

// The golden is read from the source tree, under QUILLET_SOURCE_DIR.
std::string GoldenPath() {
    return std::string(QUILLET_SOURCE_DIR) + "/tests/text/data/rtf/snippets.events";
}

// Parses a whole snippet into the event dump with text merging on, the form the golden records;
// both the format check and the parse must succeed.
std::string EventsOf(const std::string& rtf) {
    KsEventDumpCallback events;
    events.setMergeText(true);
    KsRtfParser parser(MemoryStreamOf(rtf), &events);
    EXPECT_TRUE(parser.CheckFormat());
    EXPECT_TRUE(parser.Parse());
    return events.text();
}

// The golden file: for every case a line "== name", the events, and an empty line.
std::map<std::string, std::string> ReadGolden() {
    // For "== a\nx\n\n== b\ny\n" the result is {a: "x\n", b: "y\n"}. Each header stores the case
    // before it, and empty lines are dropped, so the blank separators never enter a body. A
    // repeated name keeps its last body.
    std::map<std::string, std::string> cases;
    std::istringstream in(ReadFileBytes(GoldenPath()));
    std::string line, name, body;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0) {
            if (!name.empty()) cases[name] = body;
            name = line.substr(3);
            body.clear();
        } else if (!line.empty()) {
            body += line + "\n";
        }
    }
    // The last case has no header after it, so it is stored here.
    if (!name.empty()) cases[name] = body;
    return cases;
}

TEST(RtfSnippets, EventsMatchTheGolden) {
    std::string all;
    std::vector<std::pair<const SnippetCase*, std::string>> events;
    for (const SnippetCase& c : kSnippets) {
        // Every snippet is parsed before the comparison, so the report below reuses these events
        // instead of parsing again.
        events.emplace_back(&c, EventsOf(c.rtf));
        all += std::string("== ") + c.name + "\n" + events.back().second + "\n";
    }
    if (MatchesGolden(all, GoldenPath())) return;
    // After the general failure, one failure is added for each case that is new or changed, giving
    // the snippet's purpose and its current events.
    ADD_FAILURE() << "the events differ from " << GoldenPath();
    // Say which cases differ, and what each shows.
    const std::map<std::string, std::string> golden = ReadGolden();
    for (const auto& [c, text] : events) {
        const auto found = golden.find(c->name);
        if (found == golden.end() || found->second != text)
            ADD_FAILURE() << c->name << " (" << c->shows << "):\n" << text;
    }
}

// --- Documents through the plain writer -----------------------------------------------------

std::unique_ptr<ldomDocument> ParseRtf(const std::string& rtf,
                                       WriterHeaderOnly headerOnly = WriterHeaderOnly::No,
                                       bool* parsed = nullptr) {
    // Runs the format check and the parse through a writer on a fresh test document, and hands
    // back the parse result through parsed when it is given.
    auto document = MakeTestDocument();
    {
        ldomDocumentWriter writer(document.get(), headerOnly);
        KsRtfParser parser(MemoryStreamOf(rtf), &writer);
        EXPECT_TRUE(parser.CheckFormat());
        const bool ok = parser.Parse();
        if (parsed) *parsed = ok;
        writer.finish();
    }
    // finish() has run and the writer is gone by this point; the invariant check must then return
    // an empty string.
    EXPECT_EQ(document->checkInvariants(), "");
    return document;
}

std::string BodyTree(ldomDocument& document) {
    return ChildrenTreeText(document, "body");
}

std::string BodyText(ldomDocument& document) {
    // Only the first body is read, so note text kept in a second body does not appear; a missing
    // body gives an empty string.
    ldomNode* body = ldomPosition::fromString(&document, string16("/FictionBook/body")).getNode();
    return body ? U8(body->text()) : std::string();
}

// Writes two lower-case digits per byte, byte 0x89 giving "89", and CRLF after every 32nd byte, so
// each line holds 64 digits.
std::string HexOf(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < bytes.size(); ++i) {
        hex += digits[static_cast<unsigned char>(bytes[i]) >> 4];
        hex += digits[static_cast<unsigned char>(bytes[i]) & 15];
        if (i % 32 == 31) hex += "\r\n";  // as RTF writers break their hexadecimal lines
    }
    return hex;
}

std::string TinyPng() {
    PngFixture png;
    png.width = 3;
    png.height = 2;
    // Colour type 2 is PNG's RGB, with three samples a pixel, so 3 by 2 pixels take 18 samples: 0,
    // 10, …, 170.
    png.colorType = 2;
    for (int i = 0; i < 3 * 3 * 2; ++i)
        png.samples.push_back(static_cast<uint16_t>(i * 10));
    return WritePng(png);
}

TEST(RtfDocument, PicturesBecomeBlobsThatDecode) {
    TestPixels pixels;
    pixels.width = 4;
    pixels.height = 4;
    pixels.pixels.assign(16, 0x336699);
    // A 4 by 4 baseline JPEG in a single colour; the width of 4 is checked on the decoded source
    // below.
    const std::string jpeg = WriteJpeg(pixels, JpegColor::Rgb, JpegScans::Baseline);
    // Picture names follow the order the pictures appear in and take the extension of their kind:
    // the PNG becomes image0.png, the JPEG inside \shppict image1.jpg.
    auto document = ParseRtf("{\\rtf1 A {\\pict\\pngblip\\picw3\\pich2\n" + HexOf(TinyPng()) +
                             "} and {\\*\\shppict{\\pict\\jpegblip " + HexOf(jpeg) + "}}.\\par}");
    EXPECT_EQ(BodyTree(*document),
              "<section>\n"
              "  <p>\n"
              "    \"A \"\n"
              "    <img src=\"@blob#image0.png\"/>\n"
              "    \" and \"\n"
              "    <img src=\"@blob#image1.jpg\"/>\n"
              "    \".\"\n"
              "  </p>\n"
              "</section>\n");
    for (const char* name : {"@blob#image0.png", "@blob#image1.jpg"}) {
        KsImageSourceRef source = document->getObjectImageSource(U16(name));
        ASSERT_TRUE(source) << name;
        CollectingCallback decoded;
        EXPECT_TRUE(source->Decode(&decoded)) << name;
        EXPECT_EQ(decoded.outcome, KsDecodeOutcome::Finished) << name;
    }
    // Widths 3 and 4 tie each blob to the fixture it came from.
    EXPECT_EQ(document->getObjectImageSource(U16("@blob#image0.png"))->GetWidth(), 3);
    EXPECT_EQ(document->getObjectImageSource(U16("@blob#image1.jpg"))->GetWidth(), 4);
}

TEST(RtfDocument, TitleAndAuthorsOfTheDescription) {
    // The author list is split at the comma into two authors, each with a first and last name and
    // an empty middle name; \rquote in the title becomes U+2019.
    auto document = ParseRtf(
        "{\\rtf1{\\info{\\title Alice\\rquote s Adventures}{\\author Lewis Carroll, John "
        "Tenniel}}Text\\par}");
    EXPECT_EQ(ChildrenTreeText(*document, "title-info"),
              "<author>\n"
              "  <first-name>Lewis</first-name>\n"
              "  <middle-name/>\n"
              "  <last-name>Carroll</last-name>\n"
              "</author>\n"
              "<author>\n"
              "  <first-name>John</first-name>\n"
              "  <middle-name/>\n"
              "  <last-name>Tenniel</last-name>\n"
              "</author>\n"
              "<book-title>Alice\u2019s Adventures</book-title>\n");
}

TEST(RtfDocument, TitleFallsBackToTheFileName) {
    auto document = MakeTestDocument();
    {
        ldomDocumentWriter writer(document.get());
        KsRef<KsStream> stream = MemoryStreamOf("{\\rtf1 Text\\par}");
        // The stream is named by a path with backslashes. With no \info title, the book title is
        // the last part of that path without its extension, "story".
        stream->SetName(U16("C:\\books\\story.rtf").CStr());
        KsRtfParser parser(stream, &writer);
        ASSERT_TRUE(parser.Parse());
        writer.finish();
    }
    EXPECT_EQ(ChildrenTreeText(*document, "title-info"), "<book-title>story</book-title>\n");
}

TEST(RtfDocument, HeaderOnlyStopsAtTheBody) {
    // With WriterHeaderOnly::Yes the title is still written, but the second paragraph must not
    // reach the body.
    auto document = ParseRtf("{\\rtf1{\\info{\\title Only the head}}First\\par Second\\par}",
                             WriterHeaderOnly::Yes);
    EXPECT_EQ(ChildrenTreeText(*document, "title-info"),
              "<book-title>Only the head</book-title>\n");
    EXPECT_EQ(std::string(BodyTree(*document)).find("Second"), std::string::npos);
}

TEST(RtfDocument, ReaderLoadsTheBookAsRichText) {
    // The whole road a reader takes: format detection, the parser chain, the tree.
    const std::string data = std::string(QUILLET_SOURCE_DIR) + "/tests/text/data/rtf/";
    std::string tree, info;
    // Runs the command-line tool on the file and discards its error output. The tree must match
    // its golden, and the info output must name the format, the title and the author.
    ASSERT_EQ(RunCommand(ShellQuote(CliPath()) + " tree " + ShellQuote(data + "document.rtf") +
                             " 2>/dev/null",
                         &tree),
              0);
    EXPECT_TRUE(MatchesGolden(tree, data + "document.rtf.tree"));
    ASSERT_EQ(RunCommand(ShellQuote(CliPath()) + " info " + ShellQuote(data + "document.rtf") +
                             " 2>/dev/null",
                         &info),
              0);
    EXPECT_NE(info.find("Rich text (RTF)"), std::string::npos) << info;
    EXPECT_NE(info.find("A Small Book"), std::string::npos) << info;
    EXPECT_NE(info.find("Ann Example"), std::string::npos) << info;
}

// --- Faults of the reader that are mended ---------------------------------------------------

TEST(RtfMended, ParameterOfTenThousandDigitsDoesNotOverflow) {
    const std::string digits(10000, '9');
    auto document = ParseRtf("{\\rtf1 a {\\fs" + digits + " b}\\uc" + digits + "  c\\u" + digits +
                             "?d\\u-" + digits + "?e}");
    // \uc of that size skips what follows \u up to the group's end; the parse goes on.
    EXPECT_EQ(BodyTree(*document), "<section>\n  <p>a b c\uffff</p>\n</section>\n");
}

TEST(RtfMended, LookaheadStopsAtTheEndOfTheFile) {
    // Each input ends inside a token; the text before it survives and nothing is read beyond
    // the end (the sanitizer build checks the reads).
    for (const char* ending : {"\\", "\\'", "\\'4", "\\u", "\\u-", "\\*", "\\b", "\\fs12", "{\\*",
                               "\\bin5 ab", "\\'4\\"}) {
        const std::string rtf = std::string("{\\rtf1 kept ") + ending;
        std::string copy(rtf);  // exactly the bytes, no terminator the parser could see
        auto document = ParseRtf(copy);
        // Only the text before the cut is checked; the file never gets its closing brace.
        EXPECT_NE(BodyTree(*document).find("kept"), std::string::npos) << ending;
    }
}

TEST(RtfMended, UnicodeWordWithoutNumberAppendsNothing) {
    for (const char* rtf : {"{\\rtf1 ab\\u cd}", "{\\rtf1 ab\\u0 ?cd}", "{\\rtf1 ab\\u\\u0?cd}"}) {
        KsEventDumpCallback events;
        events.setMergeText(true);
        KsRtfParser parser(MemoryStreamOf(rtf), &events);
        ASSERT_TRUE(parser.Parse());
        EXPECT_NE(events.text().find("\"abcd\""), std::string::npos) << rtf << events.text();
        EXPECT_EQ(events.text().find("\\u0000"), std::string::npos) << rtf;
    }
}

TEST(RtfMended, FullGroupStackDoesNotSwitchTheDestination) {
    // Groups fill the stack; the footnote group at the bottom cannot record its destination,
    // so it keeps the document's (its text shows) and the text after every group is kept; the
    // footnote after them is a note again, linked as "1".
    const int depth = kMaxRtfUndoEntries - 1;
    std::string rtf = "{\\rtf1 start ";
    rtf += std::string(static_cast<size_t>(depth), '{');
    rtf += "{\\footnote note}";
    rtf += std::string(static_cast<size_t>(depth), '}');
    rtf += " after {\\footnote dropped} end}";
    LogCapture log;
    auto document = ParseRtf(rtf);
    // The deep footnote's text stays in the body as plain text. The later footnote is a note, so
    // its link "1" appears in place of its text.
    EXPECT_EQ(BodyText(*document), "start note after 1 end");
    EXPECT_TRUE(log.Contains("groups nested too deeply"));
}

TEST(RtfMended, PictureOverTheCapIsDroppedWithALogLine) {
    // The picture is one byte over the cap and is given raw through \bin, so its size is exact;
    // the reader must skip its filler bytes by count to reach the closing brace.
    const size_t size = kMaxRtfPictureBytes + 1;
    std::string rtf = "{\\rtf1 a{\\pict\\pngblip\\bin" + std::to_string(size) + " ";
    rtf.append(size, '\x42');
    rtf += "}b{\\pict\\pngblip 8950}c}";
    LogCapture log;
    auto document = ParseRtf(rtf);
    // The picture after it is still read, under the first name.
    EXPECT_EQ(BodyText(*document), "abc");
    EXPECT_NE(BodyTree(*document).find("<img src=\"@blob#image0.png\"/>"), std::string::npos);
    // Only the later picture is stored as a blob; the dropped one leaves nothing in the cache.
    EXPECT_EQ(document->getBlobCache().count(), 1);
    EXPECT_TRUE(log.Contains("RTF picture larger than"));
}

TEST(RtfMended, OpenDestinationsEndBeforeTheDocument) {
    KsEventDumpCallback events;
    // The input ends inside a picture and inside a group within it. The hex in that inner \b group
    // still belongs to the picture, so the blob holds four bytes: 89 50 4e 47.
    KsRtfParser parser(MemoryStreamOf("{\\rtf1 text{\\pict\\pngblip 8950{\\b 4e47"), &events);
    ASSERT_TRUE(parser.Parse());
    const std::string text = events.text();
    const size_t image = text.find("open img");
    const size_t bodyEnd = text.find("close body");
    ASSERT_NE(image, std::string::npos) << text;
    // The blob must come before the img that refers to it, and the img before the body closes.
    EXPECT_LT(text.find("binary @blob#image0.png 4"), image);
    EXPECT_LT(image, bodyEnd);
}

TEST(RtfMended, LongTextRunKeepsItsParagraph) {
    // The run is 5000 units longer than kRtfTextRunUnits. The section must still hold just two
    // paragraphs: the whole run plus " end", four units more, and then "next".
    const std::string words(kRtfTextRunUnits + 5000, 'a');
    auto document = ParseRtf("{\\rtf1 " + words + " end\\par next\\par}");
    ldomNode* section =
        ldomPosition::fromString(document.get(), string16("/FictionBook/body/section")).getNode();
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->childCount(), 2);
    const string16 first = section->childAt(0)->text();
    EXPECT_EQ(first.Length(), static_cast<int32_t>(words.size()) + 4);
    EXPECT_EQ(U8(section->childAt(1)->text()), "next");
}

TEST(RtfMended, TenThousandNestedGroupsKeepTheirNoteAndList) {
    // Deep groups stay within the group stack: the note and the list item inside them are read.
    std::string rtf = "{\\rtf1 start\\par ";
    rtf += std::string(10000, '{');
    rtf += "{\\pntext 1.\\tab}item{\\footnote deep}";
    rtf += std::string(10000, '}');
    rtf += "\\par\\pard end}";
    auto document = ParseRtf(rtf);
    // The numbered \pntext marker makes an ordered list; its one item holds the text and the deep
    // footnote's link "1".
    EXPECT_EQ(BodyTree(*document),
              "<section>\n"
              "  <p>start</p>\n"
              "  <ol>\n"
              "    <li>\n"
              "      \"item\"\n"
              "      <a href=\"#n1\" type=\"note\">1</a>\n"
              "    </li>\n"
              "  </ol>\n"
              "  <p>end</p>\n"
              "</section>\n");
}

TEST(RtfMended, NotesBeyondTheirBoundAreDroppedWithALogLine) {
    // Notes are kept until the text is done: their text is bounded, and so is their number. The
    // second long note is dropped; the empty one after it still fits.
    const std::string half(static_cast<size_t>(kMaxRtfNoteUnits / 2), 'a');
    LogCapture log;
    auto document = ParseRtf("{\\rtf1 x{\\footnote " + half + "}y{\\footnote " + half + "}z" +
                             "{\\footnote}" + "\\par}");
    EXPECT_EQ(BodyText(*document), "x1yz2");
    ldomNode* notes =
        ldomPosition::fromString(document.get(), string16("/FictionBook/body[2]")).getNode();
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->childCount(), 2);
    EXPECT_TRUE(log.Contains("notes beyond"));
    std::string many = "{\\rtf1 ";
    // kMaxRtfNoteUnits / 64 + 10 empty notes are written, and only kMaxRtfNoteUnits / 64 of them
    // may be kept, so the number of notes is bounded even when they hold no text.
    for (int i = 0; i < kMaxRtfNoteUnits / 64 + 10; ++i)
        many += "{\\footnote}";
    auto empties = ParseRtf(many + "}");
    ldomNode* emptyNotes =
        ldomPosition::fromString(empties.get(), string16("/FictionBook/body[2]")).getNode();
    ASSERT_NE(emptyNotes, nullptr);
    EXPECT_EQ(emptyNotes->childCount(), kMaxRtfNoteUnits / 64);
}

TEST(RtfDocument, MetafileIsAPlaceholderOfItsSize) {
    // Worked through: 1440 by 720 twips give 96 by 48 pixels. 2540 by 5080 hundredths of a
    // millimetre, one inch by two, give 96 by 192. 1500 twips give 100 pixels each way, and
    // \picscalex50 halves the width to 50. A desired width of 2147483647 twips is cut to
    // kMaxRtfPlaceholderPixels, while 15 twips give 1.
    struct Case {
        const char* words;
        int width, height;
    };
    // Desired size in twips (15 a pixel), else the stored size in hundredths of a millimetre;
    // scaled in percent; bounded on each side.
    for (const Case& c :
         {Case{"\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720", 96, 48},
          Case{"\\emfblip\\picw2540\\pich5080", 96, 192},
          Case{"\\wmetafile8\\picwgoal1500\\pichgoal1500\\picscalex50", 50, 100},
          Case{"\\emfblip\\picwgoal2147483647\\pichgoal15", kMaxRtfPlaceholderPixels, 1}}) {
        auto document = ParseRtf(std::string("{\\rtf1{\\pict") + c.words + " 0100}\\par}");
        // Each document holds a single picture, so the placeholder is image0.png whatever kind of
        // metafile it came from.
        KsImageSourceRef source = document->getObjectImageSource(U16("@blob#image0.png"));
        ASSERT_TRUE(source) << c.words;
        EXPECT_EQ(source->GetWidth(), c.width) << c.words;
        EXPECT_EQ(source->GetHeight(), c.height) << c.words;
        CollectingCallback decoded;
        EXPECT_TRUE(source->Decode(&decoded)) << c.words;
        EXPECT_EQ(decoded.outcome, KsDecodeOutcome::Finished) << c.words;
    }
}

// --- Format check and the control word table ------------------------------------------------

TEST(RtfFormat, CheckFormatWantsTheRtfMark) {
    struct Case {
        const char* bytes;
        bool rtf;
    };
    // "{\rtf" must start at the very first byte and is case-sensitive. No version number is
    // needed, but a leading space, "{\RTF1", "{\rt" and empty input all fail.
    for (const Case& c :
         {Case{"{\\rtf1\\ansi x}", true}, Case{"{\\rtf", true}, Case{"{\\rtf whatever", true},
          Case{"{\\rt", false}, Case{" {\\rtf1", false}, Case{"{\\RTF1", false}, Case{"", false}}) {
        // The format check runs with a null callback.
        KsRtfParser parser(MemoryStreamOf(c.bytes), nullptr);
        EXPECT_EQ(parser.CheckFormat(), c.rtf) << c.bytes;
    }
}

TEST(RtfFormat, ParseWithoutCallbackFails) {
    // Parse refuses to run without a callback and returns false.
    KsRtfParser parser(MemoryStreamOf("{\\rtf1 x}"), nullptr);
    EXPECT_FALSE(parser.Parse());
}

TEST(RtfControlWordTable, FindsEveryWordAndOnlyThose) {
    int count = 0;
    const RtfControlWord* words = RtfControlWords(&count);
    // Each word must be found at its own entry, and the names must rise strictly in std::string
    // order, so the table stays sorted and free of duplicates.
    for (int i = 0; i < count; ++i) {
        const std::string name = words[i].name;
        EXPECT_EQ(FindRtfControlWord(name.c_str(), static_cast<int>(name.size())), &words[i]);
        if (i > 0) {
            EXPECT_LT(std::string(words[i - 1].name), name);
        }
    }
    // Lookups take an explicit length. The empty word, a different case ("B"), a prefix ("pa"), a
    // longer word ("parx") and a word with its parameter ("uc1") must all miss, and so must "u",
    // which has no entry of its own.
    for (const char* absent : {"", "B", "pa", "parx", "zz", "u", "uc1"})
        EXPECT_EQ(FindRtfControlWord(absent, static_cast<int>(std::string(absent).size())), nullptr)
            << absent;
}

}  // namespace
