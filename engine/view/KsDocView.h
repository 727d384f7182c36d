#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/KsRefCounter.h"
#include "engine/core/KsString.h"
#include "engine/core/TnPropContainer.h"
#include "engine/dom/CacheLoadingCallback.h"
#include "engine/dom/ldomDocumentGeometry.h"
#include "engine/dom/ldomPosition.h"
#include "engine/dom/ldomXRangeList.h"
#include "engine/graphics/KsFont.h"
#include "engine/layout/KsPageList.h"
#include "engine/load/LoadBook.h"
#include "engine/streams/KsContainer.h"
#include "engine/streams/KsStream.h"
#include "engine/view/KsPageImage.h"
#include "engine/view/NavigationHistory.h"
#include "engine/view/PageImageCache.h"
#include "engine/view/ReaderLoadOptions.h"
#include "engine/view/TextHighlight.h"
#include "engine/view/TnFileHist.h"
#include "engine/view/ViewScrollState.h"
#include "engine/view/ViewSearch.h"

class CssStyleSheet;
class KsContentsEntry;
class ldomBlockFormatter;
class KsLoadingCallback;
class ldomDocument;

// How the view shows its document: one long strip, or pages (one or two side by side).
enum class KsViewMode : int { Scroll = 0, Pages = 1 };

// Whether a move updates the remembered reading position (`currentBookmark`).
enum class Remember : bool { No, Yes };

// Whether drawPageImage turns the finished image by the view's rotation, and whether it first
// gives the buffer the view's size.
enum class ImageRotation : bool { Upright, AsView };
enum class ImageSizing : bool { AsGiven, ToView };

// Which end of the selection a word-wise selection command moves.
enum class SelectionBound : bool { Start, End };

// The reader's view of one book, the only object the shell and quillet-cli drive: it loads a
// book, lays it out into pages for its size and font, keeps the reader's place across
// re-layouts, moves by pages, screens and commands, keeps the navigation history, and draws the
// pages. The shell makes one view per opened book.
//
// Sizes are pixels of the view; "y" is a document y in pixels from the top of the laid-out
// document; a page index counts the page list (0 is the cover record when the book has one).
class KsDocView : public KsRefCounter, public CacheLoadingCallback {
public:
    // `bitsPerPixel` of the page images; -1 for the colour draw buffer.
    explicit KsDocView(int bitsPerPixel = -1);
    ~KsDocView() override;
    KsDocView(const KsDocView&) = delete;
    KsDocView& operator=(const KsDocView&) = delete;

    // ===== Loading (KsDocViewLoading.cpp) =====
    // The view asks the loading (engine/load/LoadBook.h) for a document and installs the
    // LoadResult it gets: the book, or the message document of a failure.
    // Opens a file, or an item of an archive ("books.zip@/dir/book.fb2"), and builds its
    // document. False when the book could not be read: then the view shows a message document
    // (or, for path and archive failures, nothing).
    bool LoadDocument(string16 path);
    // Identifies the format of an opened stream and builds the document from it.
    bool openStream(KsRef<KsStream> stream);
    // Runs the parser chain on the current stream.
    bool parseStream();
    // Why the last load failed (LoadFailure::None after a load that worked).
    const LoadError& getLoadError() const { return lastLoadError_; }
    // The options the view loads books with: its settings, stylesheet, main font and page size.
    LoadOptions loadOptions();
    // Drops the document and everything bound to it; the view is empty afterwards.
    void closeDocument();
    // Replaces the document by a new empty one configured from the settings.
    void newDocument();
    // Makes the loaded document (or message document) the view's, shown from its start.
    void installLoadResult(LoadResult&& result);
    // Stores the format in the view and in "doc.file.format" / "doc.file.format.id".
    void setFormatId(int formatId);
    int getFormatId() const { return formatId_; }
    // Replaces the document by a one-page FictionBook document showing the title and message.
    virtual void makeMessageDocument(const string16& title, const string16& message);

