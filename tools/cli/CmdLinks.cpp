// quillet-cli links: the links the reader can step through on a screen, with their targets and
// the pages the links inside the book lead to.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/StringConvert.h"
#include "engine/dom/ldomNode.h"
#include "engine/view/LinkKeeper.h"
#include "tools/cli/Cli.h"
#include "tools/cli/CliView.h"
#include "tools/cli/CliViewOptions.h"

namespace {

int RunLinks(int argc, char** argv);
const CliCommand kLinks{"links",
                        "links BOOK --page N [--size WxH] [--mode pages|scroll] [--font-size N]",
                        "print the links of the screen showing page N (both pages when two "
                        "are shown): \"TEXT\" -> TARGET, and for a link inside the book "
                        "(page INDEX) or (nowhere)",
                        RunLinks};
CliRegistration registration(kLinks);

int RunLinks(int argc, char** argv) {
    const std::vector<std::string> valueOptions{"page", "size", "mode", "font-size"};
    CliArgs args(kLinks, argc, argv, valueOptions);
    if (!args.accept(valueOptions, 1, 1)) return args.usage();
    // accept checks only which options may appear, so the presence of --page is checked here.
    if (!args.has("page")) return args.usage("--page N is needed");
    CliViewOptions options;
    std::string error;
    uint64_t page = 0;
    if (!CliParseViewOptions(args, options, error)) return args.usage(error);
    // A value that getUnsigned cannot read as an unsigned number gives the usage message.
    if (!args.getUnsigned("page", page)) return args.usage();
    KsRef<KsDocView> view = CliMakeView();
    CliApplyViewOptions(*view, options);
    if (int status = CliLoadBook(args.positional()[0], *view)) return status;
    // The page is checked against the loaded book before showPage is given it.
    if (int status = CliCheckPage(args.positional()[0], *view, page)) return status;
    // Remember::No: showing the page here is only for reading its links.
    view->showPage(static_cast<int>(page), Remember::No);
    ldomXRangeList links;
    view->getCurrentPageLinks(links);
    for (const ldomXRange& link : links) {
        // The href is taken from the link element around the range's start node; when none is
        // found, the target prints as empty.
        const ldomNode* element = EnclosingLink(link.getStart().getNode());
        const string16 target = element ? element->attrValue("href") : string16();
        std::string place;
        // A link inside the book names the page it leads to, or says that it leads nowhere.
        if (!target.Empty() && target[0] == '#') {
            // For example, "#ch2" landing on page 14 prints " (page 14)", and a negative result
            // prints " (nowhere)"; a target without a leading '#', such as a web address, gets no
            // page text.
            const int targetPage = view->linkTargetPage(target);
            place = targetPage >= 0 ? " (page " + std::to_string(targetPage) + ")" : " (nowhere)";
        }
        // The link's text, with the range's pieces joined by spaces, quoted and followed by its
        // target.
        std::printf("\"%s\" -> %s%s\n", String16ToUtf8(link.getRangeText(' ')).CStr(),
                    String16ToUtf8(target).CStr(), place.c_str());
    }
    return 0;
}

}  // namespace
