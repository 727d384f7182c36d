// quillet-cli format: every line of a UTF-8 text file formatted as one paragraph, printed as
// "x width text" per formatted line, and drawn into a PNG with -o.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/graphics/KsColorDrawBuf.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/layout/FormattedText.h"
#include "engine/layout/FormattedTextDump.h"
#include "engine/layout/HyphDictionaries.h"
#include "tools/cli/Cli.h"
#include "tools/cli/CliStreams.h"
#include "tools/cli/CliView.h"
#include "tools/png/PngWriter.h"

namespace {

int RunFormat(int argc, char** argv);
const CliCommand kFormat{
    "format",
    "format FILE.txt [--width N] [--font-size N] [--align left|right|center|justify] "
    "[--hyphenate LANG|none] [--font FILE.ttf] [-o OUT.png]",
    "format each line of a text file as a paragraph: x, width and text of every line", RunFormat};
CliRegistration registration(kFormat);

// Default paragraph width and font size, both in pixels.
constexpr int kDefaultWidth = 600;
constexpr int kDefaultFontSize = 24;
// White border, in pixels, left around the text on each side of the PNG.
constexpr int kPngMargin = 8;
// Largest text file read (the whole file is held as UTF-16 and formatted at once).
constexpr ks_pos_t kMaxFormatFileBytes = 64 * 1024 * 1024;
// Face asked for when no --font is given.
const char* const kDefaultFace = "DejaVu Serif";

// The size is checked before resize, so an oversized file is refused without allocating. An empty
// file succeeds with empty bytes and no Read; a short read counts as a failure.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    KsRef<KsStream> stream = CliOpenStream(path, error);
    if (!stream) return false;
    const ks_pos_t size = stream->GetSize();
    if (size > kMaxFormatFileBytes) {
        error = path + ": larger than 64 MB";
        return false;
    }
    bytes.resize(size_t(size));
    ks_pos_t got = 0;
    if (size > 0 && (stream->Read(bytes.data(), size, &got) != KS_OK || got != size)) {
        error = path + ": a read failed";
        return false;
    }
    return true;
}

// The reader's fonts, or the one file given.
bool InstallFonts(const std::string& fontFile, std::string& error) {
    // Without a font file, the reader's fonts are installed, and this succeeds only if the manager
    // ends up holding at least one font.
    if (fontFile.empty()) {
        CliInstallFonts();
        if (GetFontManager() && GetFontManager()->GetFontCount() > 0) return true;
        error = "no fonts found";
        return false;
    }
    // With a font file, a manager is created here and registered for destruction at exit, but only
    // once creation has succeeded.
    if (!CreateFontManager(string8())) {
        error = "FreeType did not start";
        return false;
    }
    std::atexit(DestroyFontManager);
    if (GetFontManager()->RegisterFont(fontFile.c_str())) return true;
    error = fontFile + ": cannot be used as a font";
    return false;
}

// Maps an --align name to its flag; the caller treats the 0 returned for any other name as a usage
// error.
uint32_t AlignmentFlag(const std::string& name) {
    if (name == "left") return SRC_ALIGN_LEFT;
    if (name == "right") return SRC_ALIGN_RIGHT;
    if (name == "center") return SRC_ALIGN_CENTER;
    if (name == "justify") return SRC_ALIGN_JUSTIFY;
    return 0;
}

