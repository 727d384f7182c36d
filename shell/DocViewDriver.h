#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/dom/ldomPosition.h"
#include "engine/dom/ldomXRange.h"
#include "engine/view/KsDocView.h"
#include "engine/view/KsPageImage.h"
#include "shell/ContentsList.h"

// What the window keeps of a mouse selection between events: where the button went down and the
// range selected so far. Positions of a document that is gone read as null.
struct MouseSelection {
    ldomPosition anchor;
    ldomXRange range;
    void Reset() { *this = MouseSelection{}; }
};

// The calls of the window into the engine's reader view, in one place. The window never draws,
// lays out or numbers pages itself: every answer comes from KsDocView.
class DocViewDriver {
public:
    // Scroll bar values of the view: positions 0..maximum, a thumb of pageSize.
    struct ScrollState {
        int position = 0;
        int maximum = 0;
        int pageSize = 1;
    };

    // The image of the current screen: rows of 0xTTRRGGBB pixels, `pixels` the top row and row
    // y `y * stride` pixels from it (the colour buffer keeps its rows bottom first: a negative
    // stride). It holds the view's image (or a copy of a grey one): the pixels stay while it
    // lives.
    struct ScreenImage {
        KsPageImageRef image;
        std::vector<uint32_t> copy;
        const uint32_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        std::ptrdiff_t stride = 0;
        bool empty() const { return pixels == nullptr; }
    };

    // `selection` is the window's mouse selection; null for calls that do not select.
    explicit DocViewDriver(KsDocView& view, MouseSelection* selection = nullptr)
        : view_(view), selection_(selection) {}

    // The view holds a document: a book, or the error document of one that cannot be read.
    bool HasDocument() const;
    // Whether the document is laid out into at least one page.
    bool HasPages();

    // Sets the view size in pixels (before the first layout, so a book is laid out once).
    void Resize(int width, int height);
    // Lays the document out now when its layout is stale (otherwise the next query would).
    void LayOut();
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
    // The pages the screen shows (see ScreenPages).
    ScreenPages ShownPages();
    bool PageMode() const;
    // Switches between scroll and page mode when the view is not in the wanted one.
    void SetPageMode(bool pages);

    // The current screen as the view draws it; empty when the view draws nothing.
    ScreenImage CurrentScreen();

    // Selection by window points. A press over a margin gives no anchor: the drag then starts
    // at the first text it reaches. A point outside the text keeps the previous end.
    void BeginSelection(int x, int y);
    void ExtendSelection(int x, int y);
    // The whole document.
    void SelectAll();
    // The selected text with line feeds between blocks, UTF-8; "" when nothing is selected.
    std::string SelectedText();
    // The link under a window point ("" when none).
    std::string LinkAt(int x, int y);
    // Follows a link, the place left joining the history; true when the view moved.
    bool GoLink(const std::string& link);
    // Goes to entry `index` of the table of contents (the order of ContentsItemsOf), the place
    // left joining the history as when a link is followed; false for an entry without a place.
    bool GoToContentsEntry(int index);

private:
    ldomPosition PositionAt(int x, int y);

    KsDocView& view_;
    MouseSelection* selection_;
};
