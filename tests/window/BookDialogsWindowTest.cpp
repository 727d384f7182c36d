// The book dialogs and the desktop registration of the reader window, driven as a person would:
// Ctrl+I and Ctrl+F, typed text, Enter and Escape, read back through the window's trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "tests/support/books/EpubWriter.h"
#include "tests/window/ReaderWindow.h"

namespace {

constexpr int kStopMs = 5000;

bool TitleNames(ReaderWindow& window, const std::string& name) {
    return window
        .WaitForTrace([&](const TraceLine& trace) { return trace.title == name + " - Quillet"; })
        .has_value();
}

// The dialog's window is on screen (so keys reach it).
bool DialogShown(ReaderWindow& window, const std::string& caption) {
    return window.RunOnDisplay("xdotool search --sync --onlyvisible --name '^" + caption + "$'") ==
           0;
}

// Prints the window's trace when the test failed, to see what the window did.
struct TraceOnFailure {
    ReaderWindow& window;
    ~TraceOnFailure() {
        if (!testing::Test::HasFailure()) return;
        for (const std::string& line : window.Lines())
            if (line.rfind("trace:", 0) == 0) std::fprintf(stderr, "  %s\n", line.c_str());
    }
};

// Starts the reader with a book, presses `keys` and waits until the dialog is on screen; the
// dialog's trace line.
std::optional<std::string> OpenDialog(ReaderWindow& window, const std::string& book,
                                      const std::string& keys, const std::string& caption) {
    const auto bookShown = [](const TraceLine& trace) {
        const std::string suffix = " - Quillet";
        return trace.title.size() > suffix.size() &&
               trace.title.compare(trace.title.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (!window.Start({book}) || !window.WaitForTrace(bookShown) || !window.Focus() ||
        !window.Key(keys))
        return std::nullopt;
    auto line = window.WaitForLine("dialog=\"" + caption + "\"");
    if (!line || !DialogShown(window, caption)) return std::nullopt;
    return line;
}

void CloseDialog(ReaderWindow& window, const std::string& caption) {
    const size_t from = window.LineCount();
    ASSERT_TRUE(window.Key("Escape"));
    EXPECT_TRUE(window.WaitForLine("dialog-closed=\"" + caption + "\"", from))
        << "the dialog did not close";
}

TEST(BookDialogsWindow, InformationShowsTheBooksTitleAndAuthor) {
    ReaderWindow window;
    const TraceOnFailure trace{window};
    const auto line = OpenDialog(window, SampleBookPath(), "ctrl+i", "Information");
    ASSERT_TRUE(line) << "no information dialog";
    EXPECT_NE(line->find("\"Title\"=\"Alice's Adventures in Wonderland\""), std::string::npos)
        << *line;
    EXPECT_NE(line->find("\"Authors\"=\"Lewis Carroll\""), std::string::npos) << *line;
    EXPECT_NE(line->find("\"ISBN\"=\"\""), std::string::npos) << *line;
    EXPECT_NE(line->find("\"Publisher\"=\"\""), std::string::npos) << *line;
    CloseDialog(window, "Information");
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

// An EPUB book whose package gives every field the dialog shows, one of them with a line break.
std::string EpubWithEveryField() {
    return MakeEpubWithMetadata(
        "<dc:title>The Complete Book</dc:title>"
        "<dc:creator opf:role=\"aut\">Ann Author</dc:creator>"
        "<dc:creator>Bob Writer</dc:creator>"
        "<dc:contributor opf:role=\"edt\">Eve Editor</dc:contributor>"
        "<dc:publisher>Quill\n Press</dc:publisher>"
        "<dc:date opf:event=\"publication\">2021-03-04</dc:date>"
        "<dc:identifier id=\"bookid\" opf:scheme=\"ISBN\">978-3-16-148410-0</dc:identifier>"
        "<dc:rights>Copyright 2021 Ann Author</dc:rights>"
        "<dc:language>en</dc:language>",
        "<p>The text of the book.</p>");
}

TEST(BookDialogsWindow, InformationOfAnEpubShowsEveryField) {
    ReaderWindow window;
    const TraceOnFailure trace{window};
    const std::string book = window.Home().file("complete.epub");
    ASSERT_TRUE(WriteFileBytes(book, EpubWithEveryField()));
    const auto line = OpenDialog(window, book, "ctrl+i", "Information");
    ASSERT_TRUE(line) << "no information dialog";
    for (const char* field :
         {"\"Title\"=\"The Complete Book\"", "\"Authors\"=\"Ann Author, Bob Writer\"",
          "\"Publisher\"=\"Quill Press\"", "\"Publication year\"=\"2021-03-04\"",
          "\"ISBN\"=\"978-3-16-148410-0\"", "\"Contributor\"=\"Eve Editor\"",
          "\"Rights\"=\"Copyright 2021 Ann Author\""})
        EXPECT_NE(line->find(field), std::string::npos) << field << " in " << *line;
    CloseDialog(window, "Information");
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(BookDialogsWindow, InformationOfADamagedBookShowsTheErrorTitleAndEmptyFields) {
    ReaderWindow window;
    const TraceOnFailure trace{window};
    const std::string damaged = window.Home().file("damaged.mobi");
    ASSERT_TRUE(WriteFileBytes(damaged, std::string("BOOKMOBI") + std::string(3000, '\x01')));
    const auto line = OpenDialog(window, damaged, "ctrl+i", "Information");
    ASSERT_TRUE(line) << "no information dialog";
    EXPECT_NE(line->find("\"Title\"=\"ERROR: "), std::string::npos) << *line;
    EXPECT_NE(line->find("\"Authors\"=\"\""), std::string::npos) << *line;
    CloseDialog(window, "Information");
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(BookDialogsWindow, TheDialogsDoNotOpenWithoutABook) {
    ReaderWindow window;
    const TraceOnFailure trace{window};
    ASSERT_TRUE(window.Start());
    ASSERT_TRUE(window.WaitForTrace([](const TraceLine& t) { return t.title == "Quillet"; }));
    ASSERT_TRUE(window.Focus());
    ASSERT_TRUE(window.Key("ctrl+i"));
    ASSERT_TRUE(window.Key("ctrl+f"));
    EXPECT_FALSE(window.WaitForLine("dialog=", 0, 1500)) << "a dialog opened without a book";
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(BookDialogsWindow, AnUnknownWordShowsNoMatchesFound) {
    ReaderWindow window;
    const TraceOnFailure trace{window};
    ASSERT_TRUE(OpenDialog(window, SampleBookPath(), "ctrl+f", "Search")) << "no search dialog";
    ASSERT_TRUE(window.Type("xylophonequark"));
    ASSERT_TRUE(window.Key("Return"));
    const auto message = window.WaitForMessage();
    ASSERT_TRUE(message) << "no message box";
    EXPECT_EQ(*message, "No matches found.");
    EXPECT_TRUE(window.WaitForLine("search button=OK text=\"xylophonequark\" result=none"));
    ASSERT_TRUE(window.Key("Return"));  // dismisses the message box; the dialog stays
    ASSERT_TRUE(DialogShown(window, "Search"));
    CloseDialog(window, "Search");
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

// The result of the search step that `keys` take ("found", "end", "wrapped", ...).
std::string StepResult(ReaderWindow& window, const std::string& keys, const std::string& button,
                       const std::string& text) {
    const size_t from = window.LineCount();
    if (!window.Key(keys)) return "<keys not sent>";
    const std::string head = "search button=" + button + " text=\"" + text + "\" result=";
    const auto line = window.WaitForLine(head, from);
    return line ? line->substr(line->find(head) + head.size()) : "<no search>";
}

TEST(BookDialogsWindow, NextVisitsEveryHitTellsTheEndAndWraps) {
    // As many hits as quillet-cli lists (they do not depend on the page size).
    std::string listed;
    ASSERT_EQ(RunCommand(ShellQuote(CliPath()) + " search " + ShellQuote(SampleBookPath()) +
                             " rabbit",
                         &listed),
              0);
    const int hits = static_cast<int>(std::count(listed.begin(), listed.end(), '\n'));
    ASSERT_GT(hits, 3);
    ReaderWindow window;
    const TraceOnFailure trace{window};
    ASSERT_TRUE(OpenDialog(window, SampleBookPath(), "ctrl+f", "Search")) << "no search dialog";
    ASSERT_TRUE(window.Type("rabbit"));
    // Enter is Next: every hit once, several of them on one page, then the end is told.
    ASSERT_EQ(StepResult(window, "Return", "OK", "rabbit"), "found");
    const auto first = window.SettledTrace();
    int found = 1;
    std::string result;
    while ((result = StepResult(window, "Return", "OK", "rabbit")) == "found" && found <= hits)
        ++found;
    EXPECT_EQ(result, "end");
    EXPECT_EQ(found, hits);
    EXPECT_TRUE(window.WaitForLine(
        "message=\"Reached the end of the book; Next continues from the beginning.\""));
    // The next press wraps to the first hit.
    EXPECT_EQ(StepResult(window, "Return", "OK", "rabbit"), "wrapped");
    const auto wrapped = window.SettledTrace();
    ASSERT_TRUE(first && wrapped);
    EXPECT_EQ(wrapped->page, first->page);
    // Shift+Enter is Previous: before the first hit is the start of the book, then the last hit.
    EXPECT_EQ(StepResult(window, "shift+Return", "Previous", "rabbit"), "end");
    EXPECT_EQ(StepResult(window, "shift+Return", "Previous", "rabbit"), "wrapped");
    // Escape closes the dialog; F3 and Shift+F3 go on with it closed.
    CloseDialog(window, "Search");
    EXPECT_EQ(StepResult(window, "F3", "Next", "rabbit"), "end");
    EXPECT_EQ(StepResult(window, "F3", "Next", "rabbit"), "wrapped");
    EXPECT_EQ(StepResult(window, "F3", "Next", "rabbit"), "found");
    EXPECT_EQ(StepResult(window, "shift+F3", "Previous", "rabbit"), "found");
    EXPECT_FALSE(DialogShown(window, "Search"));
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(BookDialogsWindow, NextFindsAWordAndPreviousGoesBack) {
    ReaderWindow window;
    const TraceOnFailure trace{window};
    ASSERT_TRUE(OpenDialog(window, SampleBookPath(), "ctrl+f", "Search")) << "no search dialog";
    ASSERT_TRUE(window.Type("rabbit"));
    // Enter: the first search of a new text, from the page shown.
    size_t from = window.LineCount();
    ASSERT_TRUE(window.Key("Return"));
    ASSERT_TRUE(window.WaitForLine("search button=OK text=\"rabbit\" result=found", from));
    const auto first = window.SettledTrace();
    // Next: on to the next hit (on the same page or later).
    from = window.LineCount();
    ASSERT_TRUE(window.Key("alt+n"));
    ASSERT_TRUE(window.WaitForLine("search button=Next text=\"rabbit\" result=found", from));
    const auto later = window.SettledTrace();
    // Previous: back to the first one.
    from = window.LineCount();
    ASSERT_TRUE(window.Key("alt+p"));
    ASSERT_TRUE(window.WaitForLine("search button=Previous text=\"rabbit\" result=found", from));
    const auto back = window.SettledTrace();
    ASSERT_TRUE(first && later && back);
    // The page numbers come from the view once the window lays out its pages.
    if (later->pages > 0) {
        EXPECT_GE(later->page, first->page);
        EXPECT_EQ(back->page, first->page);
    }
    CloseDialog(window, "Search");
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(BookDialogsWindow, EndingTheProgramWhileADialogIsOpen) {
    ReaderWindow window;
    const TraceOnFailure trace{window};
    ASSERT_TRUE(OpenDialog(window, SampleBookPath(), "ctrl+i", "Information"));
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(BookDialogsWindow, TheStatusBarShowsThePagesAndHostsTheLink) {
    ReaderWindow window;
    const TraceOnFailure trace{window};
    ASSERT_TRUE(window.Start({SampleBookPath()}));
    ASSERT_TRUE(TitleNames(window, SampleBookTitle()));
    // The link leads to the README (the source tree's, seen from the build folder).
    const auto link = window.WaitForLine("status pane=310 control=link text=\"file:///");
    ASSERT_TRUE(link);
    EXPECT_NE(link->find("/README.md\""), std::string::npos) << *link;
    const auto settled = window.SettledTrace();
    ASSERT_TRUE(settled);
    EXPECT_EQ(settled->status,
              "Pages " + std::to_string(settled->page + 1) + "/" + std::to_string(settled->pages));
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(BookDialogsWindow, AStartRegistersNothingAndRegisterDesktopDoes) {
    ReaderWindow window;
    const TraceOnFailure trace{window};
    // The system's own applications stay out of the test: its data folders are empty.
    const std::string systemData = window.Home().file("system-data");
    const std::string systemConfig = window.Home().file("system-config");
    ASSERT_TRUE(window.Start({SampleBookPath()},
                             {"XDG_DATA_DIRS=" + systemData, "XDG_CONFIG_DIRS=" + systemConfig}));
    ASSERT_TRUE(TitleNames(window, SampleBookTitle()));
    EXPECT_EQ(window.Stop(kStopMs), 0);
    EXPECT_FALSE(std::filesystem::exists(window.DataFolder() + "/applications"));
    EXPECT_FALSE(std::filesystem::exists(window.DataFolder() + "/mime"));
    EXPECT_FALSE(std::filesystem::exists(window.ConfigFolder() + "/mimeapps.list"));

    // Asked for, a reader of the build folder registers (no display needed).
    const std::string environment =
        "env -u DISPLAY -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION HOME=" +
        ShellQuote(window.Home().path()) + " XDG_CONFIG_HOME=" + ShellQuote(window.ConfigFolder()) +
        " XDG_DATA_HOME=" + ShellQuote(window.DataFolder()) +
        " XDG_DATA_DIRS=" + ShellQuote(systemData) + " XDG_CONFIG_DIRS=" + ShellQuote(systemConfig);
    std::string output;
    ASSERT_EQ(
        RunCommand(environment + " " + ShellQuote(ReaderPath()) + " --register-desktop", &output),
        0)
        << output;
    EXPECT_TRUE(std::filesystem::exists(window.DataFolder() + "/applications/quillet.desktop"));
    EXPECT_TRUE(std::filesystem::exists(window.DataFolder() + "/mime/packages/quillet.xml"));
    std::string answer;
    ASSERT_EQ(
        RunCommand(environment + " xdg-mime query default application/x-mobipocket-ebook", &answer),
        0);
    EXPECT_EQ(answer, "quillet.desktop\n");
}

}  // namespace