int RunFormat(int argc, char** argv) {
    const std::vector<std::string> valueOptions{"width",     "font-size", "align",
                                                "hyphenate", "font",      "o"};
    CliArgs args(kFormat, argc, argv, valueOptions);
    uint64_t width = kDefaultWidth, fontSize = kDefaultFontSize;
    if (!args.accept(valueOptions, 1, 1)) return args.usage();
    if ((args.has("width") && !args.getUnsigned("width", width)) ||
        (args.has("font-size") && !args.getUnsigned("font-size", fontSize)))
        return args.usage();
    // Both values are bounded by engine limits; 0 is rejected as well.
    if (width == 0 || width > uint64_t(kMaxFormatWidth))
        return args.usage("--width is 1 to " + std::to_string(kMaxFormatWidth) + " pixels");
    if (fontSize == 0 || fontSize > uint64_t(kMaxFontPixelSize))
        return args.usage("--font-size is 1 to " + std::to_string(kMaxFontPixelSize) + " pixels");
    const uint32_t alignment = AlignmentFlag(args.get("align", "justify"));
    if (!alignment) return args.usage("--align is left, right, center or justify");

    std::string bytes, error;
    if (!ReadWholeFile(args.positional()[0], bytes, error)) return CliOpenFailed(error);

    // Warnings during font and hyphenation setup go to stderr. The previous sink is restored
    // before any return below and once setup is done.
    KsStderrLogSink sink(KS_LOG_WARN);
    KsLogSink* previousSink = SetLogSink(&sink);
    if (!InstallFonts(args.get("font"), error)) {
        SetLogSink(previousSink);
        CliMessage("%s", error.c_str());
        return kExitUnreadable;
    }
    KsFontManager& manager = *GetFontManager();
    // With --font, the first face the manager lists is asked for instead of the default face.
    string8 face(kDefaultFace);
    if (args.has("font")) {
        KsString16Collection faces;
        manager.getFaceList(faces);
        if (!faces.Empty()) face = String16ToUtf8(faces[0]);
    }
    // Regular weight (400), upright, serif family.
    KsRef<KsFont> font = manager.GetFont(int(fontSize), 400, false, KS_FONT_FAMILY_SERIF, face);
    const std::string language = args.get("hyphenate", "none");
    const bool hyphenate = language != "none";
    // The result is empty when no dictionary is found for the language; this is checked only when
    // hyphenation was asked for.
    const string8 dictionary = SelectHyphenation(hyphenate, string8(language.c_str()), string8());
    SetLogSink(previousSink);
    if (!font) {
        CliMessage("no font of %d px", int(fontSize));
        return kExitUnreadable;
    }
    if (hyphenate && dictionary.Empty()) {
        CliMessage("no hyphenation dictionary for %s", language.c_str());
        return kExitUnreadable;
    }

    // Every line a paragraph: an item whose alignment starts a new one.
    const string16 text = Utf8ToString16(bytes.data(), bytes.size());
    FormattedText formatted(static_cast<int>(width));
    // SRC_HYPHENATE is set on every run; with --hyphenate none, the dictionary chosen above is the
    // one that decides.
    const uint32_t flags = alignment | SRC_HYPHENATE;
    int lineStart = 0;
    // The loop runs to i == Length so a last line without a newline is still added. For
    // "ab\r\ncd": at i=3, the \r is dropped and run "ab" starts at 0; at i=6, run "cd" starts at
    // 4. Empty lines add no run.
    for (int i = 0; i <= text.Length(); ++i) {
        if (i < text.Length() && text[i] != u'\n') continue;
        int end = i;
        if (end > lineStart && text[end - 1] == u'\r') --end;
        if (end > lineStart)
            formatted.addTextRun(font, text.CStr() + lineStart, end - lineStart, 0x000000, kNoColor,
                                 flags, 16, 0, nullptr, uint32_t(lineStart), 0);
        lineStart = i + 1;
    }
    formatted.Format(int(width), kMaxDrawBufSide);
    // With the PNG on standard output the lines are not listed.
    const bool pngToStdout = args.get("o") == "-";
    // Each formatted line prints its x offset, width and text; when the PNG goes to stdout, the
    // listing is skipped so the image bytes stay alone there.
    for (int i = 0; i < formatted.GetLineCount() && !pngToStdout; ++i) {
        const FormattedLine& line = formatted.GetLine(i);
        std::printf("%d %d %s\n", line.x, line.width,
                    String16ToUtf8(FormattedLineText(formatted, i)).CStr());
    }

    if (args.has("o")) {
        // The image height is the text height plus both margins, capped at the draw-buffer limit;
        // when capped, a message says how much of the text is shown.
        const int height = std::min(formatted.GetHeight() + 2 * kPngMargin, kMaxDrawBufSide);
        if (height < formatted.GetHeight() + 2 * kPngMargin)
            CliMessage("the image shows the first %d pixels only", height - 2 * kPngMargin);
        // 32-bit buffer with a margin on every side, cleared to white, with black text drawn
        // inside the margins.
        KsColorDrawBuf buffer(int(width) + 2 * kPngMargin, height, 32);
        buffer.Clear(0xFFFFFF);
        buffer.SetTextColor(0x000000);
        formatted.Draw(&buffer, kPngMargin, kPngMargin, nullptr, nullptr);
        if (!WriteDrawBufPng(args.get("o"), buffer, error))
            return CliFileError(args.get("o"), error, kExitOutput);
    }
    return 0;
}

}  // namespace
