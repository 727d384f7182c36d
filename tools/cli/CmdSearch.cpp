// quillet-cli search: every hit of a text in a book, as the reader's search finds them: one line
// per hit with its page index and a snippet, or with --pages one line per page with its count.
#include <cstdio>
#include <string>

#include "engine/core/StringConvert.h"
#include "tools/cli/Cli.h"
#include "tools/cli/CliView.h"
#include "tools/cli/CliViewOptions.h"

namespace {

int RunSearch(int argc, char** argv);
const CliCommand kSearch{"search",
                         "search BOOK TEXT [--case] [--pages] [--size WxH] "
                         "[--mode pages|scroll] [--font-size N]",
                         "print every hit of TEXT in the book (the reader's search; --case "
                         "matches case): its page index and a snippet, or with --pages each "
                         "page holding TEXT and its count of hits",
                         RunSearch};
CliRegistration registration(kSearch);

// One line: tabs and line ends as spaces.
std::string OneLine(const string16& text) {
    std::string line = String16ToUtf8(text).CStr();
    for (char& c : line)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return line;
}

int RunSearch(int argc, char** argv) {
    CliArgs args(kSearch, argc, argv, {"size", "mode", "font-size"});
    if (!args.accept({"size", "mode", "font-size", "case", "pages"}, 2, 2)) return args.usage();
    CliViewOptions options;
    std::string error;
    if (!CliParseViewOptions(args, options, error)) return args.usage(error);
    const string16 text = Utf8ToString16(args.positional()[1].c_str());
    const SearchCase searchCase =
        args.has("case") ? SearchCase::Sensitive : SearchCase::Insensitive;
    if (SearchPattern(text, searchCase).empty()) return args.usage("no text to search for");
    if (text.Length() > kMaxSearchTextUnits)
        return args.usage("the text is longer than " + std::to_string(kMaxSearchTextUnits) +
                          " characters");
    KsRef<KsDocView> view = CliMakeView();
    CliApplyViewOptions(*view, options);
    if (int status = CliLoadBook(args.positional()[0], *view)) return status;
    const SearchResults& results = view->searchAll(text, searchCase);
    const std::vector<SearchHit>& hits = results.hits;
    if (args.has("pages")) {
        for (size_t i = 0; i < hits.size();) {
            size_t next = i;
            while (next < hits.size() && hits[next].page == hits[i].page)
                ++next;
            std::printf("%d: %zu\n", hits[i].page, next - i);
            i = next;
        }
    } else {
        for (size_t i = 0; i < hits.size(); ++i)
            std::printf("%d: %s\n", hits[i].page,
                        OneLine(view->searchHitSnippet(static_cast<int>(i))).c_str());
    }
    if (results.capped)
        CliFileError(args.positional()[0],
                     "stopped at " + std::to_string(kMaxSearchHits) + " hits", kExitDone);
    if (hits.empty())
        CliFileError(args.positional()[0], "\"" + args.positional()[1] + "\" not found");
    return hits.empty() ? kExitNotFound : kExitDone;
}

}  // namespace
