// quillet-cli highlights: the highlights and notes the reader's history keeps for a book, found in
// the book as the reader finds them, printed as Markdown or JSON.
#include <cstdio>
#include <string>

#include "engine/view/HighlightExport.h"
#include "engine/view/KsDocView.h"
#include "shell/ReaderFolders.h"
#include "shell/ReadingHistoryFile.h"
#include "shell/platform/SpecialFolders.h"
#include "tools/cli/Cli.h"
#include "tools/cli/CliView.h"

namespace {

int RunHighlights(int argc, char** argv);
const CliCommand kHighlights{
    "highlights", "highlights BOOK [--json]",
    "print the highlights and notes the reading history ($XDG_STATE_HOME/quillet) keeps for the "
    "book, in reading order: Markdown (title and authors, then each quote with its note, chapter "
    "and page) or JSON with --json; highlights the book no longer holds are listed as lost",
    RunHighlights};
CliRegistration registration(kHighlights);

int RunHighlights(int argc, char** argv) {
    CliArgs args(kHighlights, argc, argv, {});
    if (!args.accept({"json"}, 1, 1)) return args.usage();
    // The history file lies in the state folder, with the three folders taken from their home
    // locations.
    const ReaderFolders folders = ReaderFoldersIn(ConfigHome(), StateHome(), CacheHome());
    const ReadingHistoryFile file(ReadingHistoryFile::PathIn(folders.state));
    KsRef<KsDocView> view = CliMakeView();
    std::string problem;
    // The history is loaded into the view's file history before the book is loaded. A damaged file
    // is reported and skipped, so the book is still shown; other load outcomes pass silently.
    if (file.Load(view->getFileHist(), problem) == ReadingHistoryFile::LoadStatus::Damaged)
        std::fprintf(stderr, "quillet-cli: reading history %s ignored: %s\n", file.Path().c_str(),
                     problem.c_str());
    const int status = CliLoadBook(args.positional()[0], *view);
    if (status != 0) return status;
    // Runs after the book is loaded, so the stored highlights can be located in its text.
    view->restoreHighlights();
    // Missing title or authors become empty strings rather than errors.
    const string16 title = view->getDocProps()->readTextOr("doc.title", "");
    const string16 authors = view->getDocProps()->readTextOr("doc.authors", "");
    const std::vector<ExportedHighlight> list = CollectExportedHighlights(*view);
    const std::string text = args.has("json") ? HighlightsJson(title, authors, list)
                                              : HighlightsMarkdown(title, authors, list);
    // The export text is written as raw bytes in one call.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

}  // namespace