    // ===== Stylesheet, layout and reload (KsDocViewLayout.cpp) =====
    // Expands the "$styles" placeholders of the stylesheet text and gives it to the document.
    void applyStyleSheet();
    // Refreshes the fonts and hands the layout parameters to the document; zero sizes are
    // derived from the page rectangle.
    void updateLayoutParams(int width, int height);
    // Chooses the hyphenation dictionary from "tarnkit.hyphenation.enabled" and
    // "tarnkit.hyphenation.language" ("auto": the book's "doc.language"); part of
    // updateLayoutParams.
    void updateHyphenation();
    // Lays the document out into `pages` (null: the view's own) for a page of width x height
    // (0: derived from the view).
    void Render(int width = 0, int height = 0, KsPageList* pages = nullptr);
    // Lays the document out when the layout is stale.
    void checkRender();
    // Marks the layout stale: the next query lays the document out again.
    void invalidateLayout();
    bool isLayoutValid() const { return layoutValid_; }
    // Offers a large document to the document cache; the document's answer (0 when too small).
    int swapToCache(int timeLimitMs);
    // Reparses a plain-text document after its import mode changed.
    void requestReload();
    // 0 = plain text as preformatted lines, 1 = paragraphs found automatically.
    void setTextFormatOptions(int mode);
    void setStyleSheet(const string8& css) { styleSheet_ = css; }
    const string8& getStyleSheet() const { return styleSheet_; }

    // ===== Size, rotation and pages (KsDocViewNavigation.cpp) =====
    // The view size in pixels (each side 80..3000); swapped while the view is turned a quarter.
    void Resize(int width, int height);
    // Turns the view by quarter turns 0..3.
    void rotateTo(int angle);
    int getRotateAngle() const { return rotateAngle_; }
    int getWidth() const { return dx_; }
    int getHeight() const { return dy_; }
    void computePageRects();
    // The rectangle a page is drawn in: the right one for odd pages when two are shown.
    const KsRect& pageRectFor(int pageIndex) const;
    const KsRect& getPageRect(int which) const { return pageRects_[which ? 1 : 0]; }
    // 2 when two pages are shown side by side, else 1.
    int visiblePages() const;
    // Pages shown side by side when the view allows it (1 or 2).
    void setVisiblePageCount(int count) { visiblePageCount_ = count; }
    const KsRect& getPageMargins() const { return margins_; }
    void setPageMargins(const KsRect& margins);

    // ===== Position and moves (KsDocViewNavigation.cpp) =====
    KsViewMode getViewMode() const { return viewMode_; }
    int pageTotal();
    const KsPageList& getPageList() const { return pages_; }
    int currentPageIndex();
    int currentY();
    int documentHeight();
    // Returns to the remembered position after a re-layout.
    void placePosition();
    // The node position at the top of the screen, or null.
    ldomPosition topPosition();
    // The document y of the top of a node position in the current layout; false without one.
    bool positionToY(const ldomPosition& position, int& y);
    // The remembered reading position (null when unknown).
    const ldomPosition& getCurrentBookmark() const { return currentBookmark_; }
    bool scrollTo(int y, Remember remember);
    bool showPage(int index, Remember remember);
    // Moves by `count` screens; true when the place changed.
    bool turnPages(int count);
    void toggleViewMode();
    // Shows the page holding the position (page mode) or scrolls to it; it becomes the
    // remembered position.
    void jumpToBookmark(const ldomPosition& position);

    // ===== Font size (KsDocViewNavigation.cpp) =====
    int getFontSize() const { return fontSize_; }
    const std::vector<int>& getFontSizes() const { return fontSizes_; }
    // Takes the allowed size nearest to `size` as the base font size.
    void chooseFontSize(int size);
    // One allowed size larger (+1) or smaller (-1).
    void stepFontSize(int direction);

    // ===== Scroll bar and position text (KsDocViewNavigation.cpp) =====
    void refreshScrollState();
    const KsScrollState& getScrollState() const { return scrollState_; }
    // "cover", "3 / 9" or "42%".
    const string16& getPositionText() const { return positionText_; }
    // The document y of a scroll bar value.
    int scrollValueToY(int value);

    // ===== Navigation history and chapters (KsDocViewHistory.cpp) =====
    // "<folder>/<file name>", with a leading "/" inside an archive: the file part of history
    // entries.
    string16 navigationKey() const;
    bool savePosToNavigationHistory();
    virtual bool historyBack();
    virtual bool historyForward();
    bool navigateTo(const string16& entry);
    // Shows the place of a node position (a link's target, a contents entry); with
    // Remember::Yes the place left joins the navigation history. False for a null position.
    bool goToPosition(const ldomPosition& position, Remember remember);
    const NavigationHistory& getNavigationHistory() const { return navHistory_; }
    // To the previous (< 0) or next chapter of the table of contents.
    bool stepChapter(int direction);
    // The document's table of contents with the page index and percent of every entry for the
    // present layout (laid out first when stale; -1 for an entry without a place); null without
    // a document.
    KsContentsEntry* updateTocPages();

