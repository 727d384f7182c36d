// The links of the screen, stepping through them, and following a link inside the book or to
// another file of it.
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomPathPosition.h"
#include "engine/load/BookFileFacts.h"
#include "engine/streams/KsDirectoryContainer.h"
#include "engine/streams/PathUtils.h"
#include "engine/view/KsDocView.h"
#include "engine/view/LinkKeeper.h"
#include "engine/view/LinkTarget.h"

namespace {

bool IsSeparator(unit16 unit) {
    return unit == '/' || unit == '\\';
}

}  // namespace

// Gives the document's y band on screen. In scroll mode it runs from scrollY_ to scrollY_ + dy_.
// In page mode it covers the current page, extended to the end of the next page when two are
// shown. It fails when there is no layout or the current page index is invalid.
bool KsDocView::screenBand(int& top, int& bottom) {
    checkRender();
    if (!doc_ || pages_.empty()) return false;
    if (!pageMode()) {
        top = scrollY_;
        bottom = scrollY_ + dy_;
        return true;
    }
    const int page = currentPageIndex();
    if (!pageIndexValid(page)) return false;
    top = pages_[page].start;
    bottom = pages_[page].end();
    // With two pages side by side the right one is shown too, when there is one.
    if (visiblePages() == 2 && pageIndexValid(page + 1)) bottom = pages_[page + 1].end();
    return true;
}

ldomXRange KsDocView::bandRange(int top, int bottom) {
    if (!doc_ || bottom <= top) return ldomXRange();
    const ldomDocumentGeometry geometry(*doc_, blockFormatter());
    const ldomPosition start = geometry.positionAt(0, top, 1);
    // The band's first position is searched forward from its top row. Its last is searched
    // backward from bottom - 1, which keeps the end inside the band.
    const ldomPosition end = geometry.positionAt(10000, bottom - 1, -1);
    // A missing end or reversed ends, as in a band with no text, give a null range.
    if (start.isNull() || end.isNull() || ComparePositions(start, end) > 0) return ldomXRange();
    return ldomXRange(start, end);
}

void KsDocView::getCurrentPageLinks(ldomXRangeList& links) {
    // The list is cleared first, so on any failure the caller gets no links rather than stale
    // ones.
    links.clear();
    int top = 0;
    int bottom = 0;
    if (!screenBand(top, bottom)) return;
    const ldomXRange band = bandRange(top, bottom);
    if (band.isNull()) return;
    LinkKeeper keeper(links);
    band.forEach(keeper);
}

// Finds the link the selection starts in by comparing node data indexes. Direction +1 or -1 steps
// from there, and 0 only re-marks it. Without a match the index is -1, so a forward step goes to
// the first link and a backward step to the last. Example with three links and the selection on
// the last one: a forward step gives 3, which is out of range. With wrap it becomes 0; without
// wrap the marks are cleared and null is returned.
const ldomXRange* KsDocView::stepPageLink(int direction, bool wrap) {
    ldomXRangeList links;
    getCurrentPageLinks(links);
    if (links.empty()) return nullptr;
    const int count = static_cast<int>(links.length());
    int index = -1;
    if (const ldomXRange* selection = getSelection()) {
        const ldomNode* node = selection->getStart().getNode();
        for (int i = 0; node && i < count; ++i) {
            const ldomNode* link = links[static_cast<size_t>(i)].getStart().getNode();
            if (link && link->getDataIndex() == node->getDataIndex()) {
                index = i;
                break;
            }
        }
    }
    if (direction > 0) {
        ++index;
        if (index >= count) {
            if (!wrap) {
                unmarkAll();
                return nullptr;
            }
            index = 0;
        }
    } else if (direction < 0) {
        // With no match this lands on the last link, so index - 1 goes below zero only when the
        // first link was selected.
        index = index < 0 ? count - 1 : index - 1;
        if (index < 0) {
            if (!wrap) {
                unmarkAll();
                return nullptr;
            }
            index = count - 1;
        }
    } else if (index < 0) {
        unmarkAll();
        return nullptr;
    }
    markRange(links[static_cast<size_t>(index)]);
    // updateSelections runs after markRange so that getSelection returns the newly marked range.
    updateSelections();
    return getSelection();
}

