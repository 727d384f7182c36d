// quillet-cli render: draws screens of a book as the reader window shows them, through the
// view's own screen image (the same pixels the window copies to the screen), into PNG files.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/StringConvert.h"
#include "tools/cli/Cli.h"
#include "tools/cli/CliView.h"
#include "tools/cli/CliViewOptions.h"
#include "tools/png/PngWriter.h"

namespace {

int RunRender(int argc, char** argv);
const CliCommand kRender{
    "render",
    "render BOOK [--page N|A-B] [--size WxH] [--mode pages|scroll] [--font-size N] "
    "[--set KEY=VALUE]... "
    "[--select TEXT] [--find TEXT] [--clock HH:MM] -o OUT.png",
    "draw the screen showing page N (the view's page index; 0 is the cover when the book has "
    "one) as the reader window does; for pages A-B, OUT holds %d for the page number (a range "
    "beyond the last page ends at it); OUT '-' is standard output. --select "
    "selects TEXT on the screen, --find searches it from the page on and shows the hit; --clock "
    "fixes the header's clock",
    RunRender};
CliRegistration registration(kRender);

// A single list serves both the constructor and accept, so every option that takes a value is also
// an allowed option.
const std::vector<std::string> kValueOptions{"page",   "size", "mode",  "font-size", "set",
                                             "select", "find", "clock", "o"};

// Digits only, with no sign, and at most 9 of them, so atoi stays within int: the largest accepted
// value is 999999999.
bool ParsePage(const std::string& text, int& value) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::atoi(text.c_str());
    return true;
}

// "N" or "A-B".
bool ParsePages(const std::string& text, int& first, int& last) {
    // The first dash splits the range, so "3-7" gives 3 and 7. "7-3", "-3", "3-" and "3-4-5" all
    // fail, because a side is empty, has a dash in it, or comes in the wrong order.
    const size_t dash = text.find('-');
    if (dash == std::string::npos) {
        if (!ParsePage(text, first)) return false;
        last = first;
        return true;
    }
    return ParsePage(text.substr(0, dash), first) && ParsePage(text.substr(dash + 1), last) &&
           first <= last;
}

// The output name of one page: the first "%d" of the pattern replaced by the page number.
std::string OutputName(const std::string& pattern, int page) {
    // Only the first "%d" is replaced: "p%d.png" for page 12 gives "p12.png". A pattern without %d
    // comes back unchanged, which serves a single page.
    const size_t at = pattern.find("%d");
    if (at == std::string::npos) return pattern;
    return pattern.substr(0, at) + std::to_string(page) + pattern.substr(at + 2);
}

int RunRender(int argc, char** argv) {
    CliArgs args(kRender, argc, argv, kValueOptions);
    if (!args.accept(kValueOptions, 1, 1)) return args.usage();
    if (!args.has("o")) return args.usage("-o OUT.png is needed");
    CliViewOptions options;
    std::string error;
    if (!CliParseViewOptions(args, options, error)) return args.usage(error);
    // Without --page, first and last stay 0, so a single screen for page 0 is drawn.
    int first = 0;
    int last = 0;
    if (args.has("page") && !ParsePages(args.get("page"), first, last))
        return args.usage("--page needs N or A-B (A <= B)");
    const std::string pattern = args.get("o");
    // A range would write several PNG files into one stream, so "-" is allowed only for a single
    // page.
    if (first != last && pattern == "-")
        return args.usage("a page range cannot go to standard output");
    if (first != last && pattern.find("%d") == std::string::npos)
        return args.usage("a page range needs %d in the output name");
    KsRef<KsDocView> view = CliMakeView();
    CliApplyViewOptions(*view, options);
    // The fixed clock text is set on the view before the book is loaded.
    if (args.has("clock")) view->setFixedClockText(Utf8ToString16(args.get("clock").c_str()));
    const std::string& book = args.positional()[0];
    const int status = CliLoadBook(book, *view);
    // A nonzero load status still goes on when a document was produced, and that status is
    // returned once drawing ends.
    if (status != 0 && !view->getDocument()) return status;
    // Only the first page must exist; an end past the book is shortened below instead of rejected.
    if (int pageStatus = CliCheckPage(book, *view, static_cast<uint64_t>(first))) return pageStatus;
    const int count = view->pageTotal();
    // For example, with 10 pages and --page 8-12, last becomes 9, the message is printed, and
    // pages 8 and 9 are drawn.
    if (last >= count) {
        CliMessage("%s: pages %d-%d: the book ends at page %d; drawing %d-%d", book.c_str(), first,
                   last, count - 1, first, count - 1);
        last = count - 1;
    }
    for (int page = first; page <= last; ++page) {
        // Remember::Yes, unlike links, so each drawn page is recorded as the view's place, as when
        // the reader turns to it.
        view->showPage(page, Remember::Yes);
        // A --select or --find that matches nothing only prints a message; the screen is still
        // drawn and written.
        if (args.has("select") &&
            !view->selectTextOnScreen(Utf8ToString16(args.get("select").c_str()),
                                      SearchCase::Insensitive))
            CliMessage("%s: page %d does not show \"%s\"", book.c_str(), page,
                       args.get("select").c_str());
        if (args.has("find") &&
            !view->findText(Utf8ToString16(args.get("find").c_str()), SearchOrigin::CurrentPage,
                            SearchDirection::Forward, SearchCase::Insensitive))
            CliMessage("%s: \"%s\" is not found from page %d on", book.c_str(),
                       args.get("find").c_str(), page);
        KsPageImageRef image = view->getScreenImage(0);
        if (!image) return CliFileError(book, "page " + std::to_string(page) + " has no image");
        const std::string out = OutputName(pattern, page);
        // The first image that cannot be written stops the loop; PNG files already written for
        // earlier pages in the range stay on disk.
        if (!WriteDrawBufPng(out, image->buffer(), error))
            return CliFileError(out, error, kExitOutput);
    }
    return status;
}

}  // namespace