    // ===== The reader's settings (KsDocViewSettings.cpp) =====
    // Takes the reader settings `changes` holds (ReaderSettingRules.h) into the view's settings
    // and applies them. Keys it does not hold, and values the view does not allow (logged), leave
    // the view as it is. A change that moves text lays the book out again at the next query,
    // where the remembered position (the first word of the screen) stays on screen. The colours
    // are those of a day page; "tarnkit.display.inverse" swaps them (pictures stay as they are).
    // True when something changed.
    bool applySettings(const TnPropAccessor& changes);
    // The present value of every reader setting, as applySettings takes it.
    void getReaderSettings(TnPropAccessor& out) const;
    bool isInverse() const { return inverse_; }

    // ===== Commands (KsDocViewCommands.cpp) =====
    // Runs a DCMD_* command (DocViewCommands.h); 1, or whether the move happened.
    int doCommand(int command, int param);

    // ===== Reading percentage and chapter marks (KsDocViewMarks.cpp) =====
    // 0..10000: how far into the book the screen is.
    int getPosPercent();
    // Chapter starts in 1/10000 of the book, from 0 to 10000 (for the header's position bar).
    const std::vector<int>& getChapterMarks();

    // ===== Page images (KsDocViewDraw.cpp, KsDocViewHeader.cpp, KsDocViewCover.cpp) =====
    // The image of the screen (delta 0), of the screen before it (-1) or after it (+1): the
    // view's size, turned by the view's rotation, ready to be copied to the window as it is.
    // quillet-cli render writes the same image. Null outside the pages. The last two images
    // are kept until the layout, size, selection, bookmarks or clock change.
    KsPageImageRef getScreenImage(int delta);
    // Draws the image getScreenImage(delta) returns into the cache unless it is there.
    void cachePageImage(int delta);
    // Draws a screen into `buffer`: in page mode page `page` (-1: the page holding document y
    // `position`) and, with two pages side by side, the next one; in scroll mode the document
    // from y `position` on. Only the background is drawn without a layout.
    void drawPageImage(KsDrawBuf& buffer, int position, int page, ImageRotation rotation,
                       ImageSizing sizing);
    // Fills the buffer with the background colour.
    void drawBackground(KsDrawBuf& buffer, int offsetX, int offsetY);
    // Draws one page into its rectangle: header, text, footnotes below it; the cover for a
    // cover page. The header shows page numbers base + index and base + pageCount - 1.
    void drawPageTo(KsDrawBuf& buffer, const KsPageRecord& page, const KsRect& rect, int pageCount,
                    int base);
    // Height of the page header above the text (0 when it shows nothing).
    int pageHeaderHeight() const;
    // The header of a page: its page rectangle less 4 pixels at the left, top and right, as
    // high as the header; empty for the cover.
    KsRect pageHeaderRect(int pageIndex) const;
    // The strip of the header the position bar is drawn in (its lowest 6 pixels).
    KsRect positionBarRect(int pageIndex) const;
    // Draws the header of page `pageIndex` (flags: PGHDR_* of PageHeaderText.h).
    void drawPageHeader(KsDrawBuf& buffer, const KsRect& rect, int pageIndex, int flags,
                        int pageCount);
    int getPageHeaderFlags() const { return pageHeaderFlags_; }
    void setPageHeaderFlags(int flags);
    // Battery charge in percent for the header, or negative for none. False when unchanged.
    bool setBatteryState(int state);
    int getBatteryState() const { return batteryState_; }
    // The header's clock: local time "HH:MM", or the fixed text when one is set.
    virtual string16 clockText();
    // A fixed clock text (tests, and the tools that must draw the same image twice); empty
    // returns to the local time.
    void setFixedClockText(const string16& text);
    // Draws the book's cover picture, or its authors, title and series, into the rectangle.
    void drawCoverTo(KsDrawBuf& buffer, const KsRect& rect);

