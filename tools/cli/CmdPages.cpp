// quillet-cli pages: lays a book out as the reader does and prints its page list, one line per
// page ("INDEX start=S height=H", "cover" for the cover record, "notes=START+HEIGHT,..." for
// the footnotes under a page); with --text each page's text after a line "== page INDEX".
#include <cstdio>

#include "engine/layout/LayoutDump.h"
#include "tools/cli/Cli.h"
#include "tools/cli/CliLayout.h"
#include "tools/cli/CliView.h"

namespace {

int RunPages(int argc, char** argv);
const CliCommand kPages{"pages", "pages BOOK [--size WxH] [--font-size N] [--text]",
                        "lay a book out into pages of WxH (the text area) and print the page "
                        "list; --text adds the text of every page",
                        RunPages};
CliRegistration registration(kPages);

int RunPages(int argc, char** argv) {
    const std::vector<std::string> valueOptions{"size", "font-size"};
    CliArgs args(argc, argv, valueOptions);
    CliLayoutOptions options;
    if (!args.ok() || args.positional().size() != 1 ||
        !args.unknownOptions({"size", "font-size", "text"}).empty() ||
        !CliParseLayoutOptions(args, options))
        return CliUsage(kPages);
    KsRef<KsDocView> view = CliMakeView();
    if (int status = CliLoadBook(args.positional()[0], *view)) return status;
    KsPageList pages;
    if (int status = CliLayOut(*view, options, pages)) return status;
    string8 out = pages.dump();
    if (args.has("text")) out.Append(DumpPageTexts(*view->getDocument(), pages));
    std::fwrite(out.CStr(), 1, size_t(out.Length()), stdout);
    return 0;
}

}  // namespace
