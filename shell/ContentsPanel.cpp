/*
 * Keeps the contents panel in step with the reader's view: its lines, the entry marked for the
 * screen, and a second tab of search results. Follow compares a LayoutKey of the view with the one
 * the lines were built for, rebuilds them only when the book or its layout changed, marks the
 * entry for the pages on screen, and reruns the kept search when the layout moved its hits.
 * Choosing a line or a search result moves the view and refreshes it. BookOpened clears the kept
 * state so the next Follow fills the panel afresh.
 */
#include "shell/ContentsPanel.h"

#include <algorithm>

#include "engine/core/StringConvert.h"
#include "engine/streams/DeadlineTimer.h"
#include "engine/view/KsDocView.h"
#include "shell/CPagorelDoc.h"
#include "shell/CPagorelView.h"
#include "shell/DocViewDriver.h"
#include "shell/ShellTrace.h"
#include "shell/platform/Profile.h"

const char* const ContentsPanel::kProfileKey = "ContentsPanel";
const char* const ContentsPanel::kWidthKey = "ContentsPanelWidth";
const char* const ContentsPanel::kTabKey = "ContentsPanelTab";
const char* const ContentsPanel::kNoContentsText = "This book has no table of contents";

namespace {

// A second choice of the same entry within this time is the rest of a double click.
constexpr int64_t kDoubleChoiceMs = 600;

}  // namespace

ContentsPanel::ContentsPanel(CPagorelDoc& document, CPagorelView& view)
    : document_(document), view_(view) {}

// Nothing happens once the panel window is gone. shown_ takes IsShown after Show, so it holds what
// the window did; showing catches up with the view, since Follow does nothing while hidden.
void ContentsPanel::SetShown(bool shown) {
    if (!IsAlive()) return;
    Show(shown);
    shown_ = IsShown();
    if (shown_) Follow(hasDocument_);
    ShellTrace::Get().ContentsShown(IsShown(), static_cast<int>(items_.size()));
}

// Missing keys read as 0, which means width 0, the contents tab and hidden; only a tab value of 1
// selects search results.
void ContentsPanel::Restore(const Profile& profile, const std::string& group) {
    SetWidth(profile.ReadInt(group, kWidthKey, 0));
    ShowTab(profile.ReadInt(group, kTabKey, 0) == 1 ? Tab::SearchResults : Tab::Contents);
    SetShown(profile.ReadInt(group, kProfileKey, 0) != 0);
}

void ContentsPanel::Save(Profile& profile, const std::string& group) const {
    profile.WriteInt(group, kProfileKey, shown_ ? 1 : 0);
    profile.WriteInt(group, kWidthKey, Width());
    profile.WriteInt(group, kTabKey, static_cast<int>(CurrentTab()));
}

// Dropping filled_ and the key makes the next Follow rebuild the lines and forget the reader's
// chosen entry.
void ContentsPanel::BookOpened() {
    filled_ = false;
    searchText_.clear();
    SetSearchResults(0, nullptr);
    key_ = LayoutKey{};
    chosen_ = -1;
}

// The key holds everything here that can move the pages: document, file name, page count, height,
// view size and mode.
ContentsPanel::LayoutKey ContentsPanel::KeyOf(KsDocView& view, bool hasDocument) const {
    LayoutKey key;
    if (!hasDocument || !view.getDocument()) return key;
    key.document = view.getDocument();
    key.fileName = String16ToUtf8(view.getFileName()).CStr();
    key.pages = view.pageTotal();
    key.height = view.documentHeight();
    key.viewWidth = view.getWidth();
    key.viewHeight = view.getHeight();
    key.pageMode = view.getViewMode() == KsViewMode::Pages;
    return key;
}

void ContentsPanel::Follow(bool hasDocument) {
    hasDocument_ = hasDocument;
    // While hidden only hasDocument_ is kept; the lines catch up on the next show.
    if (!IsShown()) return;
    KsDocView& view = document_.GetDocView();
    const LayoutKey key = KeyOf(view, hasDocument);
    if (!filled_ || !(key == key_)) {
        // The same non-null document and file name as the lines were built for; only then is the
        // chosen entry kept.
        const bool sameBook = filled_ && key.document == key_.document &&
                              key.fileName == key_.fileName && key.document;
        std::vector<ContentsItem> items =
            hasDocument ? ContentsItemsOf(view) : std::vector<ContentsItem>();
        key_ = key;
        filled_ = true;
        if (!sameBook) chosen_ = -1;
        // A new layout of the same book changes only the pages: the lines stay as they are.
        const bool sameLines = sameBook && items.size() == items_.size() &&
                               std::equal(items.begin(), items.end(), items_.begin(),
                                          [](const ContentsItem& a, const ContentsItem& b) {
                                              return a.level == b.level && a.title == b.title;
                                          });
        items_ = std::move(items);
        // When only pages changed, SetItems is skipped and marked_ is left, so the mark below
        // changes only if the entry for the screen differs.
        if (!sameLines) {
            SetItems(items_, hasDocument ? kNoContentsText : "");
            marked_ = -1;
            ShellTrace::Get().ContentsShown(true, static_cast<int>(items_.size()));
        }
    }
    DocViewDriver driver(view);
    // The chosen entry stays marked while it starts on a page the screen shows; otherwise the
    // entry starting last on or before the page read.
    Mark(hasDocument ? ContentsEntryForScreen(items_, driver.ShownPages(), chosen_) : -1);
    // A new layout moves the hits to other pages.
    if (!searchText_.empty() && !(key == searchKey_)) SearchRan(searchText_, searchCaseSensitive_);
}

