#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/ContentsList.h"

class FrameWindow;
struct ContentsTreeImpl;

// A rectangle on the screen, in pixels.
struct ContentsLineRect {
    int index = -1;
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ContentsLineRect&) const = default;
};

// A panel at the left of the frame's pages with a sash between it and the pages, in two tabs:
// "Contents", a table of contents as a tree, and "Search results", a list of hits (page and
// text) whose rows are asked for only as they come into sight, so that a list of a hundred
// thousand hits costs no more than a screenful. Hidden until shown. The shell's contents panel
// derives from it.
class ContentsTree {
public:
    ContentsTree();
    virtual ~ContentsTree();
    ContentsTree(const ContentsTree&) = delete;
    ContentsTree& operator=(const ContentsTree&) = delete;

    // Puts the (hidden) panel at the left of the frame's client window, which must exist (the
    // view is created first). False when the toolkit could not make it.
    bool Create(FrameWindow& frame);
    bool IsAlive() const;

    void Show(bool shown);
    bool IsShown() const;
    // The panel's width in pixels: as the sash left it, kept while hidden and after the window
    // is gone. A width set while hidden is used when it is shown.
    int Width() const;
    void SetWidth(int width);
    // Replaces the lines (in reading order, each below the nearest earlier line of a smaller
    // level), all unfolded; lines of entries without a place are greyed. Without items the one
    // line `emptyText` (when not empty) is shown, which chooses nothing.
    void SetItems(const std::vector<ContentsItem>& items, const std::string& emptyText);
    // Marks line `index` (-1: none) and brings it into sight, without OnChosen.
    void Select(int index);
    // The lines in sight and their text rectangles on the screen, top to bottom.
    std::vector<ContentsLineRect> VisibleLines() const;

    // The tabs, in order.
    enum class Tab : int { Contents = 0, SearchResults = 1 };
    void ShowTab(Tab tab);
    Tab CurrentTab() const;
    // Replaces the search results by `count` rows; `cell(row, column)` gives the text of a
    // cell (column 0 the page, 1 the text) when the row comes into sight. It must stay valid
    // until the next call.
    void SetSearchResults(int count, std::function<std::string(int row, int column)> cell);
    // The rows of the results in sight and their rectangles on the screen, top to bottom.
    std::vector<ContentsLineRect> VisibleSearchRows() const;

protected:
    // The reader clicked line `index` (or pressed Enter on it, or double-clicked it).
    virtual void OnChosen(int /*index*/) {}
    // After a click in the panel: the keys go back to the pages.
    virtual void OnClickDone() {}
    // The lines may have moved on the screen (filled, scrolled, folded, resized).
    virtual void OnLinesPlaced() {}
    // The reader clicked row `index` of the search results (or pressed Enter on it).
    virtual void OnSearchResultChosen(int /*index*/) {}

private:
    friend class WxContentsTree;
    friend class WxSearchList;
    std::unique_ptr<ContentsTreeImpl> impl_;
};
