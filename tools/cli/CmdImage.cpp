// quillet-cli image: decodes one image of a book through the engine (as the layout would find it
// by name) and writes it as a PNG file.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/StringConvert.h"
#include "engine/dom/BuiltinNameTables.h"
#include "engine/dom/ldomDocument.h"
#include "engine/graphics/KsImageSource.h"
#include "engine/streams/KsDirectoryContainer.h"
#include "tools/cli/Cli.h"
#include "tools/cli/CliMarkup.h"
#include "tools/png/PngWriter.h"

namespace {

int RunImage(int argc, char** argv);
const CliCommand kImage{
    "image", "image BOOK NAME --png OUT",
    "decode the image NAME of a book (e.g. mobi_image_0) and write it as PNG (OUT "
    "'-' is standard output)",
    RunImage};
CliRegistration registration(kImage);

// Keeps the rows of a decode.
class PixelCollector final : public KsImageDecoderCallback {
public:
    void OnStartDecode(KsImageSource* source) override {
        width = source->GetWidth();
        height = source->GetHeight();
        // Rows the decoder never delivers keep this fill value.
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
    }
    bool OnLineDecoded(KsImageSource*, int y, const uint32_t* row) override {
        // Rows outside 0..height-1 are not stored.
        if (y < 0 || y >= height) return true;
        // Copies exactly width pixels into row y, which starts at offset y*width.
        std::copy(row, row + width, pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
        return true;
    }
    void OnEndDecode(KsImageSource*, KsDecodeOutcome outcome) override {
        // Only a Finished outcome counts; the caller rejects any other outcome.
        finished = outcome == KsDecodeOutcome::Finished;
    }

    int width = 0;
    int height = 0;
    bool finished = false;
    std::vector<uint32_t> pixels;
};

int RunImage(int argc, char** argv) {
    CliArgs args(kImage, argc, argv, {"png"});
    const std::string out = args.get("png");
    if (!args.accept({"png"}, 2, 2)) return args.usage();
    if (out.empty()) return args.usage("--png OUT is needed");
    const std::string& path = args.positional()[0];
    const string16 name = Utf8ToString16(args.positional()[1].c_str());

    ldomDocument document;
    loadBuiltinNameTables(document);
    // Pictures of a markup file lie beside it; a PDB book brings its own container.
    std::error_code ec;
    const std::filesystem::path file(path);
    // Only for a regular file: its folder, or "." for a bare name such as "book.html", becomes the
    // container images are looked up in, and doc.file.name is set to the bare file name.
    if (std::filesystem::is_regular_file(file, ec)) {
        const std::string folder = file.parent_path().empty() ? "." : file.parent_path().string();
        document.setContainer(OpenDirectory(Utf8ToString16(folder.c_str())));
        document.getProps()->writeText("doc.file.name",
                                       Utf8ToString16(file.filename().string().c_str()));
    }
    if (int status = CliImportMarkup(path, document, KsPartParser::Markup)) return status;

    // The image is looked up by name in the imported document; null means no such image, which is
    // reported as not found.
    KsImageSourceRef source = document.getObjectImageSource(name);
    if (!source) {
        return CliFileError(path, "no image " + args.positional()[1], kExitNotFound);
    }
    PixelCollector pixels;
    // Decode must succeed and must also have ended with the Finished outcome.
    if (!source->Decode(&pixels) || !pixels.finished) {
        return CliFileError(path, "the image " + args.positional()[1] + " cannot be decoded");
    }
    std::string error;
    if (!WriteRgbaPng(out, pixels.width, pixels.height, pixels.pixels, error))
        return CliFileError(out, error, kExitOutput);
    // With the PNG on standard output its size goes to standard error.
    std::fprintf(out == "-" ? stderr : stdout, "%s\t%dx%d\n", args.positional()[1].c_str(),
                 pixels.width, pixels.height);
    return 0;
}

}  // namespace
