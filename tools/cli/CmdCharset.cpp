// quillet-cli charset: the charset and language the text import detects, and the decoded text.
#include <cstdio>

#include "engine/core/StringConvert.h"
#include "engine/text/KsTextParser.h"
#include "tools/cli/Cli.h"
#include "tools/cli/CliStreams.h"

namespace {

int RunCharset(int argc, char** argv);
const CliCommand kCharset{
    "charset", "charset FILE [--charset NAME] [--text]",
    "detect the charset and language of a text file; --text prints it decoded as UTF-8",
    RunCharset};
CliRegistration registration(kCharset);

int RunCharset(int argc, char** argv) {
    CliArgs args(kCharset, argc, argv, {"charset"});
    if (!args.accept({"charset", "text"}, 1, 1)) return args.usage();
    std::string error;
    KsRef<KsStream> stream = CliOpenStream(args.positional()[0], error);
    if (!stream) return CliOpenFailed(error);
    // The parser reads the opened stream directly and has no callback, so nothing is imported.
    KsTextParser parser(stream, nullptr);
    if (args.has("charset")) {
        // A charset given by option replaces detection.
        parser.SetCharset(Utf8ToString16(args.get("charset").c_str()).CStr());
    } else if (!parser.AutodetectEncoding()) {
        std::printf("charset: (too short to detect; read as UTF-8)\n");
    }
    if (!args.has("text")) {
        std::printf("charset: %s\nlanguage: %s\n", String16ToUtf8(parser.GetEncodingName()).CStr(),
                    String16ToUtf8(parser.GetLangName()).CStr());
        return 0;
    }
    // Detection has read from the stream, so the parser is reset to decode from the start.
    parser.Reset();
    string16 chunk;
    while (!parser.Eof()) {
        chunk.Append(parser.ReadChar());
        // Characters are flushed every 4096 code units and at the end, so output is streamed in
        // chunks of bounded size.
        if (chunk.Length() >= 4096 || parser.Eof()) {
            std::fputs(String16ToUtf8(chunk).CStr(), stdout);
            chunk.Clear();
        }
    }
    return 0;
}

}  // namespace
