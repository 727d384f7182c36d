#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/BookInformation.h"

// The window's trace for tests and start-up timing, switched on by QUILLET_TRACE=1 in the
// environment. It prints state to standard error and changes no behaviour.
class ShellTrace {
public:
    // Reads the environment once; the clock starts here.
    static ShellTrace& Get();

    bool Enabled() const { return enabled_; }
    int64_t ElapsedMs() const;

    // After each refresh of the view:
    // trace: t=MS title="..." status="..." page=INDEX pages=COUNT mode=pages|scroll
    void Refresh(const std::string& title, const std::string& status, int page, int pages,
                 bool pageMode) const;
    // Where the view's client area is inside the frame, after it changes size:
    // trace: t=MS view x=X y=Y width=W height=H
    void ViewArea(int x, int y, int width, int height) const;
    // After the view was painted, with the milliseconds the paint took (the page image drawn
    // when the view had none of the screen, and copied to the window) and, when a command
    // (key, wheel, menu, scroll bar) came since the last paint, the milliseconds from the start
    // of its handling to the end of this paint (-1 otherwise):
    // trace: t=MS paint ms=DRAW_MS turn=TURN_MS
    void Painted(int64_t drawMs, int64_t turnMs) const;
    // When the link under the pointer changes ("" when it leaves a link), with the pointer in
    // view coordinates: trace: t=MS link="..." x=X y=Y
    void Link(const std::string& link, int x, int y) const;
    // When a message box is shown (it is modal; a test dismisses it):
    // trace: t=MS message="..."
    void Message(const std::string& text) const;
    // When the window enters or leaves full screen: trace: t=MS full-screen=1|0
    void FullScreen(bool on) const;
    // When a dialog opens, with its fields, and when it is closed:
    // trace: t=MS dialog="CAPTION" "LABEL"="TEXT" ...
    // trace: t=MS dialog-closed="CAPTION"
    void DialogOpened(const std::string& caption, const std::vector<LabelledText>& fields) const;
    void DialogClosed(const std::string& caption) const;
    // When a control is hosted in a status bar pane:
    // trace: t=MS status pane=ID control=KIND text="..."
    void PaneControl(int paneId, const std::string& kind, const std::string& text) const;
    // After each search of the search dialog (RESULT: found, none or not-run):
    // trace: t=MS search button=NAME text="..." result=RESULT
    void SearchRun(const std::string& button, const std::string& text,
                   const std::string& result) const;
    // When the Bookmarks menu's list is filled: trace: t=MS bookmarks=COUNT
    void Bookmarks(int count) const;
    // When the contents panel is shown, hidden or filled, with its count of entries:
    // trace: t=MS contents shown=0|1 entries=COUNT
    void ContentsShown(bool shown, int entries) const;
    // When the panel marks another entry (-1: none) for the page read, with the entry's page:
    // trace: t=MS contents selected=INDEX page=PAGE title="..."
    void ContentsSelected(int index, int page, const std::string& title) const;
    // The lines of the panel in sight, each time they moved, in screen pixels:
    // trace: t=MS contents line=INDEX x=X y=Y width=W height=H
    void ContentsLine(int index, int x, int y, int width, int height) const;
    // The side panel's search results: their count, and a row in sight with its rectangle.
    void SearchResults(int count, bool capped) const;
    void SearchRow(int index, int x, int y, int width, int height) const;
    // When the reader's settings were applied (at start from the profile, and from the Settings
    // dialog), with every reader setting the view now has:
    // trace: t=MS settings KEY=VALUE KEY=VALUE ... (see DescribeReaderSettings)
    void Settings(const std::string& description) const;

private:
    ShellTrace();
    void Print(const std::string& line) const;

    bool enabled_;
    int64_t startMs_;
};

// The trace line of one refresh, without the leading "trace: t=MS ".
std::string FormatRefreshTrace(const std::string& title, const std::string& status, int page,
                               int pages, bool pageMode);
// A text in double quotes with '"', '\\' and control characters escaped (\", \\, \n, \xNN).
std::string QuoteTraceText(const std::string& text);