    // ===== Selection (KsDocViewSelection.cpp) =====
    // The document keeps the selected ranges; every change redraws the highlight. Ranges with a
    // null end are never selected.
    // Selects one word (a text span, e.g. a search hit), replacing the selection.
    void markWord(const ldomTextSpan& word);
    // Selects the range (with its flags), replacing the selection; nothing when it is already
    // the only selection.
    void markRange(const ldomXRange& range);
    void markWords(const std::vector<ldomTextSpan>& words);
    void markRanges(const ldomXRangeList& ranges);
    void unmarkAll();
    // Rebuilds the highlighted ranges (document coordinates) from the document's selections.
    void updateSelections();
    // The highlighted ranges of the selection and of the bookmarks, as the page drawing takes
    // them.
    const std::vector<ldomMarkedRange>& getSelectionMarks() const { return selectionMarks_; }
    const std::vector<ldomMarkedRange>& getBookmarkMarks() const { return bookmarkMarks_; }
    // The first selected range, or null.
    const ldomXRange* getSelection() const;
    // The text of the selection, blocks separated by line feeds; empty without one.
    string16 getSelectionText() const;
    // The node position under a window point (turned back from the view's rotation); null in a
    // margin, the page header or outside the pages.
    ldomPosition pointToPosition(KsPoint point);
    // Moves one end of the selection by `distance` words (negative: back); without a selection
    // the first word of the screen is selected first. False when nothing changed.
    bool moveSelectionBound(SelectionBound bound, int distance);
    // Selects the word `distance` words after (negative: before) the selection.
    bool moveSelectionByWords(int distance);

    // ===== Links (KsDocViewLinks.cpp) =====
    // The links with text on the screen (both pages when two are shown), each as the range of
    // its link element, in document order.
    void getCurrentPageLinks(ldomXRangeList& links);
    // Selects the first, next or previous link of the screen and returns the selection; null
    // when there is no such link. Stepping past the end without wrap clears the selection.
    const ldomXRange* firstPageLink();
    const ldomXRange* nextPageLink(bool wrap);
    const ldomXRange* prevPageLink(bool wrap);
    // The selected link of the screen, or null.
    const ldomXRange* activeLink();
    // Follows the selected link.
    virtual bool followActiveLink();
    // Follows a link: "#id" inside the book, or a file of the book's folder (or archive) with
    // an optional "#anchor". With Remember::Yes the place left joins the navigation history.
    // False (the book and place unchanged) for unknown ids, web links, files outside the book
    // and files that cannot be read.
    virtual bool goLink(const string16& link, Remember remember);
    // The target of the link under a window point; empty when there is none.
    string16 linkAtPoint(KsPoint point);
    // The page a link inside the book ("#id") leads to: the page holding the element, found
    // without moving. -1 for ids the book does not have and for links to other files or the web.
    int linkTargetPage(const string16& link);

    // ===== Search (KsDocViewSearch.cpp) =====
    // Every occurrence of the text in the book, in document order, each with its page (see
    // SearchText for what matches). Kept until the text, the case, the document or the layout
    // changes. No hits for an empty text or one longer than kMaxSearchTextUnits; at most
    // kMaxSearchHits (then `capped`).
    const SearchResults& searchAll(const string16& text, SearchCase searchCase);
    // The hit's text with some of its block's text around it, on one line.
    string16 searchHitSnippet(int index);
    // Moves to hit `index` of the last results and marks it: the hits of the screen highlighted,
    // this one as the current hit. With Remember::Yes the place left joins the navigation
    // history (a click in the list of hits; Backspace returns).
    bool goToSearchHit(int index, Remember remember);
    // The next or previous hit of the text: from the current hit while the screen shows it,
    // otherwise from the screen (forwards the first hit on it or after it, backwards the last
    // on it or before it). Past the last (first) hit nothing moves and EndOfBook is answered;
    // the next step in that direction wraps to the first (last) hit.
    SearchStep stepSearch(const string16& text, SearchDirection direction, SearchCase searchCase);

    // One search as the reader's older callers run it: from the screen (CurrentPage), on from
    // the current hit (Continue; a new text starts from the screen) or from the other end of the
    // book (WrapAround). Moves to the hit found and marks it as stepSearch does; false when
    // there is none in that direction.
    bool findText(const string16& text, SearchOrigin origin, SearchDirection direction,
                  SearchCase searchCase);

    // Selects the first place the screen shows the text, without moving; false when it does
    // not show it.
    bool selectTextOnScreen(const string16& text, SearchCase searchCase);