void ContentsPanel::SearchRan(const std::string& text, bool caseSensitive) {
    KsDocView& view = document_.GetDocView();
    searchText_ = text;
    searchCaseSensitive_ = caseSensitive;
    // The layout searched, so Follow can tell when the hits' pages went stale.
    searchKey_ = KeyOf(view, hasDocument_);
    const SearchResults& results =
        view.searchAll(Utf8ToString16(text.c_str()),
                       caseSensitive ? SearchCase::Sensitive : SearchCase::Insensitive);
    const int count = static_cast<int>(results.hits.size());
    // Each row is made when it comes into sight.
    SetSearchResults(count, [this](int row, int column) -> std::string {
        KsDocView& v = document_.GetDocView();
        // Each row searches again for the kept text instead of holding the results; a row past the
        // hit count gives "". The page is shown counting from one: page index 4 shows "5".
        const SearchResults& now = v.searchAll(
            Utf8ToString16(searchText_.c_str()),
            searchCaseSensitive_ ? SearchCase::Sensitive : SearchCase::Insensitive);
        if (row < 0 || row >= static_cast<int>(now.hits.size())) return "";
        if (column == 0) return std::to_string(now.hits[static_cast<size_t>(row)].page + 1);
        return String16ToUtf8(v.searchHitSnippet(row)).CStr();
    });
    ShellTrace::Get().SearchResults(count, results.capped);
    // The results tab is brought forward only when the panel is shown.
    if (IsShown()) ShowTab(Tab::SearchResults);
}

void ContentsPanel::OnSearchResultChosen(int index) {
    if (!hasDocument_ || searchText_.empty()) return;
    // The kept text is searched again first, so goToSearchHit steps among the hits the panel
    // lists.
    KsDocView& view = document_.GetDocView();
    (void)view.searchAll(Utf8ToString16(searchText_.c_str()),
                         searchCaseSensitive_ ? SearchCase::Sensitive : SearchCase::Insensitive);
    if (view.goToSearchHit(index, Remember::Yes)) view_.Refresh();
}

void ContentsPanel::Mark(int index) {
    // Marking the same entry again does nothing, so Select and the trace run only on a change.
    if (index == marked_) return;
    marked_ = index;
    Select(index);
    const bool valid = index >= 0 && index < static_cast<int>(items_.size());
    ShellTrace::Get().ContentsSelected(index, valid ? items_[index].page : -1,
                                       valid ? items_[index].title : "");
}

void ContentsPanel::OnChosen(int index) {
    if (!hasDocument_ || index < 0 || index >= static_cast<int>(items_.size())) return;
    const int64_t now = DeadlineTimer::NowMs();
    // A second choice of the same entry within kDoubleChoiceMs is taken as the rest of a double
    // click and ignored, so the view moves once.
    if (index == chosen_ && now - chosenMs_ < kDoubleChoiceMs) return;
    chosen_ = index;
    chosenMs_ = now;
    DocViewDriver driver(document_.GetDocView());
    // The view is refreshed only when GoToContentsEntry moved it.
    if (driver.GoToContentsEntry(index)) view_.Refresh();
}

// Focus goes back to the view after a click on the panel.
void ContentsPanel::OnClickDone() {
    view_.SetFocus();
}

void ContentsPanel::OnLinesPlaced() {
    // Line rectangles are gathered only while tracing is on, and each list is traced only when it
    // differs from the one last traced.
    if (!ShellTrace::Get().Enabled()) return;
    std::vector<ContentsLineRect> rows = VisibleSearchRows();
    if (rows != tracedRows_) {
        tracedRows_ = std::move(rows);
        for (const ContentsLineRect& row : tracedRows_)
            ShellTrace::Get().SearchRow(row.index, row.x, row.y, row.width, row.height);
    }
    std::vector<ContentsLineRect> lines = VisibleLines();
    if (lines == tracedLines_) return;
    tracedLines_ = std::move(lines);
    for (const ContentsLineRect& line : tracedLines_)
        ShellTrace::Get().ContentsLine(line.index, line.x, line.y, line.width, line.height);
}
