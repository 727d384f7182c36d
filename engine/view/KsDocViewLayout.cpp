// The view's side of layout: the stylesheet it gives the document, the parameters the document
// is laid out with, when the layout runs, and the reload of plain text whose import mode changed.
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/ldomDocument.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/layout/DocumentRender.h"
#include "engine/layout/FormattedBlockSource.h"
#include "engine/layout/FormattedText.h"
#include "engine/layout/FormattedTextCache.h"
#include "engine/layout/HyphDictionaries.h"
#include "engine/load/DocFormat.h"
#include "engine/streams/DeadlineTimer.h"
#include "engine/load/BookCoverImage.h"
#include "engine/view/KsDocView.h"
#include "engine/view/StyleSheetPlaceholders.h"
#include "engine/view/ViewSettingsKeys.h"

namespace {

// Documents smaller than this are never offered to the document cache.
constexpr int kMinSwapFileSize = 30000;
// The cache minimum when the setting is missing (the stored default is smaller).
constexpr int kDefaultMinFileSizeToCache = 1048576;
constexpr int kSwapTimeLimitMs = 100;

}  // namespace

void KsDocView::applyStyleSheet() {
    if (!doc_) return;
    KsRef<TnPropAccessor> styles = settings_->subset("styles.");
    const string8 css = ExpandStyleSheetPlaceholders(styleSheet_, *styles);
    CssStyleSheet& sheet = doc_->getStyleSheet();
    // The text is compiled once per document; later calls restore the compiled rules (the
    // writers add the book's own stylesheets on top of them while a book is read).
    if (compiledStyleSheet_ && compiledForDocument_ == documentNumber_ &&
        compiledStyleSheetText_ == css) {
        sheet = *compiledStyleSheet_;
        return;
    }
    sheet.clear();
    if (!sheet.parse(css)) LogWarn("applyStyleSheet: the stylesheet has errors");
    compiledStyleSheet_ = std::make_unique<CssStyleSheet>(sheet);
    compiledStyleSheetText_ = css;
    compiledForDocument_ = documentNumber_;
}

int KsDocView::pageContentWidth() const {
    const KsRect& rect = pageRects_[0];
    const int width = rect.right > rect.left ? rect.right - rect.left : dx_;
    return width - margins_.left - margins_.right;
}

int KsDocView::pageContentHeight() const {
    const KsRect& rect = pageRects_[0];
    const int height = rect.bottom > rect.top ? rect.bottom - rect.top : dy_;
    return height - margins_.top - margins_.bottom - pageHeaderHeight();
}

bool KsDocView::documentHasCover() const {
    return doc_ && BookHasCover(*doc_);
}

void KsDocView::updateLayoutParams(int width, int height) {
    if (!doc_ || !doc_->getRootNode()) return;
    showCover_ = documentHasCover();
    if (width == 0) width = pageContentWidth();
    if (height == 0) height = pageContentHeight();
    // Margins larger than a small view would leave nothing (or less) to lay text out in.
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    fetchFonts();
    updateHyphenation();
    SetFloatingPunctuation(settings_->readIntOr(PROP_FLOATING_PUNCTUATION, 1) != 0);
    if (!font_ || !headerFont_) return;
    applyStyleSheet();
    doc_->styles().setBookLanguage(bookLanguage());
    (void)doc_->styles().setRenderProps(width, height, font_, interlineSpace_, settings_.Get());
    applyHighlightOptions();
}

void KsDocView::applyHighlightOptions() {
    if (!doc_) return;
    HighlightOptions highlight;
    highlight.mode = settings_->readIntOr(PROP_HIGHLIGHT_COMMENT_BOOKMARKS, 2);
    highlight.selectionColor =
        settings_->readColorOr(PROP_HIGHLIGHT_SELECTION_COLOR, 0xC0C0C0) & 0xFFFFFF;
    highlight.commentColor =
        settings_->readColorOr(PROP_HIGHLIGHT_BOOKMARK_COLOR_COMMENT, 0xA08000) & 0xFFFFFF;
    highlight.correctionColor =
        settings_->readColorOr(PROP_HIGHLIGHT_BOOKMARK_COLOR_CORRECTION, 0xA00000) & 0xFFFFFF;
    if (inverse_) {
        // Chosen for a light page: on a dark one the same marks would hide the light text.
        highlight.selectionColor ^= 0xFFFFFF;
        highlight.commentColor ^= 0xFFFFFF;
        highlight.correctionColor ^= 0xFFFFFF;
        highlight.bookColours = false;
        // Deep tints of the same four colours: the light text stays readable on them.
        highlight.highlightColours = {0x5C5000, 0x1E4A1E, 0x1E3A64, 0x5A2040};
    }
    FormattedTextCache::of(*doc_).setHighlightOptions(highlight);
}

int KsDocView::coverPageHeight(int height) const {
    return showCover_ ? height + 4 * margins_.bottom : 0;
}

