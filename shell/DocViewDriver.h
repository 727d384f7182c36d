#pragma once

#include <cstdint>
#include <string>

#include "engine/core/KsRefCounter.h"
#include "engine/view/KsDocView.h"

// The calls of the window into the engine's reader view, in one place. The window never draws,
// lays out or numbers pages itself: every answer comes from KsDocView.
//
// FIXME: the reader view cannot yet lay out, navigate or draw pages (Resize, Render, doCommand,
// getScreenImage, pointToPosition, selection and links come with the view's next stage). Until
// then the calls below that need them answer honestly that they cannot: DrawsPages() is false,
// there is no screen image, and commands change nothing.
class DocViewDriver {
public:
    // Scroll bar values of the view: positions 0..maximum, a thumb of pageSize.
    struct ScrollState {
        int position = 0;
        int maximum = 0;
        int pageSize = 1;
    };

    // The page image of the current screen: rows of 0xTTRRGGBB pixels.
    struct ScreenImage {
        const uint32_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        int stride = 0;  // pixels per row
    };

    explicit DocViewDriver(KsDocView& view) : view_(view) {}

    // The view holds a document: a book, or the error document of one that cannot be read.
    bool HasDocument() const;
    // Whether the view can lay the document out into pages and draw them.
    bool DrawsPages() const;

    // Sets the view size in pixels (before the first layout, so a book is laid out once).
    void Resize(int width, int height);
    // doCommand(code, param); the view's answer (1, or whether something moved).
    int DoCommand(int code, int param);
    void StepFontSize(int direction);
    void HistoryBack();
    void StepLink(int direction);
    void FollowActiveLink();

    ScrollState RefreshScrollState();
    // The document y of a scroll bar value.
    int ScrollValueToY(int value);
    int CurrentY();
    int PageIndex();
    int PageCount();
    bool PageMode() const;

    // Null pixels when the view draws nothing.
    ScreenImage CurrentScreen();

    // Selection by window points; a point outside the text keeps the previous end.
    void BeginSelection(int x, int y);
    void ExtendSelection(int x, int y);
    void SelectAll();
    void ClearSelection();
    // The selected text with line feeds between blocks, UTF-8; "" when nothing is selected.
    std::string SelectedText();
    // The link under a window point ("" when none).
    std::string LinkAt(int x, int y);
    // Follows a link; true when the view moved.
    bool GoLink(const std::string& link);

private:
    KsDocView& view_;
};
