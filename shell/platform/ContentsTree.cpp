#include "shell/platform/ContentsTree.h"

#include <algorithm>

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <wx/weakref.h>

#include "shell/platform/FrameWindow.h"
#include "shell/platform/FrameWindowImpl.h"

namespace {

// The panel's first width, the narrowest either side of the sash may become (so dragging the
// sash never hides the panel behind the menu's back) and the widest width restored, in pixels.
constexpr int kFirstWidth = 240;
constexpr int kMinimumPaneWidth = 60;
constexpr int kMaximumRestoredWidth = 2000;

wxString Wx(const std::string& utf8) {
    return wxString::FromUTF8(utf8.c_str());
}

// The index of a line in the items given to SetItems.
class LineIndex final : public wxTreeItemData {
public:
    explicit LineIndex(int index) : index_(index) {}
    int index() const { return index_; }

private:
    int index_;
};

}  // namespace

class WxContentsTree : public wxTreeCtrl {
public:
    WxContentsTree(wxWindow* parent, ContentsTreeImpl& impl);
    ~WxContentsTree() override;
    void Detach() { impl_ = nullptr; }
    // The index of an item (-1 for the empty text and the root).
    int IndexOf(const wxTreeItemId& item) const;
    // Tells the owner, once the toolkit has placed the lines.
    void LinesPlacedSoon();
    // The sash was moved: the panel's new width is kept.
    void OnSashMoved(wxSplitterEvent& event);

private:
    ContentsTree* Owner() const;
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnActivated(wxTreeEvent& event);
    void OnMoved(wxEvent& event);

    ContentsTreeImpl* impl_;
    // The line the button went down on; a release over the same line chooses it.
    wxTreeItemId pressed_;
    bool placedPending_ = false;
};

// The search results: a virtual list, its rows made by the owner's cell function on demand.
class WxSearchList final : public wxListCtrl {
public:
    WxSearchList(wxWindow* parent, ContentsTreeImpl& impl);
    std::function<std::string(int, int)> cell;

private:
    wxString OnGetItemText(long item, long column) const override;
    void OnLeftUp(wxMouseEvent& event);
    void OnActivated(wxListEvent& event);
    ContentsTreeImpl& impl_;
};

struct ContentsTreeImpl {
    ContentsTree* owner = nullptr;
    wxWeakRef<wxSplitterWindow> splitter;
    wxWeakRef<wxNotebook> book;
    WxSearchList* list = nullptr;
    WxContentsTree* tree = nullptr;
    wxWeakRef<wxWindow> pages;
    std::vector<wxTreeItemId> lines;
    // Updated from the sash by the const Width() as well.
    mutable int width = kFirstWidth;
};

WxContentsTree::WxContentsTree(wxWindow* parent, ContentsTreeImpl& impl)
    : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT | wxTR_SINGLE |
                     wxTR_NO_LINES | wxBORDER_NONE),
      impl_(&impl) {
    Bind(wxEVT_LEFT_DOWN, &WxContentsTree::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &WxContentsTree::OnLeftUp, this);
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &WxContentsTree::OnActivated, this);
    Bind(wxEVT_SIZE, &WxContentsTree::OnMoved, this);
    Bind(wxEVT_TREE_ITEM_EXPANDED, &WxContentsTree::OnMoved, this);
    Bind(wxEVT_TREE_ITEM_COLLAPSED, &WxContentsTree::OnMoved, this);
    Bind(wxEVT_SCROLLWIN_TOP, &WxContentsTree::OnMoved, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &WxContentsTree::OnMoved, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &WxContentsTree::OnMoved, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &WxContentsTree::OnMoved, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &WxContentsTree::OnMoved, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &WxContentsTree::OnMoved, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &WxContentsTree::OnMoved, this);
    Bind(wxEVT_MOUSEWHEEL, &WxContentsTree::OnMoved, this);
}

WxContentsTree::~WxContentsTree() {
    if (impl_) impl_->tree = nullptr;
}

ContentsTree* WxContentsTree::Owner() const {
    return impl_ ? impl_->owner : nullptr;
}

int WxContentsTree::IndexOf(const wxTreeItemId& item) const {
    if (!item.IsOk()) return -1;
    const auto* data = static_cast<const LineIndex*>(GetItemData(item));
    return data ? data->index() : -1;
}

void WxContentsTree::LinesPlacedSoon() {
    if (placedPending_) return;
    placedPending_ = true;
    // The lines are placed when the toolkit has handled the change (and, on the next turn of
    // the loop, after a scroll or a new size).
    CallAfter([this] {
        placedPending_ = false;
        if (ContentsTree* owner = Owner()) owner->OnLinesPlaced();
    });
}

void WxContentsTree::OnSashMoved(wxSplitterEvent& event) {
    event.Skip();
    if (impl_ && event.GetSashPosition() > 0) impl_->width = event.GetSashPosition();
    LinesPlacedSoon();
}

void WxContentsTree::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    int flags = 0;
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    const int onLine =
        wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMRIGHT;
    pressed_ = item.IsOk() && (flags & onLine) ? item : wxTreeItemId();
}