    // ===== Bookmarks and reading history (KsDocViewBookmarks.cpp) =====
    // The reading history of this view (the book and files reached from it).
    TnFileHist& getFileHist() { return fileHist_; }
    // Records the remembered position in the reading history and returns the file's record;
    // null without a file.
    TnFileHistRecord* currentFileRecord();
    // The open file's record as it is (the history unchanged); null when it has none.
    TnFileHistRecord* findFileRecord();
    // Goes back to the last position recorded for this file (after a reload).
    // True when the last position was found and becomes the place shown next.
    bool restorePosition();
    // Stores numbered bookmark 1..63 (0: the first free number) at the screen's position; null
    // when there is no file, no position, no free number or the number is out of range.
    const TnBookmark* storeNumberedBookmark(int number);
    // Goes to numbered bookmark `number`; false when there is none.
    bool recallNumberedBookmark(int number);
    // Drops the numbered bookmarks that lie on the visible page(s); how many went.
    int removeNumberedBookmarksOnPage();
    // Rebuilds the highlighted ranges of the bookmarks.
    void rebuildBookmarkRanges();
    const ldomXRangeList& getBookmarkRanges() const { return bookmarkRanges_; }
    // ===== Highlights (KsDocViewHighlights.cpp) =====
    // The reader's highlights of the open book, kept as path texts and drawn under the text;
    // listed in reading order. Opening another book drops them: the caller hands them in.
    const std::vector<TextHighlight>& getHighlights() const { return highlights_; }
    // Replaces the highlights (e.g. those stored for the book); invalid ones stay listed but are
    // not drawn.
    void setHighlights(std::vector<TextHighlight> highlights);
    // Highlights the range; its id, or 0 when the range is empty or invalid or the book has its
    // most highlights already. The note is cut to its longest length.
    uint32_t addHighlight(const ldomXRange& range, HighlightColour colour,
                          const string16& note = string16());
    bool removeHighlight(uint32_t id);
    bool setHighlightColour(uint32_t id, HighlightColour colour);
    bool setHighlightNote(uint32_t id, const string16& note);
    const TextHighlight* findHighlight(uint32_t id) const;
    // Checks that the highlight's positions still name its quote; when not, finds the quote (by
    // the words around it) and moves the positions there, or marks the highlight lost.
    bool refindHighlight(TextHighlight& highlight);
    // The range of a highlight in this document; null when its positions no longer hold.
    ldomXRange highlightRange(const TextHighlight& highlight);
    // The highlight under a window point; 0 when there is none.
    uint32_t highlightAt(KsPoint point);
    // Goes to the start of a highlight (remembered for Back); false when it has no place.
    bool goToHighlight(uint32_t id);
    const std::vector<ldomMarkedRange>& getHighlightMarks() const { return highlightMarks_; }
    // Takes the highlights the reading history keeps for the open book (found again by their
    // quotes where the book changed); every change above is written back to that record.
    void restoreHighlights();

    // The titles of the sections around a position and the text at it (shortened); false
    // without a node.
    bool getBookmarkPosText(const ldomPosition& position, string16& titleText, string16& posText);
    // The name the history knows the file by when it differs from the file name.
    void setAltFileName(const string16& name) { altFileName_ = name; }

    // ===== State =====
    // Null when no document is loaded (after closeDocument, or an archive without a book).
    ldomDocument* getDocument() const { return doc_.get(); }
    TnPropContainer* getDocProps() const { return docProps_.Get(); }
    TnPropContainer* getSettings() const { return settings_.Get(); }
    const string16& getFileName() const { return fileName_; }
    int getFileSize() const { return fileSize_; }
    KsContainer* getContainer() const { return container_.Get(); }
    KsContainer* getArchiveContainer() const { return arcContainer_.Get(); }
    const KsRef<KsFont>& getMainFont() const { return font_; }
    const KsRef<KsFont>& getHeaderFont() const { return headerFont_; }
    bool getShowCover() const { return showCover_; }
    // Establishes the defaults of every setting the view knows (keeps allowed stored values).
    void fillDefaultProperties();

    // Receives the progress of the next loads (the window's status bar); null for none. Not
    // owned: it must outlive the loads.
    void setLoadingCallback(KsLoadingCallback* callback) { loadObserver_ = callback; }

