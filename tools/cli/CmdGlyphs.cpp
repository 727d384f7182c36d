// quillet-cli glyphs: measures a text with one font file as the engine's font manager does, and
// can draw its glyphs into a PNG.
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/graphics/KsGlyphBitmap.h"
#include "tools/cli/Cli.h"
#include "tools/png/PngWriter.h"

namespace {

int RunGlyphs(int argc, char** argv);
const CliCommand kGlyphs{"glyphs", "glyphs --font FILE --size N TEXT [--png OUT]",
                         "measure TEXT with a font file; --png draws its glyphs (OUT '-' is "
                         "standard output)",
                         RunGlyphs};
CliRegistration registration(kGlyphs);

constexpr int kPngMargin = 4;

// Closes the manager however the command ends.
struct FontManagerScope {
    // Created before the manager, so DestroyFontManager runs on every return below, including the
    // failure returns.
    ~FontManagerScope() { DestroyFontManager(); }
};

// Returns "" for C0 controls, DEL, the soft hyphen U+00AD and C1 controls, so the character column
// holds only visible text; otherwise returns the UTF-8 of units units starting at start.
std::string Printable(const string16& text, int start, int units) {
    uint32_t first = text[start];
    if (first < 0x20 || first == 0x7F || first == 0xAD || (first >= 0x80 && first < 0xA0))
        return "";
    return String16ToUtf8(text.CStr() + start, units).CStr();
}

int RunGlyphs(int argc, char** argv) {
    const std::vector<std::string> valueOptions{"font", "size", "png"};
    CliArgs args(kGlyphs, argc, argv, valueOptions);
    uint64_t size = 0;
    if (!args.accept(valueOptions, 1, 1)) return args.usage();
    // Both --font and --size are required; the single positional is the text to measure.
    if (!args.has("font") || !args.has("size")) return args.usage("--font and --size are needed");
    if (!args.getUnsigned("size", size)) return args.usage();
    if (size == 0 || size > uint64_t(kMaxFontPixelSize))
        return args.usage("--size is 1 to " + std::to_string(kMaxFontPixelSize) + " pixels");

    KsStderrLogSink sink(KS_LOG_WARN);
    KsLogSink* previousSink = SetLogSink(&sink);
    FontManagerScope scope;
    const std::string fontPath = args.get("font");
    if (!CreateFontManager(string8()) || !GetFontManager()->RegisterFont(fontPath.c_str())) {
        SetLogSink(previousSink);
        return CliFileError(fontPath, "cannot be used as a font");
    }
    KsFontManager& manager = *GetFontManager();
    KsString16Collection faces;
    manager.getFaceList(faces);
    // The first face listed after registering the file is used; an empty name is passed if none is
    // listed.
    string8 face = faces.Empty() ? string8() : String16ToUtf8(faces[0]);
    KsRef<KsFont> font = manager.GetFont(int(size), 400, false, KS_FONT_FAMILY_NONE, face);
    SetLogSink(previousSink);
    if (!font) {
        return CliFileError(fontPath, "cannot be loaded at " + std::to_string(size) + " px");
    }

    const std::string& utf8 = args.positional()[0];
    string16 text = Utf8ToString16(utf8.c_str(), utf8.size());
    const int len = text.Length();
    // One slot per UTF-16 unit plus one. The loop below reads widths[i] as the run's width through
    // unit i.
    std::vector<int32_t> widths(size_t(len) + 1);
    std::vector<uint8_t> flags(size_t(len) + 1);
    font->measureRun(text.CStr(), len, widths.data(), flags.data(), 0, u'?');

    // With the PNG on standard output the measures go to standard error.
    std::FILE* listing = args.get("png") == "-" ? stderr : stdout;
    std::fprintf(listing, "font \"%s\" %d px: height %d, baseline %d, weight %d, italic %d\n",
                 font->getTypeFace().CStr(), font->getSize(), font->getHeight(),
                 font->getBaseline(), font->getWeight(), font->getItalic());
    int32_t total = 0;
    for (int i = 0; i < len;) {
        // A surrogate pair is listed as one code point at the index of its high unit; its width
        // and flags are read at that index.
        int units =
            (IsHighSurrogate(text[i]) && i + 1 < len && IsLowSurrogate(text[i + 1])) ? 2 : 1;
        uint32_t cp = units == 2 ? 0x10000 + ((uint32_t(text[i]) - 0xD800) << 10) +
                                       (uint32_t(text[i + 1]) - 0xDC00)
                                 : text[i];
        // Because total does not move past a soft hyphen, the next character's advance counts from
        // the character before it. With widths 10, 22, 28, 35 and a soft hyphen at unit 2, the
        // advances are 10, 12, 6, 13.
        int advance = widths[size_t(i)] - total;
        // A soft hyphen takes room only where a line ends at it.
        if (cp != kSoftHyphen) total = widths[size_t(i)];
        std::fprintf(listing, "%4d  U+%04X  %-4s  advance %4d  flags 0x%02x\n", i, cp,
                     Printable(text, i, units).c_str(), advance, flags[size_t(i)]);
        i += units;
    }
    // The total is the width through the last unit, or 0 for empty text.
    std::fprintf(listing, "total %d px, %d units\n", len ? widths[size_t(len - 1)] : 0, len);

    if (args.has("png")) {
        // The bitmap fits the whole run plus a margin on each side, and the font height plus
        // margins.
        const int width = (len ? widths[size_t(len - 1)] : 0) + 2 * kPngMargin;
        KsGlyphBitmap bitmap(width, font->getHeight() + 2 * kPngMargin);
        // The run is drawn at the margin offset, with no hyphen added at its end.
        font->DrawTextRun(&bitmap, kPngMargin, kPngMargin, text.CStr(), len, u'?', nullptr,
                          KsAddHyphen::No, 0);
        std::string error;
        if (!WriteGrayPng(args.get("png"), bitmap, error))
            return CliFileError(args.get("png"), error, kExitOutput);
    }
    return 0;
}

}  // namespace