void WxContentsTree::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    const wxTreeItemId pressed = pressed_;
    pressed_ = wxTreeItemId();
    int flags = 0;
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    ContentsTree* owner = Owner();
    if (!owner) return;
    // The tree finishes its own handling (selection, folding) first.
    CallAfter([this, pressed, item] {
        ContentsTree* after = Owner();
        if (!after) return;
        if (pressed.IsOk() && pressed == item) {
            const int index = IndexOf(item);
            if (index >= 0) after->OnChosen(index);
        }
        after->OnClickDone();
    });
}

void WxContentsTree::OnActivated(wxTreeEvent& event) {
    ContentsTree* owner = Owner();
    const int index = IndexOf(event.GetItem());
    if (owner && index >= 0) owner->OnChosen(index);
}

void WxContentsTree::OnMoved(wxEvent& event) {
    event.Skip();
    LinesPlacedSoon();
}

WxSearchList::WxSearchList(wxWindow* parent, ContentsTreeImpl& impl)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_SINGLE_SEL | wxBORDER_NONE),
      impl_(impl) {
    InsertColumn(0, "Page", wxLIST_FORMAT_RIGHT, 48);
    InsertColumn(1, "Text", wxLIST_FORMAT_LEFT, 600);
    Bind(wxEVT_LEFT_UP, &WxSearchList::OnLeftUp, this);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &WxSearchList::OnActivated, this);
}

wxString WxSearchList::OnGetItemText(long item, long column) const {
    return cell ? Wx(cell(static_cast<int>(item), static_cast<int>(column))) : wxString();
}

void WxSearchList::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    int flags = 0;
    const long row = HitTest(event.GetPosition(), flags);
    if (row < 0 || !(flags & wxLIST_HITTEST_ONITEM)) return;
    CallAfter([this, row] {
        if (ContentsTree* owner = impl_.owner) {
            owner->OnSearchResultChosen(static_cast<int>(row));
            owner->OnClickDone();
        }
    });
}

void WxSearchList::OnActivated(wxListEvent& event) {
    const int row = static_cast<int>(event.GetIndex());
    CallAfter([this, row] {
        if (ContentsTree* owner = impl_.owner) {
            owner->OnSearchResultChosen(row);
            owner->OnClickDone();
        }
    });
}

ContentsTree::ContentsTree() : impl_(std::make_unique<ContentsTreeImpl>()) {
    impl_->owner = this;
}

ContentsTree::~ContentsTree() {
    if (WxContentsTree* tree = impl_->tree) tree->Detach();
}

bool ContentsTree::Create(FrameWindow& frame) {
    wxFrame* window = frame.Impl().Window();
    if (!window || impl_->tree) return false;
    // The frame's client window (the pages with their scroll bar) moves into a splitter, the
    // panel at its left.
    wxWindow* pages = nullptr;
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel() && child != window->GetToolBar() &&
            child != window->GetStatusBar())
            pages = child;
    if (!pages) return false;
    auto* splitter = new wxSplitterWindow(window, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          wxSP_LIVE_UPDATE | wxSP_3DSASH | wxBORDER_NONE);
    splitter->SetMinimumPaneSize(kMinimumPaneWidth);
    // A wider window widens the pages, not the panel.
    splitter->SetSashGravity(0.0);
    pages->Reparent(splitter);
    auto* book = new wxNotebook(splitter, wxID_ANY);
    impl_->tree = new WxContentsTree(book, *impl_);
    splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, &WxContentsTree::OnSashMoved, impl_->tree);
    impl_->tree->AddRoot(wxString());
    impl_->list = new WxSearchList(book, *impl_);
    book->AddPage(impl_->tree, "Contents", true);
    book->AddPage(impl_->list, "Search results");
    book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        event.Skip();
        if (impl_->tree) impl_->tree->LinesPlacedSoon();
    });
    // Hidden and disabled: a hidden tab must not take the keys of the pages.
    book->Hide();
    book->Disable();
    impl_->book = book;
    splitter->Initialize(pages);
    impl_->splitter = splitter;
    impl_->pages = pages;
    window->Layout();
    // The new tabs must not keep the keys from the pages.
    pages->SetFocus();
    return true;
}

bool ContentsTree::IsAlive() const {
    return impl_->tree != nullptr && impl_->splitter && impl_->book;
}

void ContentsTree::Show(bool shown) {
    wxSplitterWindow* splitter = impl_->splitter.get();
    wxWindow* pages = impl_->pages.get();
    if (!IsAlive() || !pages || shown == IsShown()) return;
    if (shown) {
        impl_->book->Enable();
        splitter->SplitVertically(impl_->book.get(), pages, impl_->width);
        impl_->tree->LinesPlacedSoon();
    } else {
        impl_->width = splitter->GetSashPosition();
        splitter->Unsplit(impl_->book.get());
        impl_->book->Disable();
    }
}

bool ContentsTree::IsShown() const {
    return IsAlive() && impl_->splitter->IsSplit();
}

int ContentsTree::Width() const {
    if (IsShown() && impl_->splitter->GetSashPosition() > 0)
        impl_->width = impl_->splitter->GetSashPosition();
    return impl_->width;
}