    // The document cache would report the format of a document it reopens; this program
    // configures no cache, so nothing calls it.
    void onFormatDetected(int formatId) override { setFormatId(formatId); }

private:
    // --- Loading ---
    // A first opening starts reading where the book's "doc.start.link" leads (a MOBI guide's
    // "text" or "start" reference) instead of at the cover; a book without one starts at its top.
    void startAtBookStart();

    // --- Layout ---
    // Whether the book has a cover page (see BookHasCover).
    bool documentHasCover() const;
    void fetchFonts();
    // The book's "doc.language", or empty.
    string8 bookLanguage() const;
    // Hands the highlight colours (turned for an inverse page) to the document's drawing.
    void applyHighlightOptions();
    int pageContentWidth() const;
    int pageContentHeight() const;
    // The layout proper: the block renderer and the page split into `pages` (the cover record
    // first when the book shows its cover).
    bool layoutDocument(KsPageList& pages, int width, int height);
    // How far down the text starts below the cover record (0 without a cover), for a text area
    // `height` high.
    int coverPageHeight(int height) const;
    // How far into the book page `index` is, in 1/10000 (see getPosPercent).
    int pagePercent(int index) const;
    // Formats final blocks for carets and the place under a point (null without a layout).
    ldomBlockFormatter* blockFormatter();
    // Sets or clears a DOC_FLAG_* bit of the document.
    void setDocumentFlag(uint32_t flag, bool on);

    // --- Navigation ---
    bool pageMode() const { return viewMode_ == KsViewMode::Pages; }
    // Page index of the page containing y (0 without pages).
    int pageIndexForY(int y) const;
    // The node position at a document y (null when there is none).
    ldomPosition positionAtY(int y);
    bool pageIndexValid(int index) const { return index >= 0 && index < pages_.count(); }
    // The history entry of the place on screen; empty when it has none.
    string16 currentNavigationEntry();

    // --- Selection, links, search, bookmarks ---
    // The screen in document y: from the top of the current page (or scroll position) to the
    // end of the last page shown (or the view height below). False without pages.
    bool screenBand(int& top, int& bottom);
    // The text range from the top to the bottom of a band of the document; null when it holds
    // no text.
    ldomXRange bandRange(int top, int bottom);
    // Steps through the links of the screen: +1 next, -1 previous, 0 the selected one.
    const ldomXRange* stepPageLink(int direction, bool wrap);
    // Opens another file of the book (the link path resolved and checked) in place of the
    // current one; the book stays as it is when the file cannot be read.
    bool openLinkedFile(const string16& linkPath);
    // The name the reading history uses for the current file.
    const string16& historyFileName() const;
    // The bookmark ranges and their highlight, from the reading history's bookmarks.
    void buildBookmarkRanges();
    // The highlights in document coordinates, and the marks the page drawing takes (bookmarks
    // and highlights together).
    void buildHighlightMarks();
    void joinPageMarks();
    // Writes the highlights into the open book's history record.
    void storeHighlights();
    // The first word on the screen as a range; null when the screen shows no text.
    ldomXRange firstWordOfScreen();
    // Pages and lines of the search hits (a block broken over pages is asked per hit).
    void placeSearchHits();
    // Where the layout broke a block of the search text over pages firstPage..lastPage
    // (computed once per layout).
    const SearchPageBreaks& blockPageBreaks(int block, const KsRect& rect, int firstPage,
                                            int lastPage);
    // Highlights the hits on the screen, the current one marked.
    void markScreenHits();
    // Forwards the first hit on the screen or after it (the hit count when none), backwards the
    // last on it or before it (-1 when none).
    int searchStartIndex(SearchDirection direction);
    // The current hit is marked and on the screen.
    bool currentHitOnScreen();

    // --- Images ---
    void clearPageImageCache() { pageImages_.clear(); }
    // The keys of the screen `delta` screens away: page (page mode) or scroll position; false
    // when there is no such screen.
    bool screenImageKeys(int delta, int& position, int& page);
    // The position bar of a page header.
    void drawPositionBar(KsDrawBuf& buffer, int pageIndex, int flags, uint32_t color);
    void invalidateChapterMarks() { chapterMarksValid_ = false; }

