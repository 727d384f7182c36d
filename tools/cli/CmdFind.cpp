// quillet-cli find: searches the text of an HTML, XHTML or FB2 file and lists the matches as the
// path texts of their start positions, each with the text around it.
#include <cstdio>
#include <vector>

#include "engine/core/StringConvert.h"
#include "engine/dom/BuiltinNameTables.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomXRange.h"
#include "tools/cli/Cli.h"
#include "tools/cli/CliMarkup.h"

namespace {

// Characters of context shown on each side of a match.
constexpr int kContextUnits = 24;

int RunFind(int argc, char** argv);
const CliCommand kFind{
    "find", "find FILE TEXT [--case] [--backward] [--max N] [--xml|--fb2|--html]",
    "list where a text occurs in a markup file, as position paths (ignoring case unless --case)",
    RunFind};
CliRegistration registration(kFind);

// Shows a match with up to kContextUnits units on each side. For a hit at 30..35 in a 100-unit
// node text, from is 6 and to is 59, giving text[6..30) "[" text[30..35) "]" text[35..59); a hit
// starting at 10 gets from 0.
string8 Context(const ldomTextSpan& hit) {
    const string16 text = hit.getNode()->text();
    const int from = hit.getStart() > kContextUnits ? hit.getStart() - kContextUnits : 0;
    const int to = std::min(text.Length(), hit.getEnd() + kContextUnits);
    string16 shown = text.Substr(from, hit.getStart() - from);
    shown.Append('[');
    shown.Append(text.Substr(hit.getStart(), hit.getEnd() - hit.getStart()));
    shown.Append(']');
    shown.Append(text.Substr(hit.getEnd(), to - hit.getEnd()));
    unit16* units = shown.Modify();
    // Units below 0x20, such as newlines and tabs, become spaces so that each match stays on one
    // tab-separated output line.
    for (int32_t i = 0; i < shown.Length(); ++i)
        if (units[i] < 0x20) units[i] = ' ';
    return String16ToUtf8(shown);
}

int RunFind(int argc, char** argv) {
    // "max" takes a value; the two positionals are the file and the text to find.
    CliArgs args(kFind, argc, argv, {"max"});
    KsPartParser format = KsPartParser::Markup;
    uint64_t maxCount = 0;
    if (!args.accept({"case", "backward", "max", "xml", "fb2", "html"}, 2, 2)) return args.usage();
    if (!CliMarkupFormat(args, format)) return args.usage("give one of --xml, --fb2, --html");
    if (args.has("max") && !args.getUnsigned("max", maxCount)) return args.usage();
    const string16 pattern = Utf8ToString16(args.positional()[1].c_str());
    // An empty search text is refused before the document is loaded.
    if (pattern.Empty()) return args.usage("the text to find is empty");
    ldomDocument document;
    // The built-in name tables are loaded into the document before the markup is imported into it.
    loadBuiltinNameTables(document);
    const int status = CliImportMarkup(args.positional()[0], document, format);
    if (status != 0) return status;
    std::vector<ldomTextSpan> hits;
    // The whole document, from its root node, is searched. --max is clamped to 1000000 so the cast
    // to int cannot overflow; without --max, 0 is passed.
    ldomXRange::ofNode(document.getRootNode())
        .findText(pattern, args.has("case") ? SearchCase::Sensitive : SearchCase::Insensitive,
                  args.has("backward") ? SearchDirection::Backward : SearchDirection::Forward, hits,
                  maxCount > 1000000 ? 1000000 : static_cast<int>(maxCount), 0,
                  HeightLimitFrom::FirstHit);
    for (const ldomTextSpan& hit : hits) {
        std::printf("%s\t%s\n", String16ToUtf8(hit.getStartPosition().toString()).CStr(),
                    Context(hit).CStr());
    }
    // The count goes to stderr so stdout holds only matches: 1 gives "1 match" and 3 gives "3
    // matches".
    std::fprintf(stderr, "%zu match%s\n", hits.size(), hits.size() == 1 ? "" : "es");
    return 0;
}

}  // namespace
