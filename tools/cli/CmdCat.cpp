// quillet-cli cat: copies a file, or an item of a container ("archive@/item"), to stdout through
// the engine's streams.
#include <cstdio>

#include "engine/core/StringConvert.h"
#include "engine/streams/KsFileStream.h"
#include "engine/streams/KsStreamFragment.h"
#include "tools/cli/Cli.h"
#include "tools/cli/CliStreams.h"

namespace {

int RunCat(int argc, char** argv);
const CliCommand kCat{"cat", "cat FILE [--offset N] [--size N]",
                      "write a file (or archive@/item) through the stream layer to stdout", RunCat};
CliRegistration registration(kCat);

int RunCat(int argc, char** argv) {
    CliArgs args(kCat, argc, argv, {"offset", "size"});
    if (!args.accept({"offset", "size"}, 1, 1)) return args.usage();
    // UINT64_MAX as the default size means "to the end"; it is clamped below.
    uint64_t offset = 0, size = UINT64_MAX;
    if (args.has("offset") && !args.getUnsigned("offset", offset)) return args.usage();
    if (args.has("size") && !args.getUnsigned("size", size)) return args.usage();

    std::string error;
    KsRef<KsStream> stream = CliOpenStream(args.positional()[0], error);
    if (!stream) return CliOpenFailed(error);
    ks_pos_t total = stream->GetSize();
    // An unknown stream size counts as 0, so offset and size both clamp to 0 and nothing is
    // written.
    if (total == KS_POS_UNKNOWN) total = 0;
    if (offset > total) offset = total;
    // Clamping keeps the fragment inside the stream. With total 100, offset 150 becomes 100 and
    // size 0; offset 40 with the default size gives size 60.
    if (size > total - offset) size = total - offset;
    KsRef<KsStream> part(
        new KsStreamFragment(stream, static_cast<ks_pos_t>(offset), static_cast<ks_pos_t>(size)));
    // The copy goes through in 64 KiB blocks, so memory use does not grow with the file.
    unsigned char block[65536];
    for (;;) {
        ks_pos_t got = 0;
        if (part->Read(block, sizeof(block), &got) != KS_OK)
            return CliFileError(args.positional()[0], "a read failed");
        // A successful read of zero bytes marks the end of the fragment.
        if (got == 0) break;
        // A short write to stdout is reported as an output failure rather than a file error.
        if (std::fwrite(block, 1, got, stdout) != got) return CliOutputFailed();
    }
    return 0;
}

}  // namespace
