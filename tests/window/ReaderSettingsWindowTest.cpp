// The reader's own settings in the window: the Settings dialog (Tools menu) driven by keys,
// the page colours on screen, margins and line spacing that change the pages but keep the
// reader's place, and the profile that keeps them (with the font size and the view mode) for
// the next start, even when a value in it is damaged.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/window/ReaderWindow.h"

namespace {

constexpr int kStopMs = 5000;
// A book takes a while to lay out under a busy test machine.
constexpr int kLoadMs = 30000;

// Prints the window's trace when the test failed, to see what the window did.
struct TraceOnFailure {
    ReaderWindow& window;
    ~TraceOnFailure() {
        if (!testing::Test::HasFailure()) return;
        for (const std::string& line : window.Lines())
            if (line.rfind("trace:", 0) == 0 || line.rfind("quillet:", 0) == 0)
                std::fprintf(stderr, "  %s\n", line.c_str());
    }
};

// The profile as a test writes it before the reader starts.
bool WriteProfile(const ReaderWindow& window, const std::string& text) {
    std::error_code error;
    std::filesystem::create_directories(window.ReaderConfigFolder(), error);
    return WriteFileBytes(window.ProfilePath(), text);
}

// Opens the Settings dialog from the Tools menu, sends `keys` to it (Enter among them applies
// and closes it) and returns the settings line the window traced, once it is quiet again.
std::optional<std::string> ChangeSettings(ReaderWindow& window, const std::string& keys) {
    const size_t from = window.LineCount();
    if (!window.Focus() || !window.Key("alt+t") || !window.Key("Return")) return std::nullopt;
    if (!window.WaitForLine("dialog=\"Settings\"", from)) return std::nullopt;
    // Keys go to the dialog once it has the focus (there is no window manager to give it).
    std::string id;
    if (window.RunOnDisplay("xdotool search --sync --onlyvisible --name '^Settings$'", &id) != 0)
        return std::nullopt;
    id = id.substr(0, id.find('\n'));
    if (window.RunOnDisplay("xdotool windowfocus --sync " + id) != 0) return std::nullopt;
    if (!window.Key(keys)) return std::nullopt;
    auto line = window.WaitForLine(" settings ", from);
    if (!line || !window.WaitForLine("dialog-closed=\"Settings\"", from)) return std::nullopt;
    window.SettledTrace();
    return line;
}

// The mean brightness of a screenshot, 0 (black) to 1 (white), as ImageMagick measures it.
double MeanBrightness(const std::string& png) {
    std::string output;
    if (RunCommand("convert " + ShellQuote(png) + " -colorspace Gray -format '%[fx:mean]' info:",
                   &output) != 0)
        return -1;
    return std::atof(output.c_str());
}

// The colour of a pixel of a screenshot as "RRGGBB".
std::string PixelAt(const std::string& png, int x, int y) {
    std::string output;
    const std::string at = std::to_string(x) + "," + std::to_string(y);
    if (RunCommand("convert " + ShellQuote(png) + " -format '%[hex:p{" + at + "}]' info:",
                   &output) != 0)
        return "";
    return output.substr(0, 6);
}

TEST(ReaderSettingsWindow, NightSepiaAndDayColourTheScreen) {
    ReaderWindow window;
    const TraceOnFailure trace{window};
    ASSERT_TRUE(WriteProfile(window, "[Settings]\nPageView=1\n"));
    ASSERT_TRUE(window.StartReading(SampleBookPath(), kLoadMs));
    const auto page = window.AfterKeys("Next");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->mode, "pages");
    ASSERT_GT(page->page, 0);
    const auto area = window.WaitForViewArea();
    ASSERT_TRUE(area);
    struct Case {
        const char* keys;
        const char* traced;
        const char* cliSettings;
        bool dark;
        const char* ground;  // the page's colour in the screenshot's corner
    };
    const Case cases[] = {
        {"alt+n Return",
         "font.color.default=0x00181818 background.color.default=0x00D8D8D8 "
         "tarnkit.display.inverse=1",
         "--set font.color.default=0x181818 --set background.color.default=0xD8D8D8 "
         "--set tarnkit.display.inverse=1",
         true, "181818"},
        {"alt+s Return",
         "font.color.default=0x005B4636 background.color.default=0x00F4ECD8 "
         "tarnkit.display.inverse=0",
         "--set font.color.default=0x5B4636 --set background.color.default=0xF4ECD8", false,
         "F4ECD8"},
        {"alt+d Return",
         "font.color.default=0x00000000 background.color.default=0x00FFFFFF "
         "tarnkit.display.inverse=0",
         "--set font.color.default=0x000000", false, "FFFFFF"},
    };
    for (const Case& c : cases) {
        const auto line = ChangeSettings(window, c.keys);
        ASSERT_TRUE(line) << c.keys;
        EXPECT_NE(line->find(c.traced), std::string::npos) << *line;
        const auto now = window.SettledTrace();
        ASSERT_TRUE(now);
        EXPECT_EQ(now->page, page->page) << "colours move no text";
        EXPECT_EQ(now->pages, page->pages);
        const std::string shot = window.Home().file(std::string("screen-") + c.ground + ".png");
        EXPECT_EQ(
            window.ScreenDifferenceFromCli(*area, SampleBookPath(), *now, c.cliSettings, shot), "0")
            << c.keys;
        const double brightness = MeanBrightness(shot);
        if (c.dark)
            EXPECT_LT(brightness, 0.3) << c.keys;
        else
            EXPECT_GT(brightness, 0.7) << c.keys;
        EXPECT_EQ(PixelAt(shot, 2, area->height - 3), c.ground) << c.keys;
    }
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

// The text of every page as quillet-cli lays the book out for the window's view: page index to
// text, words of lines broken by a hyphen joined again.
std::vector<std::string> CliPageTexts(const std::string& book, const ViewArea& area,
                                      const std::string& settings) {
    std::string output;
    if (RunCommand(ShellQuote(CliPath()) + " pages " + ShellQuote(book) + " --size " +
                       std::to_string(area.width) + "x" + std::to_string(area.height) +
                       " --mode pages --text " + settings,
                   &output) != 0)
        return {};
    std::vector<std::string> pages;
    std::istringstream lines(output);
    std::string line;
    bool inPages = false;
    while (std::getline(lines, line)) {
        if (line.rfind("== page ", 0) == 0) {
            pages.emplace_back();
            inPages = true;
            continue;
        }
        if (!inPages) continue;
        std::string& text = pages.back();
        if (!text.empty() && text.back() == '-')
            text.pop_back();
        else if (!text.empty())
            text += ' ';
        text += line;
    }
    return pages;
}

// The first three words of a page's text.
std::string FirstWords(const std::string& text) {
    std::istringstream words(text);
    std::string word, phrase;
    for (int i = 0; i < 3 && words >> word; ++i)
        phrase += (i ? " " : "") + word;
    return phrase;
}

// Whether `phrase` starts on page `index` (it may run on to the next page).
bool StartsOnPage(const std::vector<std::string>& pages, int index, const std::string& phrase) {
    if (index < 0 || index >= static_cast<int>(pages.size()) || phrase.empty()) return false;
    const std::string here = pages[index];
    const std::string joined =
        index + 1 < static_cast<int>(pages.size()) ? here + " " + pages[index + 1] : here;
    const size_t at = joined.find(phrase);
    return at != std::string::npos && at < here.size();
}

TEST(ReaderSettingsWindow, MarginsAndLineSpacingChangeThePagesAndKeepTheFirstWord) {
    QUILLET_REQUIRE_CORPUS();
    const std::string book = CorpusDir() + "/mobi/calibre-alice-old.mobi";
    ReaderWindow window;
    const TraceOnFailure trace{window};
    ASSERT_TRUE(WriteProfile(window, "[Settings]\nPageView=1\n"));
    ASSERT_TRUE(window.StartReading(book, kLoadMs));
    const auto area = window.WaitForViewArea();
    ASSERT_TRUE(area);
    const auto reading = window.AfterKeys("Next Next Next Next Next Next Next Next Next Next");
    ASSERT_TRUE(reading);
    ASSERT_EQ(reading->mode, "pages");
    const std::vector<std::string> before = CliPageTexts(book, *area, "");
    ASSERT_EQ(static_cast<int>(before.size()), reading->pages);
    const std::string first = FirstWords(before[reading->page]);
    ASSERT_FALSE(first.empty());

    // Wider side margins: more pages, the same words on screen.
    const auto margins = ChangeSettings(window, "alt+e 6 0 Tab 6 0 Return");
    ASSERT_TRUE(margins);
    EXPECT_NE(margins->find("tarnkit.page.margin.left=60 tarnkit.page.margin.right=60"),
              std::string::npos)
        << *margins;
    const auto narrow = window.SettledTrace();
    ASSERT_TRUE(narrow);
    EXPECT_GT(narrow->pages, reading->pages);
    const std::string wide = "--set tarnkit.page.margin.left=60 --set tarnkit.page.margin.right=60";
    const std::vector<std::string> narrowPages = CliPageTexts(book, *area, wide);
    ASSERT_EQ(static_cast<int>(narrowPages.size()), narrow->pages);
    EXPECT_TRUE(StartsOnPage(narrowPages, narrow->page, first))
        << "\"" << first << "\" is not on page " << narrow->page;

    // Line spacing 150%: more pages again, the same words on screen.
    const auto spacing = ChangeSettings(window, "alt+l 1 5 0 Return");
    ASSERT_TRUE(spacing);
    EXPECT_NE(spacing->find("tarnkit.interline.space=150"), std::string::npos) << *spacing;
    const auto spaced = window.SettledTrace();
    ASSERT_TRUE(spaced);
    EXPECT_GT(spaced->pages, narrow->pages);
    const std::vector<std::string> spacedPages =
        CliPageTexts(book, *area, wide + " --set tarnkit.interline.space=150");
    ASSERT_EQ(static_cast<int>(spacedPages.size()), spaced->pages);
    EXPECT_TRUE(StartsOnPage(spacedPages, spaced->page, first))
        << "\"" << first << "\" is not on page " << spaced->page;
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(ReaderSettingsWindow, FontSizeViewModeAndSettingsSurviveARestart) {
    ReaderWindow window;
    const TraceOnFailure trace{window};
    const auto start = window.StartReading(SampleBookPath(), kLoadMs);
    ASSERT_TRUE(start);
    ASSERT_EQ(start->mode, "scroll");
    // Page View (the last item of the View menu), a larger font, night colours.
    ASSERT_TRUE(window.Key("alt+v"));
    const auto paged = window.AfterKeys("Up Return");
    ASSERT_TRUE(paged);
    ASSERT_EQ(paged->mode, "pages");
    const auto larger = window.AfterKeys("KP_Add");
    ASSERT_TRUE(larger);
    ASSERT_GT(larger->pages, paged->pages);
    const auto night = ChangeSettings(window, "alt+n alt+t 2 0 Return");
    ASSERT_TRUE(night);
    ASSERT_NE(night->find("tarnkit.display.inverse=1"), std::string::npos) << *night;
    const auto before = window.SettledTrace();
    ASSERT_TRUE(before);
    ASSERT_EQ(window.Stop(kStopMs), 0);
    const std::string profile = ReadFileBytes(window.ProfilePath());
    EXPECT_NE(profile.find("PageView=1"), std::string::npos) << profile;
    EXPECT_NE(profile.find("tarnkit.font.size=29"), std::string::npos) << profile;
    EXPECT_NE(profile.find("tarnkit.display.inverse=1"), std::string::npos) << profile;
    EXPECT_NE(profile.find("tarnkit.page.margin.top=20"), std::string::npos) << profile;

    const auto again = window.StartReading(SampleBookPath(), kLoadMs);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->mode, "pages");
    EXPECT_EQ(again->pages, before->pages);
    const auto settings = window.WaitForLine(" settings ");
    ASSERT_TRUE(settings);
    EXPECT_NE(settings->find("tarnkit.font.size=29"), std::string::npos) << *settings;
    EXPECT_NE(settings->find("tarnkit.display.inverse=1"), std::string::npos) << *settings;
    // A page of text (the first is the cover picture) is a night page.
    ASSERT_TRUE(window.AfterKeys("Next"));
    const auto area = window.WaitForViewArea();
    ASSERT_TRUE(area);
    const std::string shot = window.Home().file("restarted.png");
    ASSERT_TRUE(window.Screenshot(*area, shot));
    EXPECT_LT(MeanBrightness(shot), 0.3);
    EXPECT_EQ(PixelAt(shot, 2, area->height - 3), "181818");
    EXPECT_EQ(window.Stop(kStopMs), 0);
}

TEST(ReaderSettingsWindow, ADamagedProfileValueStillStarts) {
    ReaderWindow window;
    const TraceOnFailure trace{window};
    ASSERT_TRUE(WriteProfile(window,
                             "[Settings]\n"
                             "tarnkit.interline.space=99999999999999\n"
                             "tarnkit.page.margin.left=-40\n"
                             "tarnkit.font.size=1000\n"
                             "font.face.default=No Such Face\n"
                             "font.color.default=0x\n"
                             "tarnkit.display.inverse=\xff\xfe\n"
                             "tarnkit.page.margin.top=20\n"));
    const auto start = window.StartReading(SampleBookPath(), kLoadMs);
    ASSERT_TRUE(start);
    EXPECT_GT(start->pages, 1);
    EXPECT_TRUE(window.WaitForLine("profile value Settings/tarnkit.interline.space="));
    const auto settings = window.WaitForLine(" settings ");
    ASSERT_TRUE(settings);
    // The view's own values, except the one good value.
    EXPECT_NE(settings->find("tarnkit.interline.space=100 "), std::string::npos) << *settings;
    EXPECT_NE(settings->find("tarnkit.page.margin.left=12 "), std::string::npos) << *settings;
    EXPECT_NE(settings->find("tarnkit.font.size=24 "), std::string::npos) << *settings;
    EXPECT_NE(settings->find("tarnkit.display.inverse=0 "), std::string::npos) << *settings;
    EXPECT_NE(settings->find("tarnkit.page.margin.top=20 "), std::string::npos) << *settings;
    ASSERT_TRUE(window.AfterKeys("Next"));
    ASSERT_EQ(window.Stop(kStopMs), 0);
    // Written back sound.
    const std::string profile = ReadFileBytes(window.ProfilePath());
    EXPECT_NE(profile.find("tarnkit.interline.space=100\n"), std::string::npos) << profile;
    EXPECT_EQ(profile.find("No Such Face"), std::string::npos) << profile;
}

}  // namespace
