// quillet-cli search: the reader's search run through a whole book, page after page, as the
// search dialog's "find next" would; prints each page that holds the text with a snippet.
#include <cstdio>
#include <string>

#include "engine/core/StringConvert.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomNode.h"
#include "tools/cli/Cli.h"
#include "tools/cli/CliView.h"
#include "tools/cli/CliViewOptions.h"

namespace {

int RunSearch(int argc, char** argv);
const CliCommand kSearch{"search",
                         "search BOOK TEXT [--case] [--size WxH] [--mode pages|scroll] "
                         "[--font-size N]",
                         "print the page index of every page where TEXT occurs (the view's "
                         "search; --case matches case) with a snippet",
                         RunSearch};
CliRegistration registration(kSearch);

// Snippet characters on either side of a hit.
constexpr int kContext = 30;

// The hit with the text around it in its text node, on one line.
std::string Snippet(const ldomXRange& hit) {
    const ldomNode* node = hit.getStart().getNode();
    if (!node || !node->isText()) return String16ToUtf8(hit.getRangeText(' ')).CStr();
    const string16 text = node->text();
    const int start = hit.getStart().getOffset();
    const int from = start > kContext ? start - kContext : 0;
    string16 snippet = text.Substr(from, start - from + hit.getRangeText(' ').Length() + kContext);
    for (int32_t i = 0; i < snippet.Length(); ++i)
        if (snippet[i] == '\n' || snippet[i] == '\r' || snippet[i] == '\t') snippet.UnitAt(i) = ' ';
    return String16ToUtf8(snippet).CStr();
}

int RunSearch(int argc, char** argv) {
    CliArgs args(kSearch, argc, argv, {"size", "mode", "font-size"});
    if (!args.accept({"size", "mode", "font-size", "case"}, 2, 2)) return args.usage();
    CliViewOptions options;
    std::string error;
    if (!CliParseViewOptions(args, options, error)) return args.usage(error);
    KsRef<KsDocView> view = CliMakeView();
    CliApplyViewOptions(*view, options);
    if (int status = CliLoadBook(args.positional()[0], *view)) return status;
    const string16 text = Utf8ToString16(args.positional()[1].c_str());
    const SearchCase searchCase =
        args.has("case") ? SearchCase::Sensitive : SearchCase::Insensitive;
    view->showPage(0, Remember::No);
    SearchOrigin origin = SearchOrigin::CurrentPage;
    int lastPage = -1;
    int found = 0;
    bool more = true;
    while (more && view->findText(text, origin, SearchDirection::Forward, searchCase)) {
        // One search selects the hits within a page height of the first: they may lie on two
        // pages. Each page is printed once, with its first hit.
        more = false;
        for (const ldomXRange& hit : view->getDocument()->getSelections()) {
            int y = 0;
            if (!view->positionToY(hit.getStart(), y)) continue;
            const int page = view->getPageList().PageIndexForY(y, 0);
            // The search goes on after the page of the last hit; a page seen again is the end.
            if (page <= lastPage) continue;
            lastPage = page;
            more = true;
            std::printf("%d: %s\n", page, Snippet(hit).c_str());
            ++found;
        }
        origin = SearchOrigin::Continue;
    }
    if (found == 0)
        CliFileError(args.positional()[0], "\"" + args.positional()[1] + "\" not found");
    return found ? kExitDone : kExitNotFound;
}

}  // namespace
