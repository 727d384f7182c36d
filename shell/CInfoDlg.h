#pragma once

#include "shell/BookInformation.h"

class FrameWindow;
class KsDocView;

// The book information dialog ("Information", Ctrl+I): the seven metadata fields of the open
// book, read-only. Nothing is written back.
class CInfoDlg {
public:
    CInfoDlg(KsDocView& view, FrameWindow& owner);

    // Reads the values from the view's document properties, shows the dialog and returns when it
    // is closed (OK, Enter or Escape).
    void DoModal();

    const BookInformation& Values() const { return values_; }

private:
    KsDocView& view_;
    FrameWindow& owner_;
    BookInformation values_;
};
