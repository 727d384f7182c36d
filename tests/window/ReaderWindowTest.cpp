// The reader window as a person uses it: started with a book, driven by keys, mouse and menus
// under its own X server, read back through its trace line, the clipboard and screenshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "tests/window/ReaderWindow.h"

namespace {

// Stopping must take no longer than this, and end with status 0 (the sanitizer build fails the
// exit status on a leak).
constexpr int kStopMs = 5000;

auto TitleIs(const std::string& title) {
    return [title](const TraceLine& trace) { return trace.title == title; };
}

bool ShowsPages(const TraceLine& trace) {
    int page = 0, pages = 0;
    char end = 0;
    return std::sscanf(trace.status.c_str(), "Pages %d/%d%c", &page, &pages, &end) == 2;
}

std::string CopyOfSample(const ReaderWindow& window, const std::string& name) {
    const std::string path = window.Home().file(name);
    EXPECT_TRUE(WriteFileBytes(path, ReadFileBytes(SampleBookPath())));
    return path;
}

// A copy of the sample text: a text book's title is its file name without the extension, so
// copies of it tell themselves apart in the title bar.
std::string CopyOfSampleText(const ReaderWindow& window, const std::string& name) {
    const std::string path = window.Home().file(name);
    EXPECT_TRUE(WriteFileBytes(path, ReadFileBytes(SourceDir() + "/samples/alice-chapter1.txt")));
    return path;
}

#define SKIP_UNLESS_PAGES_ARE_DRAWN()                                                            \
    do {                                                                                         \
        if (!CliRenders())                                                                       \
            GTEST_SKIP() << "the reader view does not draw pages yet (no 'quillet-cli render')"; \
    } while (0)

TEST(ReaderWindow, StartsEmptyAndStopsWithinSeconds) {
    ReaderWindow window;
    ASSERT_TRUE(window.Start());
    const auto trace = window.WaitForTrace(TitleIs("Quillet"));
    ASSERT_TRUE(trace) << "no trace line";
    EXPECT_EQ(trace->status, "Ready");
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(ReaderWindow, OpensTheBookNamedOnTheCommandLine) {
    ReaderWindow window;
    ASSERT_TRUE(window.Start({SampleBookPath()}));
    const auto trace = window.WaitForTrace(TitleIs(SampleBookTitle() + " - Quillet"));
    ASSERT_TRUE(trace) << "the title never named the book";
    EXPECT_TRUE(ShowsPages(*trace)) << trace->status;
    EXPECT_EQ(trace->status,
              "Pages " + std::to_string(trace->page + 1) + "/" + std::to_string(trace->pages));
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(ReaderWindow, AnUnreadableBookSaysWhyAndStaysOutOfTheRecentFiles) {
    ReaderWindow window;
    const std::string damaged = window.Home().file("damaged.mobi");
    ASSERT_TRUE(WriteFileBytes(damaged, std::string("BOOKMOBI") + std::string(3000, '\x01')));
    ASSERT_TRUE(window.Start({damaged}));
    const auto trace = window.WaitForTrace(TitleIs("damaged.mobi - Quillet"));
    ASSERT_TRUE(trace);
    // The view holds the error document and the status bar tells the reason.
    EXPECT_EQ(trace->status.rfind("Cannot open the book: ", 0), 0u) << trace->status;
    EXPECT_GT(trace->status.size(), std::string("Cannot open the book: ").size());
    EXPECT_EQ(trace->pages, 1);
    EXPECT_TRUE(window.WaitForLine("quillet: cannot open " + damaged));
    EXPECT_EQ(window.Stop(kStopMs), 0);
    EXPECT_EQ(ReadFileBytes(window.ProfilePath()).find("damaged.mobi"), std::string::npos)
        << ReadFileBytes(window.ProfilePath());
}

TEST(ReaderWindow, ACutArchiveShowsAnErrorPageNotABlankWindow) {
    ReaderWindow window;
    const std::string cut = window.Home().file("cut.fb2.zip");
    ASSERT_TRUE(
        WriteFileBytes(cut, "PK\x03\x04\x14\x00\x00\x00\x08\x00" + std::string(20, '\x01')));
    ASSERT_TRUE(window.Start({cut}));
    const auto trace = window.WaitForTrace(TitleIs("cut.fb2.zip - Quillet"));
    ASSERT_TRUE(trace);
    EXPECT_EQ(trace->status.rfind("Cannot open the book: ", 0), 0u) << trace->status;
    EXPECT_EQ(trace->pages, 1);
    EXPECT_EQ(window.Stop(kStopMs), 0);
    EXPECT_EQ(ReadFileBytes(window.ProfilePath()).find("cut.fb2.zip"), std::string::npos);
}

// Opens a file through File > Open: Ctrl+O, the path typed into the dialog's location field.
void OpenThroughTheDialog(ReaderWindow& window, const std::string& path) {
    ASSERT_TRUE(window.Focus());
    ASSERT_TRUE(window.Key("ctrl+o"));
    ASSERT_EQ(window.RunOnDisplay("xdotool search --sync --onlyvisible --name '^Open$'"), 0)
        << "no open dialog";
    ASSERT_TRUE(window.Key("ctrl+l"));
    ASSERT_TRUE(window.Type(path));
    ASSERT_TRUE(window.Key("Return"));
}

TEST(ReaderWindow, TheOpenDialogOpensABook) {
    ReaderWindow window;
    const std::string other = CopyOfSampleText(window, "other.txt");
    ASSERT_TRUE(window.Start());
    ASSERT_TRUE(window.WaitForTrace(TitleIs("Quillet")));
    OpenThroughTheDialog(window, other);
    EXPECT_TRUE(window.WaitForTrace(TitleIs("other - Quillet")));
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(ReaderWindow, AFileOfAnyNameOpensByItsContent) {
    ReaderWindow window;
    const std::string renamed = CopyOfSample(window, "book.bin");
    ASSERT_TRUE(window.Start());
    ASSERT_TRUE(window.WaitForTrace(TitleIs("Quillet")));
    OpenThroughTheDialog(window, renamed);
    const auto trace = window.WaitForTrace(TitleIs(SampleBookTitle() + " - Quillet"));
    ASSERT_TRUE(trace);
    EXPECT_TRUE(ShowsPages(*trace)) << trace->status;
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(ReaderWindow, TheRecentFileListReopensABook) {
    ReaderWindow window;
    const std::string first = CopyOfSampleText(window, "first.txt");
    const std::string second = CopyOfSampleText(window, "second.txt");
    ASSERT_TRUE(window.Start({first}));
    ASSERT_TRUE(window.WaitForTrace(TitleIs("first - Quillet")));
    ASSERT_EQ(window.Stop(kStopMs), 0);
    // The list survives in the profile: second is now entry 1, first entry 2.
    ASSERT_TRUE(window.Start({second}));
    ASSERT_TRUE(window.WaitForTrace(TitleIs("second - Quillet")));
    ASSERT_TRUE(window.Focus());
    ASSERT_TRUE(window.Key("alt+f"));
    ASSERT_TRUE(window.Key("2"));
    EXPECT_TRUE(window.WaitForTrace(TitleIs("first - Quillet")));
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(ReaderWindow, ADroppedFileOpens) {
    ReaderWindow window;
    const std::string dropped = CopyOfSampleText(window, "dropped book.txt");
    ASSERT_TRUE(window.Start({SampleBookPath()}));
    ASSERT_TRUE(window.WaitForTrace(TitleIs(SampleBookTitle() + " - Quillet")));
    ASSERT_TRUE(window.DropFile(dropped));
    EXPECT_TRUE(window.WaitForTrace(TitleIs("dropped book - Quillet")));
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(ReaderWindow, ThePlacementIsSavedAndAnOffScreenOneComesBack) {
    ReaderWindow window;
    ASSERT_TRUE(window.Start());
    ASSERT_TRUE(window.WaitForViewArea());
    ASSERT_EQ(window.Stop(kStopMs), 0);
    EXPECT_NE(ReadFileBytes(window.ProfilePath()).find("MAIN_WP="), std::string::npos);

    // A placement on a monitor that is gone: x = 5000 on a 1280-pixel screen. The record is
    // eleven little-endian int32: length 44, flags, show 1, four unused, left, top, right,
    // bottom = 5000, 100, 5600, 600 (base64).
    ASSERT_TRUE(
        WriteFileBytes(window.ProfilePath(),
                       "MAIN_WP=LAAAAAAAAAABAAAA/////////////////////4gTAABkAAAA4BUAAFgCAAA=\n"));
    ASSERT_TRUE(window.Start());
    const auto area = window.WaitForViewArea();
    ASSERT_TRUE(area);
    EXPECT_GE(area->x, 0);
    EXPECT_LE(area->x + area->width, 1280);
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(ReaderWindow, FileExitClosesTheWindowAndSavesItsPlacement) {
    ReaderWindow window;
    ASSERT_TRUE(window.Start());
    ASSERT_TRUE(window.WaitForTrace(TitleIs("Quillet")));
    ASSERT_TRUE(window.Focus());
    ASSERT_TRUE(window.Key("alt+f"));
    ASSERT_TRUE(window.Key("x"));  // E&xit
    EXPECT_EQ(window.WaitForExit(kStopMs), 0);
    EXPECT_NE(ReadFileBytes(window.ProfilePath()).find("MAIN_WP="), std::string::npos);
}

#ifdef QUILLET_PROMO
TEST(ReaderWindow, AnAdvertisementAnswerOfTwoKeepsTheWindowOpen) {
    ReaderWindow window;
    // The optional library is found on the library path; this one always answers 2.
    ASSERT_TRUE(window.Start({}, {std::string("LD_LIBRARY_PATH=") + QUILLET_PROMO_DIR}));
    ASSERT_TRUE(window.WaitForTrace(TitleIs("Quillet")));
    ASSERT_TRUE(window.Focus());
    ASSERT_TRUE(window.Key("alt+f"));
    ASSERT_TRUE(window.Key("x"));  // E&xit
    EXPECT_FALSE(window.WaitForExit(1500)) << "the window closed";
    EXPECT_EQ(ReadFileBytes(window.ProfilePath()).find("MAIN_WP="), std::string::npos);
    // Ending the program from outside does not ask the library.
    EXPECT_EQ(window.Stop(kStopMs), 0);
}
#else
TEST(ReaderWindow, ABuildWithoutTheAdvertisementHookLoadsNoLibraryAtClose) {
    ReaderWindow window;
    // The library is on the library path and would answer "do not close".
    ASSERT_TRUE(window.Start({}, {std::string("LD_LIBRARY_PATH=") + QUILLET_PROMO_DIR}));
    ASSERT_TRUE(window.WaitForTrace(TitleIs("Quillet")));
    ASSERT_TRUE(window.Focus());
    ASSERT_TRUE(window.Key("alt+f"));
    ASSERT_TRUE(window.Key("x"));  // E&xit
    EXPECT_EQ(window.WaitForExit(kStopMs), 0);
}
#endif

TEST(ReaderWindow, TheWorkFolderIsCleanedAtStart) {
    ReaderWindow window;
    namespace fs = std::filesystem;
    const std::string work = window.ReaderCacheFolder();
    fs::create_directories(work + "/old/deeper");
    ASSERT_TRUE(WriteFileBytes(work + "/old/deeper/file", "x"));
    ASSERT_TRUE(WriteFileBytes(work + "/keep.txt", "x"));
    ASSERT_TRUE(window.Start());
    ASSERT_TRUE(window.WaitForTrace(TitleIs("Quillet")));
    ASSERT_EQ(window.Stop(kStopMs), 0);
    EXPECT_FALSE(fs::exists(work + "/old"));
    EXPECT_TRUE(fs::exists(work + "/keep.txt"));
}

TEST(ReaderWindow, ThePageViewChoiceIsKept) {
    ReaderWindow window;
    ASSERT_TRUE(window.Start({SampleBookPath()}));
    ASSERT_TRUE(window.WaitForTrace(TitleIs(SampleBookTitle() + " - Quillet")));
    ASSERT_TRUE(window.Focus());
    // View menu, then up from the top wraps to its last item, "Page View".
    ASSERT_TRUE(window.Key("alt+v"));
    ASSERT_TRUE(window.Key("Up Return"));
    window.SettledTrace();
    ASSERT_EQ(window.Stop(kStopMs), 0);
    EXPECT_NE(ReadFileBytes(window.ProfilePath()).find("PageView=1"), std::string::npos)
        << ReadFileBytes(window.ProfilePath());
    ASSERT_TRUE(window.Start({SampleBookPath()}));
    const auto trace = window.WaitForTrace(ShowsPages);
    ASSERT_TRUE(trace);
    EXPECT_EQ(trace->mode, "pages");
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

// --- Reading ---------------------------------------------------------------------------------

// Starts with the sample book and waits for its first page.
std::optional<TraceLine> StartReading(ReaderWindow& window, const std::string& book) {
    if (!window.Start({book})) return std::nullopt;
    auto trace = window.WaitForTrace(ShowsPages);
    if (!trace || !window.Focus()) return std::nullopt;
    return window.SettledTrace();
}

// Sends keys and returns the refresh they caused, once the window is quiet again.
std::optional<TraceLine> After(ReaderWindow& window, const std::string& keys) {
    const size_t from = window.LineCount();
    if (!window.Key(keys)) return std::nullopt;
    if (!window.WaitForTrace([](const TraceLine&) { return true; }, 5000, from))
        return std::nullopt;
    return window.SettledTrace();
}

// The page index the reader view reaches after `commands` (DCMD codes) for a book shown in a
// view of the window's size and mode, as quillet-cli nav reports it; -1 when it cannot tell.
int CliPageAfter(const std::string& book, const ViewArea& area, const std::string& mode,
                 const std::vector<std::string>& commands) {
    std::string command = ShellQuote(CliPath()) + " nav " + ShellQuote(book) + " --size " +
                          std::to_string(area.width) + "x" + std::to_string(area.height) +
                          " --mode " + mode;
    for (const std::string& code : commands)
        command += " --cmd " + code;
    std::string output;
    if (RunCommand(command, &output) != 0) return -1;
    const size_t last = output.rfind("cmd=");
    int page = -1;
    if (last == std::string::npos ||
        std::sscanf(output.c_str() + last, "cmd=%*s page=%d", &page) != 1)
        return -1;
    return page;
}

TEST(ReaderWindow, KeysTurnPagesAsDescribed) {
    ReaderWindow window;
    const auto start = StartReading(window, SampleBookPath());
    ASSERT_TRUE(start);
    ASSERT_GT(start->pages, 2);
    EXPECT_EQ(start->page, 0);
    const auto next = After(window, "Next");
    ASSERT_TRUE(next);
    EXPECT_GT(next->page, 0);
    const auto end = After(window, "End");
    ASSERT_TRUE(end);
    // The last screen: in scroll mode the page at its top, which the view itself says.
    const auto area = window.WaitForViewArea();
    ASSERT_TRUE(area);
    EXPECT_GT(end->page, next->page);
    EXPECT_EQ(end->page, CliPageAfter(SampleBookPath(), *area, end->mode, {"110"}));
    const auto home = After(window, "Home");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->page, 0);
    const auto space = After(window, "space");
    ASSERT_TRUE(space);
    EXPECT_GT(space->page, 0);
    const auto back = After(window, "shift+space");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->page, 0);
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(ReaderWindow, LinesAndTheWheelMoveDown) {
    ReaderWindow window;
    const auto start = StartReading(window, SampleBookPath());
    ASSERT_TRUE(start);
    // In scroll mode a line moves the strip by 1.5 lines of text; thirty of them reach the next
    // page.
    std::string keys = "Down";
    for (int i = 1; i < 30; ++i)
        keys += " Down";
    const auto down = After(window, keys);
    ASSERT_TRUE(down);
    EXPECT_GT(down->page, start->page);
    const size_t from = window.LineCount();
    const auto area = window.WaitForViewArea();
    ASSERT_TRUE(area);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(window.Click(area->x + area->width / 2, area->y + area->height / 2, 5));
    ASSERT_TRUE(window.WaitForTrace([](const TraceLine&) { return true; }, 5000, from));
    const auto wheeled = window.SettledTrace();
    ASSERT_TRUE(wheeled);
    EXPECT_GT(wheeled->page, down->page);
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(ReaderWindow, ZoomChangesThePageCount) {
    ReaderWindow window;
    const auto start = StartReading(window, SampleBookPath());
    ASSERT_TRUE(start);
    const auto larger = After(window, "KP_Add");
    ASSERT_TRUE(larger);
    EXPECT_GT(larger->pages, start->pages);
    const auto smaller = After(window, "KP_Subtract");
    ASSERT_TRUE(smaller);
    EXPECT_EQ(smaller->pages, start->pages);
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(ReaderWindow, SelectAllAndCopyPutTheTextOnTheClipboard) {
    ReaderWindow window;
    ASSERT_TRUE(StartReading(window, SampleBookPath()));
    ASSERT_TRUE(window.Key("ctrl+a"));
    ASSERT_TRUE(window.Key("ctrl+c"));
    const std::string text = window.ClipboardText();
    EXPECT_NE(text.find("Alice"), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find("rabbit"), std::string::npos);
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

// The screen's difference from quillet-cli render of its page ("0" when equal); on a difference
// both pictures are kept beside the test for a look.
std::string PixelsDifferingFromCli(ReaderWindow& window, const ViewArea& area,
                                   const std::string& book, const TraceLine& trace) {
    const std::string shot = window.Home().file("screen.png");
    const std::string differing = window.ScreenDifferenceFromCli(area, book, trace, "", shot);
    if (differing != "0") {
        // Kept for a look: the test's home folder goes with the test.
        std::filesystem::copy_file(shot, "window-screen-FAILED.png",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(window.Home().file("cli.png"), "window-cli-render.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    return differing;
}

TEST(ReaderWindow, TheScreenIsTheCliRenderOfThePage) {
    SKIP_UNLESS_PAGES_ARE_DRAWN();
    ReaderWindow window;
    const auto start = StartReading(window, SampleBookPath());
    ASSERT_TRUE(start);
    const auto area = window.WaitForViewArea();
    ASSERT_TRUE(area);
    EXPECT_EQ(PixelsDifferingFromCli(window, *area, SampleBookPath(), *start), "0")
        << "the first screen in scroll mode";
    // Page View, then a page turn: the page with its header.
    ASSERT_TRUE(window.Key("alt+v"));
    const auto pages = After(window, "Up Return");
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->mode, "pages");
    const auto turned = After(window, "Next");
    ASSERT_TRUE(turned);
    ASSERT_GT(turned->page, 0);
    EXPECT_EQ(PixelsDifferingFromCli(window, *area, SampleBookPath(), *turned), "0")
        << "a turned page in page mode";
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

// The link under the pointer as the window traces it: trace: t=MS link="..." x=X y=Y.
struct LinkHover {
    std::string link;
    int x = 0, y = 0;
};

std::optional<LinkHover> ParseLinkHover(const std::string& line) {
    const size_t at = line.find(" link=\"");
    if (line.rfind("trace: t=", 0) != 0 || at == std::string::npos) return std::nullopt;
    const size_t end = line.find("\" x=", at);
    if (end == std::string::npos) return std::nullopt;
    LinkHover hover;
    hover.link = line.substr(at + 7, end - at - 7);
    if (std::sscanf(line.c_str() + end, "\" x=%d y=%d", &hover.x, &hover.y) != 2)
        return std::nullopt;
    return hover;
}

TEST(ReaderWindow, AClickOnALinkOfTheContentsGoesToItsChapter) {
    QUILLET_REQUIRE_CORPUS();
    ReaderWindow window;
    const auto start = StartReading(window, CorpusDir() + "/mobi/calibre-alice-old.mobi");
    ASSERT_TRUE(start);
    // The book's contents page is its last one.
    const auto end = After(window, "End");
    ASSERT_TRUE(end);
    ASSERT_GT(end->page, end->pages / 2);
    const auto area = window.WaitForViewArea();
    ASSERT_TRUE(area);
    // The pointer goes down the left part of the page, where the entries of the list begin, as
    // a person looks for the hand over a link. A busy toolkit folds quick pointer moves into one,
    // so a sweep that missed the entry is repeated more slowly, as a person would.
    std::optional<LinkHover> chapter;
    for (const std::string pause : {"", " sleep 0.03", " sleep 0.1"}) {
        const size_t from = window.LineCount();
        std::string sweep = "xdotool";
        for (int y = 0; y < area->height; y += 6)
            sweep += " mousemove --sync " + std::to_string(area->x + 110) + " " +
                     std::to_string(area->y + y) + pause;
        ASSERT_EQ(window.RunOnDisplay(sweep, nullptr, 90), 0);
        for (int tries = 0; tries < 20 && !chapter; ++tries) {
            const std::vector<std::string> lines = window.Lines();
            for (size_t i = from; i < lines.size() && !chapter; ++i)
                if (auto hover = ParseLinkHover(lines[i]); hover && hover->link == "#filepos16085")
                    chapter = hover;
            if (!chapter) window.SettledTrace(100, 200);
        }
        if (chapter) break;
    }
    ASSERT_TRUE(chapter) << "the pointer never became a hand over chapter three's entry";
    const size_t before = window.LineCount();
    ASSERT_TRUE(window.Click(area->x + chapter->x, area->y + chapter->y, 1));
    ASSERT_TRUE(window.WaitForTrace([](const TraceLine&) { return true; }, 5000, before));
    const auto followed = window.SettledTrace();
    ASSERT_TRUE(followed);
    // Chapter three ("A Caucus-Race And A Long Tale") begins in the first third of the book.
    EXPECT_GT(followed->page, 0);
    EXPECT_LT(followed->page, followed->pages / 3);
    // Backspace goes back to the contents.
    const auto back = After(window, "BackSpace");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->page, end->page);
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

}  // namespace
