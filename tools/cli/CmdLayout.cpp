// quillet-cli layout: lays a book out as the reader does and prints every block with its render
// method and rectangle and every line with its document y and text.
#include <cstdio>

#include "engine/layout/LayoutDump.h"
#include "tools/cli/Cli.h"
#include "tools/cli/CliLayout.h"
#include "tools/cli/CliView.h"

namespace {

int RunLayout(int argc, char** argv);
const CliCommand kLayout{"layout", "layout FILE [--width N] [--height N] [--font-size N]",
                         "lay a book out (600 pixels wide by default) and print its blocks and "
                         "lines",
                         RunLayout};
CliRegistration registration(kLayout);

int RunLayout(int argc, char** argv) {
    const std::vector<std::string> valueOptions{"width", "height", "font-size"};
    CliArgs args(kLayout, argc, argv, valueOptions);
    CliLayoutOptions options;
    if (!args.accept(valueOptions, 1, 1)) return args.usage();
    if (!CliParseLayoutOptions(args, options)) return args.usage();
    KsRef<KsDocView> view = CliMakeView();
    if (int status = CliLoadBook(args.positional()[0], *view)) return status;
    KsPageList pages;
    if (int status = CliLayOut(*view, options, pages)) return status;
    const string8 out = DumpLayout(*view->getDocument());
    std::fwrite(out.CStr(), 1, size_t(out.Length()), stdout);
    return 0;
}

}  // namespace
