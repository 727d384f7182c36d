#include "shell/CSearchDlg.h"

#include "engine/core/StringConvert.h"
#include "engine/view/KsDocView.h"
#include "shell/ShellTrace.h"
#include "shell/platform/BookDialogs.h"

namespace {

const char* const kSearchCaption = "Search";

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

}  // namespace

CSearchDlg::CSearchDlg(KsDocView& view, FrameWindow& owner, std::function<void()> afterSearch)
    : view_(view), owner_(owner), afterSearch_(std::move(afterSearch)) {}

void CSearchDlg::SetText(const std::string& text, bool caseSensitive) {
    text_ = text;
    caseSensitive_ = caseSensitive;
}

std::string CSearchDlg::OnButton(SearchButton button, const std::string& text, bool caseSensitive) {
    text_ = text;
    caseSensitive_ = caseSensitive;
    const SearchOutcome outcome = RunSearchPair(
        button, Utf8ToString16(text.c_str()),
        caseSensitive ? SearchCase::Sensitive : SearchCase::Insensitive,
        [this](const string16& t, SearchOrigin origin, SearchDirection direction,
               SearchCase searchCase) { return view_.findText(t, origin, direction, searchCase); });
    const char* result = outcome == SearchOutcome::Found       ? "found"
                         : outcome == SearchOutcome::NoMatches ? "none"
                                                               : "not-run";
    ShellTrace::Get().SearchRun(ButtonName(button), text, result);
    if (outcome == SearchOutcome::Found && afterSearch_) afterSearch_();
    if (outcome != SearchOutcome::NoMatches) return "";
    ShellTrace::Get().Message(kNoMatchesMessage);
    return kNoMatchesMessage;
}

void CSearchDlg::DoModal() {
    SearchDialogState state{text_, caseSensitive_};
    ShellTrace::Get().DialogOpened(kSearchCaption, {});
    ShowSearchDialog(&owner_, state, [this](SearchButton button, const SearchDialogState& now) {
        return OnButton(button, now.text, now.caseSensitive);
    });
    text_ = state.text;
    caseSensitive_ = state.caseSensitive;
    ShellTrace::Get().DialogClosed(kSearchCaption);
}
