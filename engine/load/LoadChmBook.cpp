/*
 * Opens a CHM book from a stream and merges its pages into one document. The container becomes the
 * document's, then the book's system files, contents file and page plan are read. Title and
 * language go into the properties before the pages are imported, and the contents tree is placed
 * last. Success means that at least one page opened.
 */
#include "engine/load/LoadChmBook.h"

#include <vector>

#include "engine/books/ChmBook.h"
#include "engine/books/ChmSitemap.h"
#include "engine/books/KsCHMContainer.h"
#include "engine/core/Log.h"
#include "engine/dom/ldomDocument.h"
#include "engine/load/BookContentsPlacement.h"
#include "engine/load/KsDocumentImport.h"

bool LoadChmBook(KsRef<KsStream> stream, ldomDocument& document, KsLoadingCallback* progress) {
    KsRef<KsCHMContainer> container = KsCHMContainer::Open(stream);
    if (!container) return false;
    document.setContainer(container);
    document.resetForParse();

    KsDocumentImport import(document, progress);
    ChmBook book;
    if (!book.ReadSystemFiles(*container)) return false;
    std::vector<ChmSitemapEntry> contents;
    (void)book.ReadContentsFile(*container, import, contents);
    if (!book.PlanPages(*container, contents)) return false;

    TnPropContainer& properties = *document.getProps();
    const string16 title = book.Title();
    if (!title.Empty()) properties.writeText("doc.title", title);
    if (!book.Language().empty()) properties.writeText("doc.language", book.Language().c_str());

    import.beginParts(KsMergeWriter::AutoClose, KsPartPaths::IgnoreCase);
    const int opened = book.ImportPages(*container, import, progress);
    import.finish();
    LogDebug("CHM: %d documents merged", opened);
    PlaceChmContents(document, book.Contents());
    return opened > 0;
}
