#include "engine/view/KsDocView.h"

#include "engine/core/Log.h"
#include "engine/core/StringCollection.h"
#include "engine/core/StringConvert.h"
#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/BuiltinNameTables.h"
#include "engine/dom/ldomDocument.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/streams/KsMemoryStream.h"
#include "engine/view/DefaultStyleSheet.h"
#include "engine/view/DocFormat.h"
#include "engine/view/KsDocumentImport.h"
#include "engine/view/ViewSettingsDefaults.h"
#include "engine/view/ViewSettingsKeys.h"

KsDocView::KsDocView(int bitsPerPixel)
    : bitsPerPixel_(bitsPerPixel),
      fontSizes_(DefaultFontSizes()),
      styleSheet_(DefaultStyleSheet()),
      defaultFontFace_("Arial, DejaVu Sans"),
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
    if (KsFontManager* manager = GetFontManager()) manager->getFaceList(faces);
    ::fillDefaultProperties(*settings_, faces, fontSizes_);
}

void KsDocView::fetchFonts() {
    KsFontManager* manager = GetFontManager();
    if (!manager) {
        font_ = nullptr;
        headerFont_ = nullptr;
        return;
    }
    font_ = manager->GetFont(fontSize_, 400 + GetGlobalFontWeightAdjustment(), false,
                             KS_FONT_FAMILY_SANS_SERIF, String16ToUtf8(defaultFontFace_));
    // The reader's face serves the generic family it belongs to (a book's "serif" or
    // "sans-serif"); the other generic families keep their default faces.
    for (int family : {KS_FONT_FAMILY_SERIF, KS_FONT_FAMILY_SANS_SERIF})
        manager->SetGenericFace(family, string8());
    if (font_) manager->SetGenericFace(font_->getFontFamily(), font_->getTypeFace());
    // The header shows the book's title and chapters: their characters in the book's language.
    headerFont_ = manager->GetFont(headerFontSize_, 400, false, KS_FONT_FAMILY_SANS_SERIF,
                                   String16ToUtf8(headerFontFace_), -1, bookLanguage());
}

string8 KsDocView::bookLanguage() const {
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
    clearPageImageCache();
    invalidateChapterMarks();
    navHistory_.clear();
}

void KsDocView::newDocument() {
    posPlaced_ = false;
    swappedToCache_ = false;
    currentBookmark_ = ldomPosition();
    layoutValid_ = false;
    pages_.clear();
    doc_.reset();
    auto document = std::make_unique<ldomDocument>();
    ++documentNumber_;
    bookmarkRanges_.clear();
    clearPageImageCache();
    document->setProps(docProps_);
    uint32_t flags = 0;
    const TnPropContainer& s = *settings_;
    if (s.readIntOr(PROP_TXT_OPTION_PREFORMATTED, 0)) flags |= DOC_FLAG_PREFORMATTED_TEXT;
    if (s.readIntOr(PROP_FOOTNOTES, 1)) flags |= DOC_FLAG_ENABLE_FOOTNOTES;
    if (s.readIntOr(PROP_EMBEDDED_STYLES, 1)) flags |= DOC_FLAG_ENABLE_INTERNAL_STYLES;
    if (s.readIntOr(PROP_EMBEDDED_FONTS, 1)) flags |= DOC_FLAG_ENABLE_DOC_FONTS;
    document->styles().setDocFlags(flags);
    document->styles().setSpaceCondensingPercent(
        s.readIntOr(PROP_FORMAT_SPACE_CONDENSING_PERCENT, 50));
    document->setContainer(container_);
    loadBuiltinNameTables(*document);
    doc_ = std::move(document);
}

void KsDocView::setFormatId(int formatId) {
    formatId_ = formatId;
    docProps_->writeInt("doc.file.format.id", formatId);
    docProps_->writeText("doc.file.format", DocFormatName(formatId));
}

namespace {

// Text as the content of an XML element.
string8 XmlEscaped(const string16& text) {
    string8 out;
    const string8 utf8 = String16ToUtf8(text);
    for (int32_t i = 0; i < utf8.Length(); ++i) {
        switch (utf8[i]) {
            case '&':
                out.Append("&amp;");
                break;
            case '<':
                out.Append("&lt;");
                break;
            case '>':
                out.Append("&gt;");
                break;
            default:
                out.Append(utf8[i]);
        }
    }
    return out;
}

}  // namespace

void KsDocView::makeMessageDocument(const string16& title, const string16& message) {
    closeDocument();
    showCover_ = false;
    newDocument();
    scrollY_ = 0;
    page_ = 0;
    // A small FictionBook, read like any book so that it is styled like one.
    const string8 escapedTitle = XmlEscaped(title);
    string8 fb2(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook><description>"
        "<title-info><book-title><lang>");
    fb2.Append(escapedTitle);
    fb2.Append("</lang></book-title></title-info></description><body>");
    if (!title.Empty()) {
        fb2.Append("<title><p>");
        fb2.Append(escapedTitle);
        fb2.Append("</p></title>");
    }
    fb2.Append("<p>");
    fb2.Append(XmlEscaped(message));
    fb2.Append("</p></body></FictionBook>\n");
    applyStyleSheet();
    updateLayoutParams(0, 0);
    {
        KsDocumentImport import(*doc_);
        KsBookPart part;
        part.stream =
            CreateMemoryStream(fb2.CStr(), size_t(fb2.Length()), MemoryCopy::Copy, KS_MODE_READ);
        part.parser = KsPartParser::Fb2;
        if (import.import(part) != KsImportStatus::Parsed)
            LogError("makeMessageDocument: the message document does not parse");
        import.finish();
    }
    applyStyleSheet();
    docProps_->removeAll();
    doc_->setProps(docProps_);
    docProps_->writeText("doc.title", title);
    invalidateLayout();
}
