// The view's side of loading: it asks the loading (engine/load/LoadBook.h) for a book and
// installs what comes back, the book or the message document of a failure.
#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/css/CssStyleSheet.h"
#include "engine/dom/ldomDocument.h"
#include "engine/load/BookFileFacts.h"
#include "engine/load/DocFormat.h"
#include "engine/view/KsDocView.h"
#include "engine/view/ReaderLoadOptions.h"

LoadOptions KsDocView::loadOptions() {
    // The fonts first: the page size below depends on the header font.
    fetchFonts();
    LoadOptions options = ReaderLoadOptions(
        settings_, styleSheet_, font_ && headerFont_ ? font_ : KsRef<KsFont>(), interlineSpace_);
    // Margins larger than a small view would leave nothing (or less) to lay text out in.
    options.pageWidth = std::max(pageContentWidth(), 1);
    options.pageHeight = std::max(pageContentHeight(), 1);
    options.progress = loadObserver_;
    return options;
}

void KsDocView::installLoadResult(LoadResult&& result) {
    doc_ = std::move(result.document);
    docProps_ = result.properties ? result.properties : CreatePropContainer();
    container_ = result.container;
    arcContainer_ = result.archiveContainer;
    stream_ = result.textStream;
    formatId_ = result.format;
    fileSize_ = result.streamSize;
    lastLoadError_ = result.error;
    ++documentNumber_;
    compiledStyleSheet_ = std::move(result.baseStyleSheet);
    compiledStyleSheetText_ = result.baseStyleSheetText;
    compiledForDocument_ = documentNumber_;
    // A new document is shown from its start.
    swappedToCache_ = false;
    currentBookmark_ = ldomPosition();
    posPlaced_ = false;
    scrollY_ = 0;
    page_ = 0;
    layoutValid_ = false;
    pages_.clear();
    bookmarkRanges_.clear();
    bookmarkMarks_.clear();
    selectionMarks_.clear();
    highlights_.clear();
    highlightMarks_.clear();
    pageMarks_.clear();
    clearPageImageCache();
    invalidateChapterMarks();
    if (!doc_) return;
    updateLayoutParams(0, 0);
    invalidateLayout();
}

bool KsDocView::LoadDocument(string16 path) {
    // `path` is our own copy: a reload passes the view's file name, which closeDocument empties.
    if (path.Empty()) return false;
    closeDocument();
    LoadResult result = LoadBook(path, loadOptions());
    const bool loaded = result.ok();
    installLoadResult(std::move(result));
    if (loaded) {
        fileName_ = path;
        startAtBookStart();
    }
    stream_ = nullptr;  // the document keeps what it needs
    if (!doc_) LogWarn("LoadDocument(%s): no document is loaded", Utf8ForLog(path).c_str());
    return loaded;
}

void KsDocView::startAtBookStart() {
    const string16 link = docProps_->readTextOr("doc.start.link", string16());
    if (!doc_ || link.Length() < 2 || link[0] != u'#') return;
    const ldomPosition start = ldomPosition::fromString(doc_.get(), link);
    if (start.isNull()) {
        LogWarn("The book's start %s leads nowhere; reading starts at the top",
                Utf8ForLog(link).c_str());
        return;
    }
    LogInfo("A first opening starts at %s", Utf8ForLog(link).c_str());
    // Placed with the first layout: the page holding it is shown, the cover is skipped.
    currentBookmark_ = start;
    posPlaced_ = false;
}

bool KsDocView::openStream(KsRef<KsStream> stream) {
    if (!stream) return false;
    LoadResult result = LoadBook(LoadSource{stream, docProps_, container_}, loadOptions());
    const bool loaded = result.ok();
    // A failure leaves nothing of the view's book behind it.
    if (!loaded) closeDocument();
    installLoadResult(std::move(result));
    return loaded;
}

bool KsDocView::parseStream() {
    if (!stream_) return false;
    const int fileSize = fileSize_;
    LoadResult result = ParseBookText(LoadSource{stream_, docProps_, container_}, loadOptions());
    const bool loaded = result.ok();
    if (!loaded) closeDocument();
    installLoadResult(std::move(result));
    // The same file, read again.
    fileSize_ = fileSize;
    return loaded;
}

void KsDocView::makeMessageDocument(const string16& title, const string16& message) {
    closeDocument();
    LoadResult result = MessageDocument(title, message, loadOptions());
    // The view still says what the failed book was read as.
    result.format = formatId_;
    installLoadResult(std::move(result));
}
