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
    CliArgs args(kPages, argc, argv, {"size", "mode", "font-size", "set"});
    if (!args.accept({"size", "mode", "font-size", "set", "text"}, 1, 1)) return args.usage();
    CliViewOptions options;
    std::string error;
    if (!CliParseViewOptions(args, options, error)) return args.usage(error);
    if (options.width < 1 || options.height < 1 ||
        (args.has("font-size") && (options.fontSize < 1 || options.fontSize > kMaxFontPixelSize)))
        return args.usage("sizes are 1 pixel or more");
    KsRef<KsDocView> view = CliMakeView();
    CliApplyViewOptions(*view, options);
    if (int status = CliLoadBook(args.positional()[0], *view)) return status;
    if (int status = CliCheckLayout(args.positional()[0], *view)) return status;
    const KsPageList& pages = view->getPageList();
    string8 out = pages.dump();
    if (args.has("text")) out.Append(DumpPageTexts(*view->getDocument(), pages));
    if (std::fwrite(out.CStr(), 1, size_t(out.Length()), stdout) != size_t(out.Length()))
        return CliOutputFailed();
    return kExitDone;
}

}  // namespace
