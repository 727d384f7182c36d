// quillet-cli crc: the CRC-32 of a file (or archive@/item) as the engine computes it.
#include <cstdio>

#include "tools/cli/Cli.h"
#include "tools/cli/CliStreams.h"

namespace {

int RunCrc(int argc, char** argv);
const CliCommand kCrc{"crc", "crc FILE", "print the CRC-32 of a file (or archive@/item)", RunCrc};
CliRegistration registration(kCrc);

int RunCrc(int argc, char** argv) {
    CliArgs args(kCrc, argc, argv, {});
    if (!args.accept({}, 1, 1)) return args.usage();
    std::string error;
    KsRef<KsStream> stream = CliOpenStream(args.positional()[0], error);
    if (!stream) return CliOpenFailed(error);
    uint32_t crc = 0;
    if (stream->ComputeCrc32(&crc) != KS_OK)
        return CliFileError(args.positional()[0], "a read failed");
    std::printf("%08x\n", crc);
    return 0;
}

}  // namespace
