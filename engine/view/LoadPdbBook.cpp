#include "engine/view/LoadPdbBook.h"

#include "engine/books/PdbBookPart.h"
#include "engine/core/Log.h"
#include "engine/dom/ldomDocument.h"
#include "engine/view/KsDocumentImport.h"
#include "engine/view/PlaceBookNavigation.h"

bool LoadPdbBook(KsRef<KsStream>& stream, ldomDocument& document, KsLoadingCallback* progress,
                 PdbContentKind* contentKind) {
    KsBookPart part;
    BookNavigation navigation;
    KsRef<TnPropContainer> properties = CreatePropContainer();
    if (!OpenPdbBookPart(stream, part, *properties, contentKind, &navigation)) return false;
    // From here on everything reads the decoded text.
    stream = part.stream;
    document.setContainer(part.container);
    // There is no cache file to reopen; this leaves the document ready for a fresh parse.
    (void)document.openFromCache(progress);
    document.getProps()->copyAllFrom(*properties);

    KsDocumentImport import(document, progress);
    const KsImportStatus status = import.import(part);
    import.finish();
    if (status == KsImportStatus::Rejected)
        LogError("PDB book: the text is not %s",
                 part.parser == KsPartParser::Html ? "HTML" : "plain text");
    if (status != KsImportStatus::Parsed) return false;
    PlaceBookNavigation(document, navigation);
    return true;
}
