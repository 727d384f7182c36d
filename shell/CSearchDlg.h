#pragma once

#include <functional>
#include <string>

#include "shell/SearchPair.h"

class FrameWindow;
class KsDocView;

// The search dialog ("Search", Ctrl+F): the text, "Case Sensitive", and the buttons "Previous",
// "Next" and OK (Enter; Shift+Enter is Previous, Escape closes), each a step through the hits
// of the text in the reader's view. A hit moves the view to it and marks it; the dialog stays
// open for the next step and moves aside from the hit. The end of the book is told in the
// status bar (the next step wraps), "No matches found." over the dialog. The text and the check
// box are kept between openings; F3 and Shift+F3 take the same steps with the dialog closed.
class CSearchDlg {
public:
    // `afterSearch` repaints the view and its status after a search moved it.
    CSearchDlg(KsDocView& view, FrameWindow& owner, std::function<void()> afterSearch);

    void DoModal();

    // A button press, as the dialog reports it; the message to show ("" for none). Public for
    // the window's tests through the dialog; it needs no toolkit.
    std::string OnButton(SearchButton button, const std::string& text, bool caseSensitive);

    // How far down the page the current hit lies, 0..100; -1 without one on the screen.
    int CurrentHitHeightPercent();

    const std::string& Text() const { return text_; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetText(const std::string& text, bool caseSensitive);
    // Told the text and case after every step that searched (the side panel lists the hits).
    void SetSearchListener(std::function<void(const std::string&, bool)> listener) {
        searched_ = std::move(listener);
    }

private:
    KsDocView& view_;
    FrameWindow& owner_;
    std::function<void()> afterSearch_;
    std::function<void(const std::string&, bool)> searched_;
    std::string text_;
    bool caseSensitive_ = false;
};