const ldomXRange* KsDocView::firstPageLink() {
    ldomXRangeList links;
    getCurrentPageLinks(links);
    if (links.empty()) return nullptr;
    // Marks the screen's first link, whatever is selected now.
    markRange(links[0]);
    return getSelection();
}

const ldomXRange* KsDocView::nextPageLink(bool wrap) {
    return stepPageLink(+1, wrap);
}

const ldomXRange* KsDocView::prevPageLink(bool wrap) {
    return stepPageLink(-1, wrap);
}

const ldomXRange* KsDocView::activeLink() {
    return stepPageLink(0, false);
}

bool KsDocView::followActiveLink() {
    const ldomXRange* link = activeLink();
    if (!link) return false;
    const ldomNode* element = link->getStart().getNode();
    // The selection's start node may be text inside the link; EnclosingLink gives the element
    // whose href is read.
    const ldomNode* target = EnclosingLink(element);
    if (!target) return false;
    const string16 href = target->attrValue("href");
    if (href.Empty()) return false;
    return goLink(href, Remember::Yes);
}

string16 KsDocView::linkAtPoint(KsPoint point) {
    const ldomPosition position = pointToPosition(point);
    const ldomNode* link = EnclosingLink(position.getNode());
    // Empty when the point lies outside any link.
    return link ? link->attrValue("href") : string16();
}

int KsDocView::linkTargetPage(const string16& link) {
    // Only in-book links of the form "#id" with at least one character after "#" have a page.
    // checkRender runs before positionToY so that y refers to the current layout.
    if (!doc_ || link.Length() < 2 || link[0] != '#') return -1;
    checkRender();
    const ldomPosition target = ldomPosition::fromString(doc_.get(), link);
    int y = 0;
    if (target.isNull() || !positionToY(target, y)) return -1;
    return pageIndexForY(y);
}

bool KsDocView::goLink(const string16& linkText, Remember remember) {
    LogInfo("goLink(%s)", Utf8ForLog(linkText).c_str());
    string16 link = linkText;
    // An empty link text falls back to the href of the selected link.
    if (link.Empty()) {
        if (const ldomXRange* active = activeLink())
            if (const ldomNode* element = EnclosingLink(active->getStart().getNode()))
                link = element->attrValue("href");
    }
    if (link.Empty() || !doc_) return false;
    // A bare "#" is too short for an id and goes on as a path.
    if (link[0] == '#' && link.Length() > 1) {
        const ldomPosition target = ldomPosition::fromString(doc_.get(), link);
        if (target.isNull()) {
            LogInfo("goLink: no element has the id %s", Utf8ForLog(link.Substr(1)).c_str());
            return false;
        }
        return goToPosition(target, remember);
    }
    const LinkTarget target = SplitLink(link);
    // Links with no path, or with a scheme, are not opened as book files.
    if (target.path.Empty() || LinkHasScheme(target.path)) return false;
    LogInfo("Link to another file: %s   anchor=%s", Utf8ForLog(target.path).c_str(),
            Utf8ForLog(target.anchor).c_str());
    // Saved before the file is opened; the anchor step below uses Remember::No, because the place
    // left is already recorded.
    if (remember == Remember::Yes) (void)savePosToNavigationHistory();
    if (!openLinkedFile(target.path)) return false;
    if (!target.anchor.Empty()) return goLink(string16("#") + target.anchor, Remember::No);
    return true;
}

