// quillet-cli fonts: which faces draw a book's text (embedded in the book, shipped with the
// reader, or installed on the system) with the number of characters each drew, and the
// characters no face has, which the reader shows as empty boxes.
#include <cstdio>
#include <map>
#include <string>
#include <tuple>

#include "engine/core/StringConvert.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/graphics/MissingGlyphBox.h"
#include "engine/layout/LayoutDump.h"
#include "tools/cli/Cli.h"
#include "tools/cli/CliView.h"
#include "tools/cli/CliViewOptions.h"

namespace {

int RunFonts(int argc, char** argv);
const CliCommand kFonts{
    "fonts", "fonts BOOK [--page N] [--size WxH] [--mode pages|scroll] [--font-size N]",
    "list the faces that draw the book's text (or page N's) as \"face<TAB>ORIGIN<TAB>NAME"
    "<TAB>CHARACTERS\" (ORIGIN embedded, shipped or system), then every character no face has "
    "as \"missing<TAB>U+XXXX<TAB>CHARACTER<TAB>COUNT\"",
    RunFonts};
CliRegistration registration(kFonts);

// Shipped, and any value outside the three listed cases, falls through to "shipped".
const char* OriginName(KsFontOrigin origin) {
    switch (origin) {
        case KsFontOrigin::Embedded:
            return "embedded";
        case KsFontOrigin::System:
            return "system";
        case KsFontOrigin::Shipped:
            break;
    }
    return "shipped";
}

// Counts as space: U+0020, no-break space U+00A0, ideographic space U+3000 and the spaces U+2000
// through U+200A.
bool IsSpace(uint32_t ch) {
    return ch == ' ' || ch == 0x00A0 || ch == 0x3000 || (ch >= 0x2000 && ch <= 0x200A);
}

int RunFonts(int argc, char** argv) {
    const std::vector<std::string> valueOptions{"page", "size", "mode", "font-size"};
    CliArgs args(kFonts, argc, argv, valueOptions);
    if (!args.accept(valueOptions, 1, 1)) return args.usage();
    CliViewOptions options;
    std::string error;
    uint64_t page = 0;
    if (!CliParseViewOptions(args, options, error)) return args.usage(error);
    if (args.has("page") && !args.getUnsigned("page", page)) return args.usage();
    KsRef<KsDocView> view = CliMakeView();
    CliApplyViewOptions(*view, options);
    if (int status = CliLoadBook(args.positional()[0], *view)) return status;
    // With --page, the page number is checked against the book; otherwise the layout as a whole is
    // checked. A non-zero status ends the command.
    if (int status = args.has("page") ? CliCheckPage(args.positional()[0], *view, page)
                                      : CliCheckLayout(args.positional()[0], *view))
        return status;
    KsFontManager* manager = GetFontManager();
    if (!manager) return CliFileError(args.positional()[0], "no fonts to lay the book out with");
    const KsPageList& pages = view->getPageList();
    int top = 0, bottom = -1;  // the band of the document looked at; all of it when bottom < 0
    if (args.has("page")) {
        // Only lines whose top lies in [start, end()) of the chosen page are counted below.
        top = pages[static_cast<int>(page)].start;
        bottom = pages[static_cast<int>(page)].end();
    }

    // Faces by name and origin, in the order first met; missing characters by code point.
    std::map<std::tuple<std::string, std::string>, int> order;
    // faces holds name, origin and count in first-met order; order maps (name, origin) to the
    // index of that entry in faces.
    std::vector<std::tuple<std::string, std::string, long>> faces;
    std::map<uint32_t, long> missing;
    ForEachLaidOutLine(*view->getDocument(), [&](const LaidOutLine& line) {
        if (bottom >= 0 && (line.top < top || line.top >= bottom)) return;
        const int length = line.text.Length();
        // fonts is indexed by UTF-16 unit, so the loop stops at whichever of the text and the font
        // list is shorter.
        for (int i = 0; i < length && size_t(i) < line.fonts.size(); ++i) {
            uint32_t ch = line.text[i];
            // A surrogate pair is joined into one code point: D83D DE00 gives 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600, and i then skips the low unit.
            if (IsHighSurrogate(unit16(ch)) && i + 1 < length && IsLowSurrogate(line.text[i + 1])) {
                ch = 0x10000 + ((ch - 0xD800) << 10) + (uint32_t(line.text[i + 1]) - 0xDC00);
                ++i;
            }
            KsFont* font = line.fonts[size_t(i)];
            // Characters with no font, spaces, and characters for which DrawsAsMissingBox is false
            // are skipped; only characters that would show as a box are counted.
            if (!font || IsSpace(ch) || !DrawsAsMissingBox(ch)) continue;
            // fontForChar returns the face that actually has the glyph, which may be a fallback;
            // null means no face has it, so the character is counted as missing.
            KsFont* face = font->fontForChar(ch);
            if (!face) {
                ++missing[ch];
                continue;
            }
            auto key = std::make_tuple(std::string(face->getTypeFace().CStr()),
                                       std::string(OriginName(manager->GetFontOrigin(*face))));
            // emplace inserts only on the first meeting of a key; then a zero-count entry is
            // appended at the index just stored, and the count at it->second is incremented in
            // either case.
            auto [it, added] = order.emplace(key, int(faces.size()));
            if (added) faces.emplace_back(std::get<0>(key), std::get<1>(key), 0);
            ++std::get<2>(faces[size_t(it->second)]);
        }
    });
    for (const auto& [name, origin, count] : faces)
        std::printf("face\t%s\t%s\t%ld\n", origin.c_str(), name.c_str(), count);
    // missing is a std::map, so missing characters are printed in ascending code-point order.
    for (const auto& [ch, count] : missing) {
        string16 text;
        // Code points above the BMP are encoded back to a surrogate pair for printing: 0x1F600
        // gives D83D DE00.
        if (ch >= 0x10000) {
            text.Append(unit16(0xD800 + ((ch - 0x10000) >> 10)));
            text.Append(unit16(0xDC00 + ((ch - 0x10000) & 0x3FF)));
        } else {
            text.Append(unit16(ch));
        }
        std::printf("missing\tU+%04X\t%s\t%ld\n", unsigned(ch), String16ToUtf8(text).CStr(), count);
    }
    return 0;
}

}  // namespace
