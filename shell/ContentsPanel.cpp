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
const char* const ContentsPanel::kNoContentsText = "This book has no table of contents";

namespace {

// A second choice of the same entry within this time is the rest of a double click.
constexpr int64_t kDoubleChoiceMs = 600;

}  // namespace

ContentsPanel::ContentsPanel(CPagorelDoc& document, CPagorelView& view)
    : document_(document), view_(view) {}

void ContentsPanel::SetShown(bool shown) {
    if (!IsAlive()) return;
    Show(shown);
    shown_ = IsShown();
    if (shown_) Follow(hasDocument_);
    ShellTrace::Get().ContentsShown(IsShown(), static_cast<int>(items_.size()));
}

void ContentsPanel::Restore(const Profile& profile, const std::string& group) {
    SetWidth(profile.ReadInt(group, kWidthKey, 0));
    SetShown(profile.ReadInt(group, kProfileKey, 0) != 0);
}

void ContentsPanel::Save(Profile& profile, const std::string& group) const {
    profile.WriteInt(group, kProfileKey, shown_ ? 1 : 0);
    profile.WriteInt(group, kWidthKey, Width());
}

void ContentsPanel::BookOpened() {
    filled_ = false;
    key_ = LayoutKey{};
    chosen_ = -1;
}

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
    if (!IsShown()) return;
    KsDocView& view = document_.GetDocView();
    const LayoutKey key = KeyOf(view, hasDocument);
    if (!filled_ || !(key == key_)) {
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
        if (!sameLines) {
            SetItems(items_, hasDocument ? kNoContentsText : "");
            marked_ = -1;
            ShellTrace::Get().ContentsShown(true, static_cast<int>(items_.size()));
        }
    }
    DocViewDriver driver(view);
    Mark(hasDocument ? ContentsEntryForScreen(items_, driver.ShownPages(), chosen_) : -1);
}

void ContentsPanel::Mark(int index) {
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
    if (index == chosen_ && now - chosenMs_ < kDoubleChoiceMs) return;
    chosen_ = index;
    chosenMs_ = now;
    DocViewDriver driver(document_.GetDocView());
    if (driver.GoToContentsEntry(index)) view_.Refresh();
}

void ContentsPanel::OnClickDone() {
    view_.SetFocus();
}

void ContentsPanel::OnLinesPlaced() {
    if (!ShellTrace::Get().Enabled()) return;
    std::vector<ContentsLineRect> lines = VisibleLines();
    if (lines == tracedLines_) return;
    tracedLines_ = std::move(lines);
    for (const ContentsLineRect& line : tracedLines_)
        ShellTrace::Get().ContentsLine(line.index, line.x, line.y, line.width, line.height);
}
