/*
 * Loads PDB-family books. A KF8 book is tried first; when it opens, its parts are merged into one
 * document and the navigation links are rewritten to the merged targets. Otherwise the book is
 * opened as one decoded text part, which replaces the caller's stream and is imported alone. In
 * both branches, the navigation is placed and fonts are registered only after a successful import.
 */
#include "engine/load/LoadPdbBook.h"

#include "engine/books/PdbBookPart.h"
#include "engine/core/Log.h"
#include "engine/css/CssImportSource.h"
#include "engine/dom/ldomDocument.h"
#include "engine/load/BookContentsPlacement.h"
#include "engine/load/BookFonts.h"
#include "engine/load/KsDocumentImport.h"

namespace {

// The fonts of a KF8 book: the @font-face rules of its stylesheet flows name the decoded FONT
// records among the resources.
KsEmbeddedFontList CollectKf8Fonts(const Kf8Book& book) {
    KsEmbeddedFontList fonts;
    KsRef<KsPDBContainer> resources = book.Resources();
    // A book without resources has no fonts.
    if (!resources) return fonts;
    for (int i = 0; i < resources->GetObjectCount(); ++i) {
        const KsContainerItemInfo* item = resources->GetObjectInfo(i);
        const unit16* name = item ? item->GetName() : nullptr;
        if (!name || !string16(name).EndsWith(".css")) continue;
        string8 css;
        if (ReadStyleSheetStream(resources->OpenStream(name, KS_MODE_READ), css))
            AddFontFaceRules(css, string16(), fonts);
    }
    return fonts;
}

bool LoadKf8Parts(const Kf8Book& book, ldomDocument& document, KsLoadingCallback* progress) {
    document.setContainer(book.Resources());
    document.resetForParse();
    document.getProps()->copyAllFrom(*book.Properties());
    KsDocumentImport import(document, progress);
    import.beginParts(KsMergeWriter::Plain);
    const int parts = book.ImportParts(import);
    // A merge that does not finish fails the load before any navigation is placed.
    if (!import.finish()) return false;
    // Missing parts only produce a warning: a book with 8 of its 10 parts still loads.
    if (parts < int(book.PartCount()))
        LogWarn("KF8 book: %d of %zu parts could be read", parts, book.PartCount());
    // The book's links name its parts; in the merged document they name fragments.
    BookNavigation navigation = book.Navigation();
    for (BookContentsLink& link : navigation.contents)
        if (!link.target.Empty()) link.target = import.mergedLink(link.target);
    if (!navigation.startLink.Empty())
        navigation.startLink = import.mergedLink(navigation.startLink);
    PlaceBookNavigation(document, navigation);
    RegisterBookFonts(document, CollectKf8Fonts(book));
    return true;
}

}  // namespace

bool LoadPdbBook(KsRef<KsStream>& stream, ldomDocument& document, KsLoadingCallback* progress,
                 PdbContentKind* contentKind, bool* kf8) {
    // Both outputs are set first, so every return path leaves them defined, failures included.
    if (kf8) *kf8 = false;
    if (contentKind) *contentKind = PDB_CONTENT_NONE;
    Kf8Book book;
    switch (OpenKf8Book(stream, book)) {
        case Kf8Opening::Opened:
            if (kf8) *kf8 = true;
            if (contentKind) *contentKind = PDB_CONTENT_HTML;
            return LoadKf8Parts(book, document, progress);
        // A broken KF8 book fails outright; it is not read again as a MOBI text.
        case Kf8Opening::Broken:
            return false;
        case Kf8Opening::None:
            break;
    }
    KsBookPart part;
    BookNavigation navigation;
    KsRef<TnPropContainer> properties = CreatePropContainer();
    // Properties go into a fresh container and are copied only after the book has opened, so a
    // failed open leaves the document untouched.
    if (!OpenPdbBookPart(stream, part, *properties, contentKind, &navigation)) return false;
    // From here on everything reads the decoded text.
    stream = part.stream;
    document.setContainer(part.container);
    document.resetForParse();
    document.getProps()->copyAllFrom(*properties);

    KsDocumentImport import(document, progress);
    const KsImportStatus status = import.import(part);
    import.finish();
    // Only a rejected text is logged; any status other than Parsed fails the load.
    if (status == KsImportStatus::Rejected)
        LogError("PDB book: the text is not %s",
                 part.parser == KsPartParser::Html ? "HTML" : "plain text");
    if (status != KsImportStatus::Parsed) return false;
    PlaceBookNavigation(document, navigation);
    RegisterBookFonts(document, CollectKf8Fonts(book));
    return true;
}