void ContentsTree::SetWidth(int width) {
    if (width < kMinimumPaneWidth || width > kMaximumRestoredWidth) return;
    impl_->width = width;
    if (IsShown()) impl_->splitter->SetSashPosition(width);
}

void ContentsTree::SetItems(const std::vector<ContentsItem>& items, const std::string& emptyText) {
    WxContentsTree* tree = impl_->tree;
    if (!tree) return;
    tree->Freeze();
    const wxTreeItemId root = tree->GetRootItem();
    tree->DeleteChildren(root);
    impl_->lines.clear();
    impl_->lines.reserve(items.size());
    // The open lines from the top level down: a line goes below the nearest one of a smaller
    // level.
    std::vector<std::pair<int, wxTreeItemId>> open;
    const wxColour greyed = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    for (size_t i = 0; i < items.size(); ++i) {
        const ContentsItem& item = items[i];
        while (!open.empty() && open.back().first >= item.level)
            open.pop_back();
        const wxTreeItemId parent = open.empty() ? root : open.back().second;
        const wxTreeItemId line =
            tree->AppendItem(parent, Wx(item.title), -1, -1, new LineIndex(static_cast<int>(i)));
        if (item.page < 0) tree->SetItemTextColour(line, greyed);
        impl_->lines.push_back(line);
        open.emplace_back(item.level, line);
    }
    if (items.empty() && !emptyText.empty()) {
        const wxTreeItemId line = tree->AppendItem(root, Wx(emptyText));
        tree->SetItemTextColour(line, greyed);
    }
    // Unfolded: every line with lines below it (the hidden root cannot be unfolded itself).
    for (const wxTreeItemId& line : impl_->lines)
        if (tree->ItemHasChildren(line)) tree->Expand(line);
    tree->Thaw();
    tree->LinesPlacedSoon();
}

void ContentsTree::Select(int index) {
    WxContentsTree* tree = impl_->tree;
    if (!tree) return;
    if (index >= 0 && index < static_cast<int>(impl_->lines.size())) {
        tree->SelectItem(impl_->lines[static_cast<size_t>(index)]);
        tree->EnsureVisible(impl_->lines[static_cast<size_t>(index)]);
    } else {
        tree->UnselectAll();
    }
    tree->LinesPlacedSoon();
}

std::vector<ContentsLineRect> ContentsTree::VisibleLines() const {
    std::vector<ContentsLineRect> visible;
    WxContentsTree* tree = impl_->tree;
    if (!tree || !IsShown() || !tree->IsShownOnScreen()) return visible;
    const wxRect client(wxPoint(0, 0), tree->GetClientSize());
    for (size_t i = 0; i < impl_->lines.size(); ++i) {
        wxRect rect;
        if (!tree->GetBoundingRect(impl_->lines[i], rect, /*textOnly=*/true)) continue;
        // Whole lines only; a title wider than the panel is cut at its edge.
        if (rect.GetTop() < 0 || rect.GetBottom() > client.GetBottom()) continue;
        rect.Intersect(client);
        if (rect.IsEmpty()) continue;
        const wxPoint screen = tree->ClientToScreen(rect.GetTopLeft());
        visible.push_back(
            {static_cast<int>(i), screen.x, screen.y, rect.GetWidth(), rect.GetHeight()});
    }
    return visible;
}

void ContentsTree::ShowTab(Tab tab) {
    if (!IsAlive()) return;
    impl_->book->SetSelection(static_cast<size_t>(tab));
    impl_->tree->LinesPlacedSoon();
}

ContentsTree::Tab ContentsTree::CurrentTab() const {
    return IsAlive() && impl_->book->GetSelection() == static_cast<int>(Tab::SearchResults)
               ? Tab::SearchResults
               : Tab::Contents;
}

void ContentsTree::SetSearchResults(int count, std::function<std::string(int, int)> cell) {
    WxSearchList* list = impl_->list;
    if (!IsAlive() || !list) return;
    list->cell = std::move(cell);
    list->SetItemCount(count);
    list->Refresh();
    impl_->tree->LinesPlacedSoon();
}

std::vector<ContentsLineRect> ContentsTree::VisibleSearchRows() const {
    std::vector<ContentsLineRect> visible;
    WxSearchList* list = impl_->list;
    if (!list || !IsShown() || !list->IsShownOnScreen()) return visible;
    const long top = list->GetTopItem();
    const long end = std::min<long>(list->GetItemCount(), top + list->GetCountPerPage());
    for (long row = top; row >= 0 && row < end; ++row) {
        wxRect rect;
        if (!list->GetItemRect(row, rect, wxLIST_RECT_BOUNDS)) continue;
        // The part in sight: the text column runs on beyond a narrow panel.
        rect.Intersect(wxRect(wxPoint(0, 0), list->GetClientSize()));
        if (rect.IsEmpty()) continue;
        const wxPoint screen = list->ClientToScreen(rect.GetTopLeft());
        visible.push_back(
            {static_cast<int>(row), screen.x, screen.y, rect.GetWidth(), rect.GetHeight()});
    }
    return visible;
}