void KsDocView::Render(int width, int height, KsPageList* pages) {
    if (!doc_ || !doc_->getRootNode()) return;
    if (width == 0) width = pageContentWidth();
    if (height == 0) height = pageContentHeight();
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    updateLayoutParams(width, height);
    if (!font_ || !headerFont_) return;
    LogInfo("Render(width=%d, height=%d, fontSize=%d)", width, height, fontSize_);
    KsPageList& target = pages ? *pages : pages_;
    rendering_ = true;
    const bool laidOut = layoutDocument(target, width, height);
    rendering_ = false;
    if (KsFontManager* manager = GetFontManager()) manager->gc();
    // An empty layout is no layout: the next query tries again instead of showing nothing. A
    // layout into another page list leaves the document's boxes fitting that list, not the
    // view's pages: the view lays itself out again before its next query.
    layoutValid_ = &target == &pages_ && laidOut && !pages_.empty();
    if (!layoutValid_) return;
    ++layoutNumber_;
    LogInfo("Updating selections...");
    updateSelections();
    buildHighlightMarks();
    LogInfo("Render is finished");
    if (!swappedToCache_) {
        const int fileSize = docProps_->readIntOr("doc.file.size", 0);
        const int minSize =
            settings_->readIntOr(PROP_MIN_FILE_SIZE_TO_CACHE, kDefaultMinFileSizeToCache);
        LogInfo("Check whether to swap: file size = %d, min size to cache = %d", fileSize, minSize);
        if (fileSize >= minSize) {
            (void)swapToCache(kSwapTimeLimitMs);
            // A failed swap is not tried again for this document.
            swappedToCache_ = true;
        }
    }
    rebuildBookmarkRanges();
}

ldomBlockFormatter* KsDocView::blockFormatter() {
    // Stateless: it reads the formatted paragraphs the document keeps for its boxes.
    static FormattedBlockSource source;
    return doc_ && (layoutValid_ || rendering_) ? &source : nullptr;
}

bool KsDocView::layoutDocument(KsPageList& pages, int width, int height) {
    KsRenderParams params;
    params.width = width;
    params.height = height;
    params.showCover = showCover_;
    params.coverPageHeight = coverPageHeight(height);
    params.font = font_;
    params.interlineSpace = interlineSpace_;
    params.settings = settings_.Get();
    params.progress = loadObserver_;
    return RenderDocument(*doc_, pages, params);
}

int KsDocView::swapToCache(int timeLimitMs) {
    const int fileSize = docProps_->readIntOr("doc.file.size", 0);
    LogInfo("KsDocView::swapToCache(fs = %d)", fileSize);
    if (fileSize < kMinSwapFileSize || !doc_) return 0;
    DeadlineTimer timer(timeLimitMs);
    return static_cast<int>(doc_->swapToCache(timer));
}

void KsDocView::checkRender() {
    if (layoutValid_ || rendering_) return;
    LogInfo("KsDocView::checkRender() : render is required");
    // The two-page condition depends on the mode and the font size as well as on the size.
    computePageRects();
    Render(0, 0, nullptr);
    clearPageImageCache();
    invalidateChapterMarks();
    // Render marks the layout valid only when it produced pages: an empty layout (no font, no
    // renderer, nothing to show) stays stale.
    posPlaced_ = false;
}

void KsDocView::updateHyphenation() {
    const bool enabled = settings_->readIntOr(PROP_HYPHENATION_ENABLED, 1) != 0;
    const string8 language =
        String16ToUtf8(settings_->readTextOr(PROP_HYPHENATION_LANGUAGE, string16("auto")));
    (void)SelectHyphenation(enabled, language, bookLanguage());
}

void KsDocView::invalidateLayout() {
    layoutValid_ = false;
    clearPageImageCache();
    invalidateChapterMarks();
    // Formatted with the old fonts, hyphenation and highlight options.
    if (doc_) doc_->dropLayoutData();
}

void KsDocView::setTextFormatOptions(int mode) {
    const int current = settings_->readIntOr(PROP_TXT_OPTION_PREFORMATTED, 0) ? 0 : 1;
    LogInfo("setTextFormatOptions( %d ), current state = %d", mode, current);
    if (mode == current) return;
    const bool preformatted = mode == 0;
    settings_->writeBool(PROP_TXT_OPTION_PREFORMATTED, preformatted);
    if (doc_) {
        ldomDocumentStyles& styles = doc_->styles();
        uint32_t flags = styles.getDocFlags() & ~uint32_t{DOC_FLAG_PREFORMATTED_TEXT};
        if (preformatted) flags |= DOC_FLAG_PREFORMATTED_TEXT;
        styles.setDocFlags(flags);
    }
    if (formatId_ == doc_format_txt) {
        requestReload();
        LogInfo("setTextFormatOptions() -- new value set, reload requested");
    } else {
        LogInfo("setTextFormatOptions() -- doc format is %d, reload is necessary for %d only",
                formatId_, int{doc_format_txt});
    }
}

void KsDocView::requestReload() {
    if (formatId_ != doc_format_txt) return;
    // Reparse the open stream while it is there; otherwise load the file again by its name.
    // With neither there is nothing to reload.
    if (stream_) {
        (void)stream_->SetPos(0);
        if (!parseStream()) LogWarn("requestReload: the text no longer parses");
        checkRender();
        return;
    }
    if (fileName_.Empty()) {
        LogWarn("requestReload: no stream and no file name to reload from");
        return;
    }
    // The place goes to the reading history, which brings the reader back to it.
    (void)currentFileRecord();
    const string16 fileName = fileName_;
    if (!LoadDocument(fileName))
        makeMessageDocument(string16("Error while opening document ") + fileName, string16());
    else {
        restorePosition();
        restoreHighlights();
    }
    checkRender();
}
