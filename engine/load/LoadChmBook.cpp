#include "engine/load/LoadChmBook.h"

#include <vector>

#include "engine/books/ChmBook.h"
#include "engine/books/ChmSitemap.h"
#include "engine/books/KsCHMContainer.h"
#include "engine/core/Log.h"
#include "engine/dom/ldomDocument.h"
#include "engine/load/KsDocumentImport.h"

namespace {

// The place of a page (at an anchor of it when the page has that anchor) as a path text.
string16 TargetOf(ldomDocument& document, int page, const string16& anchor) {
    const string16 fragment = ChmBook::FragmentId(page);
    if (!anchor.Empty()) {
        const string16 id = fragment + string16("_") + anchor;
        if (document.getNodeById(id)) return string16("#") + id;
    }
    if (document.getNodeById(fragment)) return string16("#") + fragment;
    return string16();
}

// Adds the book's contents under the document's root entry (see ChmContentsParents). A heading
// leads where the next entry with a page leads.
// FIXME: the EPUB reader places its contents on merged parts too; one placement should serve
// both books.
void AddContents(ldomDocument& document, const std::vector<ChmBook::ContentsItem>& items) {
    std::vector<int> levels;
    for (const ChmBook::ContentsItem& item : items)
        levels.push_back(item.level);
    const std::vector<int> parents = ChmContentsParents(levels);
    std::vector<KsContentsEntry*> added;
    for (size_t i = 0; i < items.size(); ++i) {
        const ChmBook::ContentsItem& item = items[i];
        string16 target;
        if (item.page >= 0) {
            target = TargetOf(document, item.page, item.anchor);
        } else if (item.heading) {
            for (size_t next = i + 1; next < items.size() && target.Empty(); ++next)
                if (items[next].page >= 0)
                    target = TargetOf(document, items[next].page, items[next].anchor);
        }
        KsContentsEntry* parent =
            parents[i] < 0 ? document.getToc() : added[static_cast<size_t>(parents[i])];
        added.push_back(parent->addChild(item.title, ldomPosition(), target));
    }
}

}  // namespace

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
    AddContents(document, book.Contents());
    return opened > 0;
}
