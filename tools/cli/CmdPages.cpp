// quillet-cli pages: lays a book out through the reader's view, sized as `nav` and the window
// size it, and prints its page list, one line per page ("INDEX start=S height=H", "cover" for
// the cover record, "notes=START+HEIGHT,..." for the footnotes under a page); with --text each
// page's text after a line "== page INDEX".
#include <cstdio>

#include "engine/core/Limits.h"
#include "engine/layout/LayoutDump.h"
#include "tools/cli/Cli.h"
#include "tools/cli/CliView.h"
#include "tools/cli/CliViewOptions.h"

namespace {

int RunPages(int argc, char** argv);
const CliCommand kPages{
    "pages",
    "pages BOOK [--size WxH] [--mode pages|scroll] [--font-size N] [--set KEY=VALUE]... "
    "[--text]",
    "lay a book out in a view of WxH (600x800 by default, margins and page "
    "header inside) and print the page list; --text adds the text of every "
    "page",
    RunPages};
CliRegistration registration(kPages);

int RunPages(int argc, char** argv) {
    CliArgs args(argc, argv, {"size", "mode", "font-size", "set"});
    if (!args.ok() || args.positional().size() != 1 ||
        !args.unknownOptions({"size", "mode", "font-size", "set", "text"}).empty())
        return CliUsage(kPages);
    CliViewOptions options;
    std::string error;
    if (!CliParseViewOptions(args, options, error) || options.width < 1 || options.height < 1 ||
        (args.has("font-size") && (options.fontSize < 1 || options.fontSize > kMaxFontPixelSize))) {
        std::fprintf(stderr, "quillet-cli pages: %s\n",
                     error.empty() ? "sizes are 1 pixel or more" : error.c_str());
        return 1;
    }
    KsRef<KsDocView> view = CliMakeView();
    CliApplyViewOptions(*view, options);
    if (int status = CliLoadBook(args.positional()[0], *view)) return status;
    view->checkRender();
    if (!view->getMainFont()) {
        std::fprintf(stderr, "quillet-cli pages: no fonts to lay the book out with\n");
        return 2;
    }
    const KsPageList& pages = view->getPageList();
    string8 out = pages.dump();
    if (args.has("text")) out.Append(DumpPageTexts(*view->getDocument(), pages));
    std::fwrite(out.CStr(), 1, size_t(out.Length()), stdout);
    return 0;
}

}  // namespace
