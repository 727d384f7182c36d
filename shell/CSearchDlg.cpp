/*
 * Runs the search dialog's button presses against the reader's view and decides where each outcome
 * is told. DoModal hands ShowSearchDialog a callback that passes every press to OnButton, which
 * steps the view through RunSearchButton, traces the step, repaints through afterSearch when the
 * view moved, reports the text to the search listener, and picks a message. The callback then
 * gives the dialog the current hit's height on the page so it can move aside from it. The text and
 * case live in text_ and caseSensitive_, set on every press and again when the dialog closes, so
 * they carry over between openings.
 */
#include "shell/CSearchDlg.h"

#include <string>

#include "engine/core/StringConvert.h"
#include "engine/layout/FormattedText.h"
#include "engine/view/KsDocView.h"
#include "shell/ShellCommandIds.h"
#include "shell/ShellTrace.h"
#include "shell/platform/BookDialogs.h"
#include "shell/platform/FrameWindow.h"

namespace {

const char* const kSearchCaption = "Search";
// Told when a search stopped at kMaxSearchHits.
const std::string kSearchCappedMessage =
    "Only the first " + std::to_string(kMaxSearchHits) + " hits are found.";

// Names for the trace only; "" for a value outside the listed cases.
const char* ButtonName(SearchButton button) {
    switch (button) {
        case SearchButton::Ok:
            return "OK";
        case SearchButton::Next:
            return "Next";
        case SearchButton::Previous:
            return "Previous";
    }
    return "";
}

const char* OutcomeName(SearchOutcome outcome) {
    switch (outcome) {
        case SearchOutcome::Found:
            return "found";
        case SearchOutcome::Wrapped:
            return "wrapped";
        case SearchOutcome::EndOfBook:
            return "end";
        case SearchOutcome::NoMatches:
            return "none";
        case SearchOutcome::Refused:
            return "refused";
        case SearchOutcome::NotRun:
            return "not-run";
    }
    return "";
}

}  // namespace

CSearchDlg::CSearchDlg(KsDocView& view, FrameWindow& owner, std::function<void()> afterSearch)
    : view_(view), owner_(owner), afterSearch_(std::move(afterSearch)) {}

void CSearchDlg::SetText(const std::string& text, bool caseSensitive) {
    text_ = text;
    caseSensitive_ = caseSensitive;
}

// The pressed text and case become the kept ones even when the search is refused or not run.
std::string CSearchDlg::OnButton(SearchButton button, const std::string& text, bool caseSensitive) {
    text_ = text;
    caseSensitive_ = caseSensitive;
    const string16 text16 = Utf8ToString16(text.c_str());
    const SearchOutcome outcome = RunSearchButton(
        button, text16, caseSensitive ? SearchCase::Sensitive : SearchCase::Insensitive,
        [this](const string16& t, SearchDirection direction, SearchCase searchCase) {
            return view_.stepSearch(t, direction, searchCase);
        });
    ShellTrace::Get().SearchRun(ButtonName(button), text, OutcomeName(outcome));
    // Only a found or wrapped step moved the view, so only then is it repainted.
    const bool moved = outcome == SearchOutcome::Found || outcome == SearchOutcome::Wrapped;
    if (moved && afterSearch_) afterSearch_();
    // NotRun and Refused searched nothing, so the side panel is not told; every other outcome, a
    // miss included, is reported.
    if (searched_ && outcome != SearchOutcome::NotRun && outcome != SearchOutcome::Refused)
        searched_(text, caseSensitive);
    std::string message = SearchOutcomeMessage(outcome, button, text16);
    // A text found too often: the hits after the cap are neither stepped to nor listed.
    if (message.empty() && moved &&
        view_.searchAll(text16, caseSensitive ? SearchCase::Sensitive : SearchCase::Insensitive)
            .capped)
        message = kSearchCappedMessage;
    // The cap message goes to the status bar alone and "" is returned, so nothing is shown over
    // the dialog.
    if (message == kSearchCappedMessage) {
        ShellTrace::Get().Message(message);
        owner_.SetPaneText(kStatusPaneText, message);
        return "";
    }
    if (message.empty()) return "";
    ShellTrace::Get().Message(message);
    // The end of the book and the wrap are told in the status bar; the rest over the dialog.
    if (outcome == SearchOutcome::EndOfBook || outcome == SearchOutcome::Wrapped) {
        owner_.SetPaneText(kStatusPaneText, message);
        return "";
    }
    return message;
}

// The hit's top minus the page's top, as a share of the page height, clamped to 0..100; e.g. a hit
// at y 1500 on a page starting at 1200 and 600 high gives 300*100/600 = 50. A page index outside
// the list, a page of no height, or no mark flagged as the current hit gives -1.
int CSearchDlg::CurrentHitHeightPercent() {
    const int page = view_.currentPageIndex();
    const KsPageList& pages = view_.getPageList();
    if (page < 0 || page >= pages.count() || pages[page].height <= 0) return -1;
    // The first mark flagged MARK_CURRENT_HIT decides; any later ones are not looked at.
    for (const ldomMarkedRange& mark : view_.getSelectionMarks())
        if (mark.flags & MARK_CURRENT_HIT) {
            const int percent = (mark.start.y - pages[page].start) * 100 / pages[page].height;
            return percent < 0 ? 0 : percent > 100 ? 100 : percent;
        }
    return -1;
}

void CSearchDlg::DoModal() {
    SearchDialogState state{text_, caseSensitive_};
    ShellTrace::Get().DialogOpened(kSearchCaption, {});
    // After each press the callback fills hitHeightPercent for the dialog's placement.
    ShowSearchDialog(&owner_, state, [this](SearchButton button, SearchDialogState& now) {
        std::string message = OnButton(button, now.text, now.caseSensitive);
        now.hitHeightPercent = CurrentHitHeightPercent();
        return message;
    });
    // The text and case are read back from the state once ShowSearchDialog returns, so the last
    // contents of the controls are kept.
    text_ = state.text;
    caseSensitive_ = state.caseSensitive;
    ShellTrace::Get().DialogClosed(kSearchCaption);
}
