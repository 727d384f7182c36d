/*
 * Writes timestamped trace lines to standard error, but only when QUILLET_TRACE is exactly "1". A
 * single instance, made on the first call to Get, holds that switch and the start time. Each
 * public method checks the switch and builds one line with its texts quoted. Print then prefixes
 * the milliseconds since the start and flushes. FormatRefreshTrace and QuoteTraceText are free
 * functions, so these formats can be built without the instance.
 */
#include "shell/ShellTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/streams/DeadlineTimer.h"

ShellTrace& ShellTrace::Get() {
    // A function-local static is made on the first call, so the environment is read and the clock
    // starts then; a later change to QUILLET_TRACE is not seen.
    static ShellTrace trace;
    return trace;
}

ShellTrace::ShellTrace() : startMs_(DeadlineTimer::NowMs()) {
    const char* value = std::getenv("QUILLET_TRACE");
    // Only the exact value "1" turns tracing on; "true", "01" or an empty value leave it off.
    enabled_ = value && std::strcmp(value, "1") == 0;
}

int64_t ShellTrace::ElapsedMs() const {
    return DeadlineTimer::NowMs() - startMs_;
}

void ShellTrace::Print(const std::string& line) const {
    if (!enabled_) return;
    // Flushing after each line puts it on standard error at once instead of leaving it in a
    // buffer.
    std::fprintf(stderr, "trace: t=%lld %s\n", static_cast<long long>(ElapsedMs()), line.c_str());
    std::fflush(stderr);
}

void ShellTrace::Refresh(const std::string& title, const std::string& status, int page, int pages,
                         bool pageMode) const {
    // Checking here skips building the line when tracing is off; Print checks once more.
    if (enabled_) Print(FormatRefreshTrace(title, status, page, pages, pageMode));
}

void ShellTrace::ViewArea(int x, int y, int width, int height) const {
    if (!enabled_) return;
    // Longer output would be cut by snprintf; 96 bytes hold the fixed words plus four ints of at
    // most 11 characters each.
    char text[96];
    std::snprintf(text, sizeof text, "view x=%d y=%d width=%d height=%d", x, y, width, height);
    Print(text);
}

void ShellTrace::Painted(int64_t drawMs, int64_t turnMs) const {
    if (enabled_) Print("paint ms=" + std::to_string(drawMs) + " turn=" + std::to_string(turnMs));
}

void ShellTrace::Link(const std::string& link, int x, int y) const {
    if (!enabled_) return;
    char point[48];
    // The point follows the quoted link, for example link="a" x=3 y=4.
    std::snprintf(point, sizeof point, " x=%d y=%d", x, y);
    Print("link=" + QuoteTraceText(link) + point);
}

void ShellTrace::Message(const std::string& text) const {
    if (enabled_) Print("message=" + QuoteTraceText(text));
}

void ShellTrace::FullScreen(bool on) const {
    if (enabled_) Print(std::string("full-screen=") + (on ? "1" : "0"));
}

void ShellTrace::DialogOpened(const std::string& caption,
                              const std::vector<LabelledText>& fields) const {
    if (!enabled_) return;
    std::string line = "dialog=" + QuoteTraceText(caption);
    // Each field adds a space and both sides quoted, for example dialog="Info" "Title"="Moby".
    for (const LabelledText& field : fields)
        line += " " + QuoteTraceText(field.label) + "=" + QuoteTraceText(field.text);
    Print(line);
}

void ShellTrace::DialogClosed(const std::string& caption) const {
    if (enabled_) Print("dialog-closed=" + QuoteTraceText(caption));
}

void ShellTrace::PaneControl(int paneId, const std::string& kind, const std::string& text) const {
    if (enabled_)
        Print("status pane=" + std::to_string(paneId) + " control=" + kind +
              " text=" + QuoteTraceText(text));
}

void ShellTrace::SearchRun(const std::string& button, const std::string& text,
                           const std::string& result) const {
    if (enabled_)
        Print("search button=" + button + " text=" + QuoteTraceText(text) + " result=" + result);
}

void ShellTrace::Bookmarks(int count) const {
    if (enabled_) Print("bookmarks=" + std::to_string(count));
}

void ShellTrace::ContentsShown(bool shown, int entries) const {
    if (enabled_)
        Print(std::string("contents shown=") + (shown ? "1" : "0") +
              " entries=" + std::to_string(entries));
}

void ShellTrace::ContentsSelected(int index, int page, const std::string& title) const {
    if (enabled_)
        Print("contents selected=" + std::to_string(index) + " page=" + std::to_string(page) +
              " title=" + QuoteTraceText(title));
}

void ShellTrace::SearchResults(int count, bool capped) const {
    if (enabled_)
        Print("search-results count=" + std::to_string(count) + (capped ? " capped=1" : ""));
}

void ShellTrace::SearchRow(int index, int x, int y, int width, int height) const {
    if (!enabled_) return;
    char text[128];
    std::snprintf(text, sizeof text, "search row=%d x=%d y=%d width=%d height=%d", index, x, y,
                  width, height);
    Print(text);
}

void ShellTrace::ContentsLine(int index, int x, int y, int width, int height) const {
    if (!enabled_) return;
    char text[128];
    std::snprintf(text, sizeof text, "contents line=%d x=%d y=%d width=%d height=%d", index, x, y,
                  width, height);
    Print(text);
}

void ShellTrace::Settings(const std::string& description) const {
    if (enabled_) Print("settings " + description);
}

std::string FormatRefreshTrace(const std::string& title, const std::string& status, int page,
                               int pages, bool pageMode) {
    char numbers[96];
    // The page is printed as given, for example " page=0 pages=12 mode=pages", and mode is
    // "scroll" when pageMode is false.
    std::snprintf(numbers, sizeof numbers, " page=%d pages=%d mode=%s", page, pages,
                  pageMode ? "pages" : "scroll");
    return "title=" + QuoteTraceText(title) + " status=" + QuoteTraceText(status) + numbers;
}

std::string QuoteTraceText(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A quote or backslash gets a backslash in front, so the closing quote cannot be mistaken
        // and a reader can undo the escaping.
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}