bool KsDocView::openLinkedFile(const string16& linkPath) {
    string16 folder = docProps_->readTextOr("doc.file.path", string16());
    if (!folder.Empty() && !IsSeparator(folder[folder.Length() - 1])) folder.Append('/');
    const string16 currentName = docProps_->readTextOr("doc.file.name", string16());
    LogInfo("Current path: %s   filename:%s", Utf8ForLog(folder).c_str(),
            Utf8ForLog(currentName).c_str());
    const bool inArchive = !docProps_->readTextOr("doc.archive.name", string16()).Empty();
    // Inside an archive the names are item paths ("OEBPS/ch2.html"); a leading "/" starts at
    // the archive's root (as in the entries of the navigation history).
    string16 relative = linkPath;
    // Leading separators are removed in an archive, so the result is an item path without a root
    // mark.
    if (inArchive)
        while (!relative.Empty() && IsSeparator(relative[0]))
            relative = relative.Substr(1);
    const string16 pathName = CombinePaths(folder + ExtractPath(currentName), relative);
    LogInfo("Base dir: %s newPathName=%s", Utf8ForLog(folder).c_str(),
            Utf8ForLog(pathName).c_str());

    KsRef<KsContainer> container;
    string16 itemName;
    if (inArchive) {
        container = arcContainer_ ? arcContainer_ : container_;
        // A path that would leave the archive gets no container, and so it ends in the "cannot
        // find" failure below.
        if (!StaysInsideArchive(pathName)) container = nullptr;
        itemName = pathName;
    } else {
        // The folder tree of the book the reader opened: links lead only into it.
        if (linkRootFolder_.Empty() || fileName_ != linkedFileName_)
            linkRootFolder_ = ExtractPath(fileName_, EmptyPath::Dot);
        if (IsRegularFileInsideFolder(pathName, linkRootFolder_)) {
            string16 directory = ExtractPath(pathName);
            // A bare file name is looked up in the current directory.
            if (directory.Empty()) directory = string16("./");
            container = OpenDirectory(directory, string16("*.*"));
            itemName = ExtractFilename(pathName);
        } else {
            LogWarn("Go to link: %s is no file inside the book's folder %s",
                    Utf8ForLog(pathName).c_str(), Utf8ForLog(linkRootFolder_).c_str());
        }
    }
    KsRef<KsStream> stream =
        container ? container->OpenStream(itemName, KS_MODE_READ) : KsRef<KsStream>();
    // Every failed route, whether no container or no such item, ends here with the view unchanged.
    if (!stream) {
        LogError("Go to link: cannot find file %s", Utf8ForLog(pathName).c_str());
        return false;
    }
    LogInfo("Go to link: file %s is found", Utf8ForLog(pathName).c_str());
    (void)currentFileRecord();

    // Load, then swap: when the file cannot be read, this view keeps its book and its place.
    KsRef<TnPropContainer> props = CreatePropContainer();
    // The archive facts are copied so the linked document still knows its archive. Inside it, the
    // file name is the whole item path and the item's directory becomes the code base.
    for (const char* key :
         {"doc.archive.name", "doc.archive.path", "doc.archive.size", "doc.archive.file.count"}) {
        string16 value;
        if (docProps_->readText(key, value)) props->writeText(key, value);
    }
    props->writeText("doc.file.path", inArchive ? string16() : ExtractPath(pathName));
    props->writeText("doc.file.name", inArchive ? pathName : ExtractFilename(pathName));
    props->writeText("doc.file.code.base", inArchive ? ExtractPath(pathName) : string16());
    WriteBookFileFacts(*props, *stream);
    // On failure the function returns before installLoadResult, so the current book and its place
    // stay.
    LoadResult result = LoadBook(LoadSource{stream, props, container}, loadOptions());
    if (!result.ok()) {
        LogError("Go to link: file %s cannot be read; the book stays open",
                 Utf8ForLog(pathName).c_str());
        return false;
    }
    if (inArchive) {
        // The archive stays the container of the book's files.
        result.container = container;
        result.archiveContainer = container;
    }
    string16 fileName = pathName;
    if (inArchive) {
        string16 archive = docProps_->readTextOr("doc.archive.path", string16());
        archive.Append(docProps_->readTextOr("doc.archive.name", string16()));
        // For example, an archive path, its name, "@/" and then the item path, so the file name
        // points to an item inside that archive.
        fileName = archive + string16("@/") + pathName;
    }
    installLoadResult(std::move(result));
    stream_ = nullptr;  // the document keeps what it needs
    fileName_ = fileName;
    // Equal to fileName_, which keeps linkRootFolder_ unchanged on the next link from this file.
    linkedFileName_ = fileName;
    return true;
}
