// quillet-cli events: runs the format checks of the markup parsers on a file and prints the event
// stream the chosen one reports, one event per line.
#include <cstdio>
#include <memory>

#include "engine/books/PdbBook.h"
#include "engine/text/KsEventDumpCallback.h"
#include "engine/text/KsHTMLParser.h"
#include "engine/text/KsRtfParser.h"
#include "engine/text/KsTextBookmarkParser.h"
#include "engine/text/KsXMLParser.h"
#include "tools/cli/Cli.h"
#include "tools/cli/CliBooks.h"
#include "tools/cli/CliStreams.h"

namespace {

// Declared ahead of kEvents because the command record names RunEvents before its definition
// below.
int RunEvents(int argc, char** argv);
const CliCommand kEvents{
    "events", "events FILE [--xml|--fb2|--html|--rtf|--bookmarks] [--flags N] [--merge-text]",
    "print the tag, attribute and text events a markup or RTF file (or a PDB book's text) "
    "tokenizes to",
    RunEvents};
// A namespace-scope object built from kEvents during static initialization; it is not used
// anywhere else in this file.
CliRegistration registration(kEvents);

// Picks a parser by kind name: "fb2" is the XML parser limited by the Fb2Only root check, and any
// name not tested here, "html" included, falls through to the HTML parser.
std::unique_ptr<KsFileFormatParser> MakeParser(const std::string& kind, KsRef<KsStream> stream,
                                               KsXMLParserCallback* callback) {
    if (kind == "bookmarks") return std::make_unique<KsTextBookmarkParser>(stream, callback);
    if (kind == "xml") return std::make_unique<KsXMLParser>(stream, callback);
    if (kind == "rtf") return std::make_unique<KsRtfParser>(stream, callback);
    if (kind == "fb2")
        return std::make_unique<KsXMLParser>(stream, callback, XmlRootCheck::Fb2Only);
    return std::make_unique<KsHTMLParser>(stream, callback);
}

int RunEvents(int argc, char** argv) {
    const std::vector<std::string> known = {"xml",       "fb2",   "html",      "rtf",
                                            "bookmarks", "flags", "merge-text"};
    // "flags" is passed as a value option so that "--flags N" consumes N rather than leaving it as
    // a positional.
    CliArgs args(kEvents, argc, argv, {"flags"});
    // Exactly one positional, the file, is accepted, along with only the options in known.
    if (!args.accept(known, 1, 1)) return args.usage();
    uint64_t flags = 0;
    // Without --flags the dump flags stay 0; a value that does not parse as unsigned prints the
    // usage.
    if (args.has("flags") && !args.getUnsigned("flags", flags)) return args.usage();

    std::string error;
    KsRef<KsStream> stream = CliOpenStream(args.positional()[0], error);
    if (!stream) return CliOpenFailed(error);
    // A PDB book: its decoded text is the markup.
    PdbContentKind content = PDB_CONTENT_NONE;
    // The raw stream is probed first; for a PDB book the file is opened again as a book and its
    // decoded text stream replaces the raw one, while the content kind is not used further.
    if (IsPdbBook(stream, content)) {
        CliPdbBook book;
        if (int status = CliOpenPdbBook(args.positional()[0], book)) return status;
        stream = KsRef<KsStream>(book.file);
    }
    std::vector<std::string> kinds;
    // Forced kinds are collected in this fixed order, not in command-line order, and only the
    // first one runs because the loop below returns after one parse.
    for (const char* kind : {"xml", "fb2", "html", "rtf", "bookmarks"})
        if (args.has(kind)) kinds.push_back(kind);
    const bool forced = !kinds.empty();
    // Auto-detection order: HTML is tried last, so the stricter checks get the first chance to
    // claim the file.
    if (!forced) kinds = {"bookmarks", "xml", "rtf", "html"};

    KsEventDumpCallback events(static_cast<int>(flags));
    events.setMergeText(args.has("merge-text"));
    for (const std::string& kind : kinds) {
        std::unique_ptr<KsFileFormatParser> parser = MakeParser(kind, stream, &events);
        // Auto-detected kinds must pass CheckFormat; a forced kind still calls it and ignores the
        // result, so its charset detection happens before Parse.
        if (!forced && !parser->CheckFormat()) continue;
        if (forced) (void)parser->CheckFormat();  // for its charset detection
        std::fprintf(stderr, "format: %s\n", kind.c_str());
        // Events gather in the callback during Parse and are printed in one piece afterwards; the
        // format line goes to stderr, so stdout holds only events.
        parser->Parse();
        std::fputs(events.text().c_str(), stdout);
        return 0;
    }
    // Reached only when auto-detection finds no matching kind, because a forced kind always
    // returns on its first pass through the loop.
    return CliFileError(args.positional()[0], "not XML, HTML, RTF or an exported-bookmarks file");
}

}  // namespace
