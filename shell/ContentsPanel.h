#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/ContentsList.h"
#include "shell/platform/ContentsTree.h"

class CPagorelDoc;
class CPagorelView;
class KsDocView;
class Profile;

// The side panel beside the pages. Its "Contents" tab: the open book's table of contents, the
// entry of the page read marked as the reader moves, a click on an entry going there (Backspace
// returns, as after a link). Its "Search results" tab: every hit of the last search with its
// page and the text around it; a click goes to the hit (Backspace returns). Shown or hidden by
// the View menu's "Contents" (F9, which brings the Contents tab); the application keeps the
// choice, the tab and the width.
class ContentsPanel final : public ContentsTree {
public:
    ContentsPanel(CPagorelDoc& document, CPagorelView& view);

    void SetShown(bool shown);
    // Shown or not, and the width, as the profile's settings group keeps them (hidden and the
    // first width when it has none); Save writes them back.
    void Restore(const Profile& profile, const std::string& group);
    void Save(Profile& profile, const std::string& group) const;
    // Another book was opened: the panel is filled again at the next Follow.
    void BookOpened();
    // A search step ran: the results tab lists the hits of the text (brought to the front when
    // the panel is shown).
    void SearchRan(const std::string& text, bool caseSensitive);
    // After every refresh of the view (`hasDocument`: a book is open and laid out): a new book
    // or layout fills the panel again, and the entry of the page is marked. Nothing is asked of
    // the book while the panel is hidden.
    void Follow(bool hasDocument);

    // The profile values (in the reader's settings group) that keep whether it is shown and its
    // width in pixels.
    static const char* const kProfileKey;
    static const char* const kWidthKey;
    static const char* const kTabKey;
    // The one line of a book without contents.
    static const char* const kNoContentsText;

protected:
    void OnChosen(int index) override;
    void OnClickDone() override;
    void OnLinesPlaced() override;
    void OnSearchResultChosen(int index) override;

private:
    // What the entries' pages depend on: the book and its layout.
    struct LayoutKey {
        const void* document = nullptr;
        std::string fileName;
        int pages = 0;
        int height = 0;
        int viewWidth = 0;
        int viewHeight = 0;
        bool pageMode = false;
        bool operator==(const LayoutKey&) const = default;
    };
    LayoutKey KeyOf(KsDocView& view, bool hasDocument) const;
    void Mark(int index);

    CPagorelDoc& document_;
    CPagorelView& view_;
    // Whether the reader wants it shown (kept when the window is gone, for Save).
    bool shown_ = false;
    bool hasDocument_ = false;
    bool filled_ = false;
    LayoutKey key_;
    std::vector<ContentsItem> items_;
    int marked_ = -1;
    // The entry the reader chose last and when (a double click chooses it twice).
    int chosen_ = -1;
    int64_t chosenMs_ = 0;
    std::vector<ContentsLineRect> tracedLines_;
    std::vector<ContentsLineRect> tracedRows_;
    // The search listed: its text and case, and the layout its pages belong to.
    std::string searchText_;
    bool searchCaseSensitive_ = false;
    LayoutKey searchKey_;
};
