/*
 * Loads an EPUB book into one document. EpubBook opens the package through the import object, then
 * the document takes the book's container and metadata, and the cover is checked. The spine parts
 * are merged; after that, cover-only parts are hidden, the table of contents is placed against the
 * parts, and the @font-face fonts are gathered and registered. Hiding and font gathering look up
 * merged fragments by id, so they run after finish. An encrypted book becomes a notice document
 * instead of a failure.
 */
#include "engine/load/LoadEpubBook.h"

#include "engine/books/EpubBook.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/css/CssImportSource.h"
#include "engine/dom/PictureOnlyContent.h"
#include "engine/dom/ldomDocument.h"
#include "engine/graphics/KsImageSource.h"
#include "engine/load/BookContentsPlacement.h"
#include "engine/load/BookCoverImage.h"
#include "engine/load/BookFileFacts.h"
#include "engine/load/BookFonts.h"
#include "engine/load/KsDocumentImport.h"
#include "engine/streams/KsMemoryStream.h"
#include "engine/streams/PathUtils.h"

namespace {

// What a book encrypted with anything but a font obfuscation shows instead of its text.
constexpr char kEncryptedContent[] =
    "<html><body><h3>Encrypted content</h3><hr/>"
    "<p>This document is encrypted (has DRM protection).</p>"
    "<p>This book is protected by its seller and cannot be read in Quillet.</p>"
    "<p>To read this book, please use software recommended by book seller.</p>"
    "<hr/><p></p></body></html>";

bool WriteEncryptedContentDocument(KsDocumentImport& import) {
    LogError("EPUB document contains encrypted items");
    KsBookPart part;
    // Wrapped rather than copied: the text is a static array that outlives the stream. The size
    // drops the terminating null.
    part.stream =
        CreateMemoryStream(kEncryptedContent, sizeof kEncryptedContent - 1, MemoryCopy::Wrap);
    part.parser = KsPartParser::Html;
    part.charset = string16("utf-8");
    const bool written = import.import(part) == KsImportStatus::Parsed;
    // finish runs even when the notice did not parse, and both must succeed.
    return import.finish() && written;
}

// The cover image, when it exists and decodes, becomes "doc.cover.file".
void SetCover(const EpubBook& book, ldomDocument& document) {
    const string16 path = book.coverImagePath();
    if (path.Empty()) return;
    LogInfo("EPUB coverpage file: %s", Utf8ForLog(path).c_str());
    KsRef<KsStream> stream = book.container()->OpenStream(path, KS_MODE_READ);
    KsImageSourceRef image = stream ? CreateStreamImageSource(nullptr, stream) : nullptr;
    // A file that opens but does not decode to a positive size is not named as the cover.
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0) {
        LogError("EPUB coverpage image cannot be read: %s", Utf8ForLog(path).c_str());
        return;
    }
    LogInfo("EPUB coverpage image is correct: %d x %d", image->GetWidth(), image->GetHeight());
    document.getProps()->writeText("doc.cover.file", path);
}

// A part that holds nothing but the cover picture (a converter's cover and title pages) would
// show the picture again after the reader's own cover page: it is hidden.
void HideCoverParts(ldomDocument& document, const std::vector<BookPart>& parts) {
    string16 cover;
    // Relies on SetCover having written the property; without a cover, nothing is hidden.
    if (!document.getProps()->readText("doc.cover.file", cover) || cover.Empty()) return;
    // Only where the reader shows the cover page itself.
    if (!BookHasCover(document)) return;
    const uint16_t hidden = document.getAttrNameIndex("hidden");
    for (const BookPart& part : parts) {
        ldomNode* fragment = document.getNodeById(part.fragmentId);
        if (!HoldsOnlyPicture(fragment, cover)) continue;
        LogDebug("EPUB part %s holds only the cover picture: not shown",
                 Utf8ForLog(part.path).c_str());
        // The fragment is marked hidden, and every element visitElements reaches is set to render
        // invisibly, so nothing of the part is drawn.
        fragment->setAttributeValue(0, hidden, string16("hidden"));
        fragment->visitElements([](ldomNode* e) { e->setRenderMethod(RenderMethod::Invisible); });
    }
}

// The fonts of the book: the @font-face rules of the manifest's stylesheets, then of each part's
// own style elements (which the merge keeps in the part's "stylesheet" element).
KsEmbeddedFontList CollectFonts(const EpubBook& book, ldomDocument& document,
                                const std::vector<BookPart>& parts) {
    KsEmbeddedFontList fonts;
    for (const string16& path : book.styleSheetPaths()) {
        string8 css;
        if (ReadStyleSheetStream(book.container()->OpenStream(path, KS_MODE_READ), css))
            AddFontFaceRules(css, ExtractPath(path), fonts);
    }
    for (const BookPart& part : parts) {
        ldomNode* fragment = document.getNodeById(part.fragmentId);
        // The merge keeps a part's own style elements in a "stylesheet" element as the fragment's
        // first child; a part without one is skipped.
        ldomNode* styles = fragment ? fragment->firstChild() : nullptr;
        if (!styles || !styles->isElement() || !styles->isNodeName("stylesheet")) continue;
        // The part's folder is the base, so relative font URLs resolve as they would from that
        // part.
        AddFontFaceRules(String16ToUtf8(styles->text()), ExtractPath(part.path), fonts);
    }
    return fonts;
}

}  // namespace

bool LoadEpubBook(KsRef<KsStream> stream, ldomDocument& document, KsLoadingCallback* progress,
                  std::string* why) {
    KsDocumentImport import(document, progress);
    EpubBook book;
    const EpubBook::OpenResult opened = book.open(std::move(stream), import);
    // Encrypted content is not a failure: the load's result is whether the notice document was
    // written.
    if (opened == EpubBook::OpenResult::Encrypted) return WriteEncryptedContentDocument(import);
    if (opened != EpubBook::OpenResult::Opened) {
        LogError("EPUB book cannot be read: %s", EpubOpenResultText(opened));
        if (why) *why = EpubOpenResultText(opened);
        return false;
    }
    document.setContainer(book.container());
    book.package().writeMetadata(*document.getProps());
    SetCover(book, document);
    document.resetForParse();

    const std::vector<BookPart> parts = book.parts();
    if (parts.empty()) {
        LogError("EPUB book has no text documents");
        if (why) *why = "the book has no text documents";
        return false;
    }
    import.beginParts(KsMergeWriter::Plain);
    const int merged = book.importParts(import);
    const bool finished = import.finish();
    HideCoverParts(document, parts);
    LogDebug("EPUB: %d documents merged", merged);
    PlaceBookToc(document, book.readToc(import), parts);
    RegisterBookFonts(document, CollectFonts(book, document, parts));
    // A finished merge in which no part was merged still fails.
    return finished && merged > 0;
}
