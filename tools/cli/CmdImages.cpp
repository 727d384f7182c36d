// quillet-cli images: lists the image items of a MOBI or eReader book and can write them out.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/StringConvert.h"
#include "engine/streams/KsFileStream.h"
#include "tools/cli/Cli.h"
#include "tools/cli/CliBooks.h"

namespace {

int RunImages(int argc, char** argv);
const CliCommand kImages{"images", "images BOOK [--extract DIR]",
                         "list (and write to DIR) the images of a MOBI or eReader book", RunImages};
CliRegistration registration(kImages);

// Converts with the explicit length from String16ToUtf8.
std::string U8Name(const string16& name) {
    string8 bytes = String16ToUtf8(name);
    return std::string(bytes.CStr(), static_cast<size_t>(bytes.Length()));
}

// "jpeg", "png", "gif" or "unknown", by the first bytes of the item.
const char* ImageKind(KsStream& stream) {
    uint8_t head[4] = {};
    ks_pos_t got = 0;
    // Up to four bytes are read from the start of the item; a failed seek or read gives "unknown".
    // The position is then reset to 0 so that a later copy starts at the beginning.
    if (stream.SetPos(0) != 0 || stream.Read(head, sizeof(head), &got) != KS_OK) return "unknown";
    (void)stream.SetPos(0);
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return "jpeg";
    if (got >= 4 && head[0] == 0x89 && std::memcmp(head + 1, "PNG", 3) == 0) return "png";
    if (got >= 3 && std::memcmp(head, "GIF", 3) == 0) return "gif";
    return "unknown";
}

// A file name for an item: names come from the book, so path separators and control
// characters are replaced and "." / ".." are refused; a name without an extension gets one
// from the image kind.
std::string SafeFileName(const std::string& name, const char* kind, int index) {
    std::string safe;
    for (char c : name)
        safe += (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) ? '_' : c;
    if (safe.empty() || safe == "." || safe == "..") safe = "image_" + std::to_string(index);
    // Examples: "cover" of kind jpeg becomes "cover.jpg"; "a/b" becomes "a_b"; an empty name at
    // index 3 becomes "image_3". A name that already has a dot anywhere gets no extension.
    if (safe.find('.') == std::string::npos && std::strcmp(kind, "unknown") != 0)
        safe += std::strcmp(kind, "jpeg") == 0 ? ".jpg" : std::string(".") + kind;
    return safe;
}

int RunImages(int argc, char** argv) {
    CliArgs args(kImages, argc, argv, {"extract"});
    if (!args.accept({"extract"}, 1, 1)) return args.usage();
    std::string folder = args.get("extract");
    // A bare --extract with no folder is refused; without --extract, items are only listed.
    if (args.has("extract") && folder.empty()) return args.usage("--extract needs a folder");

    CliPdbBook book;
    if (int status = CliOpenPdbBook(args.positional()[0], book)) return status;
    if (!folder.empty()) {
        std::error_code ec;
        // Errors from create_directories are ignored; the is_directory check that follows decides.
        std::filesystem::create_directories(folder, ec);
        if (!std::filesystem::is_directory(folder, ec))
            return CliFileError(folder, "cannot be made as a folder", kExitOutput);
    }
    // Name of the cover item from the book's properties, or empty if the book has none; a matching
    // item gets a "cover" column.
    string16 cover = book.file->Properties()->readTextOr("doc.cover.file", "");
    KsPDBContainer& images = *book.images;
    for (int i = 0; i < images.GetObjectCount(); ++i) {
        const KsContainerItemInfo* item = images.GetObjectInfo(i);
        string16 name(item->GetName());
        KsRef<KsStream> stream = images.OpenStream(name, KS_MODE_READ);
        // An item that cannot be opened stops the whole listing with an error.
        if (!stream)
            return CliFileError(args.positional()[0],
                                "the image " + U8Name(name) + " cannot be read");
        const char* kind = ImageKind(*stream);
        std::string utf8 = U8Name(name);
        std::printf("%s\t%u\t%s%s\n", utf8.c_str(), item->GetSize(), kind,
                    name == cover ? "\tcover" : "");
        if (folder.empty()) continue;
        std::string path = folder + "/" + SafeFileName(utf8, kind, i);
        KsRef<KsStream> out = OpenFileStream(Utf8ToString16(path.c_str()), KS_MODE_WRITE);
        // The copy must move exactly the item's listed size in bytes; anything else counts as a
        // write failure.
        if (!out || PumpStream(*out, *stream) != item->GetSize())
            return CliFileError(path, "cannot be written", kExitOutput);
    }
    return 0;
}

}  // namespace
