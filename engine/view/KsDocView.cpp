/*
 * Sets up, configures and tears down the view's own state outside the loading, layout and drawing
 * code. The constructor fills the default settings, fetches the fonts and computes the page
 * rectangles, in that order. closeDocument resets every field bound to a document and is also run
 * by the destructor. newDocument installs an empty document while keeping the view's stream,
 * format and size.
 */
#include "engine/view/KsDocView.h"

#include "engine/core/Log.h"
#include "engine/core/StringCollection.h"
#include "engine/core/StringConvert.h"
#include "engine/css/CssStyleSheet.h"
#include "engine/dom/ldomDocument.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/load/DocFormat.h"
#include "engine/view/DefaultStyleSheet.h"
#include "engine/view/ViewSettingsDefaults.h"
#include "engine/view/ViewSettingsKeys.h"

KsDocView::KsDocView(int bitsPerPixel)
    : bitsPerPixel_(bitsPerPixel),
      fontSizes_(DefaultFontSizes()),
      styleSheet_(DefaultStyleSheet()),
      defaultFontFace_(kReaderDefaultFontFaces),
      headerFontFace_("Arial Narrow, Arial, DejaVu Sans"),
      settings_(CreatePropContainer()),
      docProps_(CreatePropContainer()) {
    fillDefaultProperties();
    fetchFonts();
    computePageRects();
}

KsDocView::~KsDocView() {
    closeDocument();
}

void KsDocView::fillDefaultProperties() {
    KsString16Collection faces;
    // Without a font manager the face list stays empty and the defaults are filled from it.
    if (KsFontManager* manager = GetFontManager()) manager->getFaceList(faces);
    ::fillDefaultProperties(*settings_, faces, fontSizes_);
}

void KsDocView::fetchFonts() {
    KsFontManager* manager = GetFontManager();
    // Without a manager both fonts are cleared, so getMainFont and getHeaderFont give null.
    if (!manager) {
        font_ = nullptr;
        headerFont_ = nullptr;
        return;
    }
    // The weight is the normal 400 plus the global adjustment.
    font_ = manager->GetFont(fontSize_, 400 + GetGlobalFontWeightAdjustment(), false,
                             KS_FONT_FAMILY_SANS_SERIF, String16ToUtf8(defaultFontFace_));
    // The reader's face serves the generic family it belongs to (a book's "serif" or
    // "sans-serif"); the other generic families keep their default faces.
    for (int family : {KS_FONT_FAMILY_SERIF, KS_FONT_FAMILY_SANS_SERIF})
        manager->SetGenericFace(family, string8());
    // When no main font was found both generic families stay at their defaults.
    if (font_) manager->SetGenericFace(font_->getFontFamily(), font_->getTypeFace());
    // The header shows the book's title and chapters: their characters in the book's language.
    headerFont_ = manager->GetFont(headerFontSize_, 400, false, KS_FONT_FAMILY_SANS_SERIF,
                                   String16ToUtf8(headerFontFace_), -1, bookLanguage());
}

string8 KsDocView::bookLanguage() const {
    // Empty when the document has no "doc.language"; after closeDocument the properties are empty
    // as well.
    return String16ToUtf8(docProps_->readTextOr("doc.language", string16()));
}

void KsDocView::closeDocument() {
    doc_.reset();
    docProps_->removeAll();
    stream_ = nullptr;
    container_ = nullptr;
    arcContainer_ = nullptr;
    currentBookmark_ = ldomPosition();
    layoutValid_ = false;
    swappedToCache_ = false;
    scrollY_ = 0;
    page_ = 0;
    posPlaced_ = false;
    pages_.clear();
    bookmarkRanges_.clear();
    fileName_ = string16();
    // Page images and chapter marks come from the old document's layout.
    clearPageImageCache();
    invalidateChapterMarks();
    navHistory_.clear();
}

void KsDocView::newDocument() {
    LoadResult empty = EmptyDocument(loadOptions(), docProps_, container_);
    // Only the document is new: the view's stream, format and file stay as they are.
    empty.textStream = stream_;
    empty.format = formatId_;
    empty.streamSize = fileSize_;
    installLoadResult(std::move(empty));
}

void KsDocView::setFormatId(int formatId) {
    formatId_ = formatId;
    // Kept both in the field getFormatId reads and in the document properties.
    WriteDocFormat(*docProps_, formatId);
}
