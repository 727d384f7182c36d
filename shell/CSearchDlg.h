#pragma once

#include <functional>
#include <string>

#include "shell/SearchPair.h"

class FrameWindow;
class KsDocView;

// The search dialog ("Search", Ctrl+F): the text, "Case Sensitive", and the buttons "Previous",
// "Next" and OK, each running its pair of searches in the reader's view. A hit moves the view to
// it and highlights it; the dialog stays open for the next search. The text and the check box
// are kept between openings.
class CSearchDlg {
public:
    // `afterSearch` repaints the view and its status after a search moved it.
    CSearchDlg(KsDocView& view, FrameWindow& owner, std::function<void()> afterSearch);

    void DoModal();

    // A button press, as the dialog reports it; the message to show ("" for none). Public for
    // the window's tests through the dialog; it needs no toolkit.
    std::string OnButton(SearchButton button, const std::string& text, bool caseSensitive);

    const std::string& Text() const { return text_; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetText(const std::string& text, bool caseSensitive);

private:
    KsDocView& view_;
    FrameWindow& owner_;
    std::function<void()> afterSearch_;
    std::string text_;
    bool caseSensitive_ = false;
};
