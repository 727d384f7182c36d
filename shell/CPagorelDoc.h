#pragma once

#include <memory>
#include <string>

#include "engine/core/KsRefCounter.h"
#include "engine/view/KsDocView.h"
#include "engine/view/TnFileHist.h"
#include "shell/ReadingHistoryFile.h"

class KsLoadingCallback;

// The reader's document: the engine's view of the open book. It owns one KsDocView at a time and
// replaces it when a book is opened.
class CPagorelDoc {
public:
    enum class OpenResult {
        Opened,      // the view shows the book
        Unreadable,  // the view shows the error document; LoadError() tells why
        Missing,     // no readable file at the path; the open book stays as it was
    };

    CPagorelDoc();

    // Opens a book, whatever its file name: the engine recognises the format by the content. A
    // missing file never closes the open book. The new view gets the window's size and mode before
    // it loads, and the book is laid out once, here (its progress going to the loading callback
    // too).
    OpenResult OnOpenDocument(const std::string& path, int viewWidth, int viewHeight,
                              KsViewMode mode = KsViewMode::Scroll);

    // Closes the open book (its place goes to the history): the view is empty afterwards and
    // keeps the reader's settings.
    void CloseBook();

    KsDocView& GetDocView() { return *view_; }
    // A document is loaded when the view holds one (a book or its error document).
    bool IsLoaded() const;
    // The full path of the open book; "" before the first open.
    const std::string& GetPathName() const { return pathName_; }
    // The name shown in the title: the book's own title, else its file name.
    std::string GetTitle() const;
    // Why the open file could not be read ("" when it was): the error the view reports.
    const std::string& LoadError() const { return loadError_; }

    // Keeps the reading history in the file at `path` ("" keeps it in memory only): it is read
    // now and written whenever a book is closed. A damaged file is ignored (the reason goes to
    // `problem`, the result is false) and replaced by the next save.
    bool UseReadingHistory(const std::string& path, std::string& problem);
    // Closes the open book for the history: its place is recorded and the history is written.
    // Opening another book does this first; the window calls it when it closes.
    void OnCloseDocument();
    // Whether the open book went back to the last place read in it (rather than its start).
    bool PositionRestored() const { return positionRestored_; }
    // The history while no book holds it (before the first open and after a close).
    const TnFileHist& GetReadingHistory() const { return history_; }

    // The reader's own settings (ReaderSettings.h): applied to the open book's view at once (a
    // change that moves text keeps the first word of the screen on it) and carried to every
    // book opened after it. False when nothing changed.
    bool ApplyReaderSettings(const TnPropAccessor& changes);
    // The reader settings the view shows now (the font size follows the zoom keys too).
    void GetReaderSettings(TnPropAccessor& out) const { view_->getReaderSettings(out); }

    // Progress of the next loads; null for none. Not owned.
    void SetLoadingCallback(KsLoadingCallback* callback) { loadingCallback_ = callback; }

private:
    KsRef<KsDocView> view_;
    std::string pathName_;
    std::string loadError_;
    KsLoadingCallback* loadingCallback_ = nullptr;
    // The history lives in the open book's view while it is open (the view records jumps to
    // other files and bookmarks in it) and here between books.
    TnFileHist history_;
    bool historyInView_ = false;
    bool positionRestored_ = false;
    std::unique_ptr<ReadingHistoryFile> historyFile_;
};
