#include "shell/CPagorelDoc.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "shell/DocViewDriver.h"

namespace {

// Page images in the colour draw buffer.
constexpr int kColourBitsPerPixel = -1;

// The error page's title when the engine made none.
constexpr char kNoBookFound[] = "ERROR: No book found in the file, or the file is damaged";

}  // namespace

CPagorelDoc::CPagorelDoc() : view_(MakeRef<KsDocView>(kColourBitsPerPixel)) {}

CPagorelDoc::OpenResult CPagorelDoc::OnOpenDocument(const std::string& path, int viewWidth,
                                                    int viewHeight, KsViewMode mode) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || access(path.c_str(), R_OK) != 0)
        return OpenResult::Missing;
    OnCloseDocument();
    // The reader's settings go from book to book, as the last view had them.
    KsRef<TnPropContainer> readerSettings = CreatePropContainer();
    view_->getReaderSettings(*readerSettings);
    KsRef<KsDocView> view = MakeRef<KsDocView>(kColourBitsPerPixel);
    view->getFileHist() = std::move(history_);
    history_ = TnFileHist();
    historyInView_ = true;
    view->setLoadingCallback(loadingCallback_);
    DocViewDriver driver(*view);
    driver.Resize(viewWidth, viewHeight);
    driver.SetPageMode(mode == KsViewMode::Pages);
    (void)view->applySettings(*readerSettings);
    // A book that cannot be read still opens: the view then holds its error document, whose
    // title is the reason.
    const bool loaded = view->LoadDocument(Utf8ToString16(path.c_str()));
    loadError_.clear();
    // A file the engine finds no book in (an archive without one, a damaged archive) leaves the
    // view empty: the reader sees an error page all the same, never a blank window.
    if (!loaded && !view->getDocument())
        view->makeMessageDocument(string16(kNoBookFound), string16("Cannot open document"));
    if (!loaded) {
        loadError_ = String16ToUtf8(view->getDocProps()->readTextOr("doc.title", "")).CStr();
        if (loadError_.empty()) loadError_ = "the file cannot be read";
    }
    // The one layout, for the size and mode set above.
    driver.LayOut();
    // Back to the last place read; a place that no longer names a node leaves the book at its
    // start.
    positionRestored_ = view->restorePosition();
    view->restoreHighlights();
    view->setLoadingCallback(nullptr);
    view_ = view;
    pathName_ = path;
    return loaded ? OpenResult::Opened : OpenResult::Unreadable;
}

void CPagorelDoc::CloseBook() {
    OnCloseDocument();
    KsRef<TnPropContainer> readerSettings = CreatePropContainer();
    view_->getReaderSettings(*readerSettings);
    KsRef<KsDocView> view = MakeRef<KsDocView>(kColourBitsPerPixel);
    (void)view->applySettings(*readerSettings);
    view_ = view;
    pathName_.clear();
    loadError_.clear();
}

bool CPagorelDoc::UseReadingHistory(const std::string& path, std::string& problem) {
    historyFile_ = path.empty() ? nullptr : std::make_unique<ReadingHistoryFile>(path);
    TnFileHist loaded;
    if (historyFile_ &&
        historyFile_->Load(loaded, problem) == ReadingHistoryFile::LoadStatus::Damaged) {
        LogWarn("reading history %s ignored: %s", path.c_str(), problem.c_str());
        return false;
    }
    if (historyInView_) {
        view_->getFileHist() = std::move(loaded);
    } else {
        history_ = std::move(loaded);
    }
    return true;
}

void CPagorelDoc::OnCloseDocument() {
    if (!historyInView_) return;
    historyInView_ = false;
    if (view_->getDocument()) (void)view_->currentFileRecord();
    history_ = std::move(view_->getFileHist());
    view_->getFileHist() = TnFileHist();
    history_.trim(kMaxHistoryFileRecords);
    std::string problem;
    if (historyFile_ && !historyFile_->Save(history_, problem))
        LogWarn("reading history not saved: %s", problem.c_str());
}

bool CPagorelDoc::ApplyReaderSettings(const TnPropAccessor& changes) {
    return view_->applySettings(changes);
}

bool CPagorelDoc::IsLoaded() const {
    return view_->getDocument() != nullptr;
}

std::string CPagorelDoc::GetTitle() const {
    if (loadError_.empty() && view_->getDocument()) {
        const std::string title =
            String16ToUtf8(view_->getDocProps()->readTextOr("doc.title", "")).CStr();
        if (!title.empty()) return title;
    }
    const size_t slash = pathName_.find_last_of('/');
    return slash == std::string::npos ? pathName_ : pathName_.substr(slash + 1);
}
