// quillet-cli tree: loads a book as the reader does and prints the document tree as indented
// XML, then the table of contents; or, with --stats, only the size of the tree. An option
// (--xml, --fb2, --html, --text, --pre, --pml) parses the file with that importer alone instead.
#include <cstdio>

#include "engine/dom/BuiltinNameTables.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomTreeDump.h"
#include "tools/cli/Cli.h"
#include "tools/cli/CliMarkup.h"
#include "tools/cli/CliTextImport.h"
#include "tools/cli/CliView.h"

namespace {

int RunTree(int argc, char** argv);
const CliCommand kTree{"tree", "tree BOOK [--xml|--fb2|--html|--text|--pre|--pml] [--stats]",
                       "print the document tree of a book, then its table of contents (--stats: "
                       "its node count, memory, distinct styles and fonts instead); an option "
                       "parses the file with that "
                       "importer alone",
                       RunTree};
CliRegistration registration(kTree);

int PrintTree(ldomDocument& document, bool stats) {
    if (stats) {
        // Distinct computed styles and font instances of the elements (0 for a bare tree).
        std::printf("nodes %u\ntree bytes %zu\nstyles: %d\nfonts: %d\n", document.itemCount(),
                    document.memoryUsage().total(), document.cachedStyleCount(),
                    document.cachedFontCount());
        return 0;
    }
    const string8 text = DumpTreeAndContents(document);
    std::fwrite(text.CStr(), 1, size_t(text.Length()), stdout);
    return 0;
}

int RunTree(int argc, char** argv) {
    CliArgs args(kTree, argc, argv, {});
    KsPartParser format = KsPartParser::Markup;
    TextLayout layout = TextLayout::Detect;
    if (!args.accept({"xml", "fb2", "html", "text", "pre", "pml", "stats"}, 1, 1))
        return args.usage();
    const char* const oneFormat = "give one of --xml, --fb2, --html, --text, --pre, --pml";
    if (!CliMarkupFormat(args, format)) return args.usage(oneFormat);
    const std::string& path = args.positional()[0];
    const CliTextChoice choice = CliTextLayout(args, layout);
    const bool markupOption = args.has("xml") || args.has("fb2") || args.has("html");
    if (choice == CliTextChoice::Conflict || (choice == CliTextChoice::Text && markupOption))
        return args.usage(oneFormat);
    const bool stats = args.has("stats");
    if (choice != CliTextChoice::Text && !markupOption) {
        LoadResult book;
        if (int status = CliLoadBook(path, book)) return status;
        return PrintTree(*book.document, stats);
    }
    ldomDocument document;
    loadBuiltinNameTables(document);
    const int status = choice == CliTextChoice::Text ? CliImportText(path, document, layout)
                                                     : CliImportMarkup(path, document, format);
    if (status != 0) return status;
    return PrintTree(document, stats);
}

}  // namespace