    // Page images: bits per pixel (-1 = 32-bit colour).
    int bitsPerPixel_;
    // View size; the page layout is made for it.
    int dx_ = 400;
    int dy_ = 200;
    int rotateAngle_ = 0;
    // Scroll mode: the document y at the top of the view. Page mode: the current page.
    int scrollY_ = 0;
    int page_ = 0;
    // Whether the remembered position has been applied to the current layout.
    bool posPlaced_ = false;
    ldomPosition currentBookmark_;
    int batteryState_ = -2;
    // The clock as the header last showed it, and a fixed text replacing the local time.
    string16 clockText_;
    string16 fixedClockText_;
    PageImageCache pageImages_;
    int fontSize_ = kReaderDefaultFontSize;
    int headerFontSize_ = 22;
    int interlineSpace_ = kReaderDefaultInterlineSpace;
    std::vector<int> fontSizes_;
    KsViewMode viewMode_ = KsViewMode::Scroll;
    uint32_t backgroundColor_ = 0xFFFFFF;
    uint32_t textColor_ = 0x000060;
    // Whether the two colours above are shown swapped (a night page).
    bool inverse_ = false;
    // 0xFF000000: the text colour.
    uint32_t headerTextColor_ = 0xFF000000;
    KsRef<KsFont> font_;
    KsRef<KsFont> headerFont_;
    KsRef<KsContainer> container_;
    KsRef<KsStream> stream_;
    KsRef<KsContainer> arcContainer_;
    std::unique_ptr<ldomDocument> doc_;
    string8 styleSheet_;
    // The stylesheet text as last compiled, and for which document (documentNumber_ counts the
    // documents the view has made).
    std::unique_ptr<CssStyleSheet> compiledStyleSheet_;
    string8 compiledStyleSheetText_;
    uint64_t compiledForDocument_ = 0;
    uint64_t documentNumber_ = 0;
    KsPageList pages_;
    KsScrollState scrollState_;
    string16 positionText_;
    string16 fileName_;
    int fileSize_ = 0;
    KsRect margins_{12, 6, 12, 6};
    // Left and right page; both the whole view with one page.
    KsRect pageRects_[2];
    int visiblePageCount_ = 2;
    // Which fields the page header shows (PGHDR_* bits of the drawing).
    int pageHeaderFlags_ = 63;
    bool showCover_ = true;
    bool layoutValid_ = false;
    // Set while Render runs: the queries it makes must not start another layout.
    bool rendering_ = false;
    bool swappedToCache_ = false;
    NavigationHistory navHistory_;
    // --- Selection, links, search, bookmarks ---
    // The selection and the bookmarks in document coordinates, for drawing.
    std::vector<ldomMarkedRange> selectionMarks_;
    std::vector<ldomMarkedRange> bookmarkMarks_;
    std::vector<TextHighlight> highlights_;
    std::vector<ldomMarkedRange> highlightMarks_;
    std::vector<ldomMarkedRange> pageMarks_;
    // The search: the document's text as it reads it (made for documentNumber_ and
    // layoutNumber_ as recorded), the last results, and the direction of a pending wrap.
    std::unique_ptr<SearchText> searchText_;
    uint64_t searchTextDocument_ = 0;
    uint64_t searchTextLayout_ = 0;
    std::unordered_map<int, SearchPageBreaks> searchPageBreaks_;
    SearchResults searchResults_;
    uint64_t searchResultsLayout_ = 0;
    int pendingWrap_ = 0;
    // The selection is the screen's search hits (apart and in order: highlighted as they are).
    bool selectionIsSearchHits_ = false;
    // Counts the layouts of the view's pages.
    uint64_t layoutNumber_ = 0;
    // Links to other files stay inside this folder tree: the folder of the book the reader
    // opened, kept while the reader follows links from it (linkedFileName_ is the file a link
    // opened last).
    string16 linkRootFolder_;
    string16 linkedFileName_;
    TnFileHist fileHist_;
    string16 altFileName_;
    bool highlightBookmarks_ = true;
    ldomXRangeList bookmarkRanges_;
    std::vector<int> chapterMarks_;
    bool chapterMarksValid_ = false;
    string16 defaultFontFace_;
    string16 headerFontFace_;
    int formatId_ = 0;
    LoadError lastLoadError_;
    KsLoadingCallback* loadObserver_ = nullptr;  // not owned; see setLoadingCallback
    KsRef<TnPropContainer> settings_;
    KsRef<TnPropContainer> docProps_;
};
