// quillet-cli toc: the book's table of contents as the reader shows it, with the page each entry
// starts on in the view.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/StringConvert.h"
#include "engine/dom/KsContentsEntry.h"
#include "tools/cli/Cli.h"
#include "tools/cli/CliView.h"
#include "tools/cli/CliViewOptions.h"

namespace {

int RunToc(int argc, char** argv);
const CliCommand kToc{"toc", "toc BOOK [--size WxH] [--mode pages|scroll] [--font-size N]",
                      "print the table of contents, one entry a line in reading order: "
                      "LEVEL<tab>TITLE<tab>PAGE (the page index in the view, -1 when the entry "
                      "has no place); the view is 600x800 in page mode unless told otherwise",
                      RunToc};
CliRegistration registration(kToc);

// The title on one line: tabs, line breaks and other control characters become blanks.
std::string OneLine(const string16& title) {
    std::string text = String16ToUtf8(title).CStr();
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

int RunToc(int argc, char** argv) {
    CliArgs args(kToc, argc, argv, {"size", "mode", "font-size"});
    if (!args.accept({"size", "mode", "font-size"}, 1, 1)) return args.usage();
    CliViewOptions options;
    std::string error;
    if (!CliParseViewOptions(args, options, error)) return args.usage(error);
    KsRef<KsDocView> view = CliMakeView();
    CliApplyViewOptions(*view, options);
    const int status = CliLoadBook(args.positional()[0], *view);
    if (status != 0) return status;
    KsContentsEntry* toc = view->updateTocPages();
    if (!toc) return status;
    std::vector<KsContentsEntry*> entries;
    toc->flatten(entries);
    for (KsContentsEntry* entry : entries)
        std::printf("%d\t%s\t%d\n", entry->getLevel(), OneLine(entry->getName()).c_str(),
                    entry->getPage());
    return status;
}

}  // namespace
