/*
 * Resolves links and cleans titles for the table of contents readers, and reads an NCX navMap into
 * BookToc: points_ mirrors the open navPoint elements, labelTextDepth_ marks the label text being
 * read, and each navPoint opens an entry that its end closes.
 */
#include "engine/books/EpubNcxReader.h"

#include "engine/core/Limits.h"
#include "engine/core/StringUtils.h"
#include "engine/streams/PathUtils.h"

string16 ResolveBookLink(const string16& fromPath, const string16& href) {
    string16 link = href;
    link.Trim();
    if (link.Empty() || HasUrlScheme(link)) return link;
    const int32_t hash = link.FindUnit('#');
    // The fragment is split off before decoding, so an encoded "%23" stays part of the file name.
    const string16 file = UrlDecode(hash >= 0 ? link.Left(hash) : link);
    // A same-file link such as "#note3" resolves to fromPath itself; otherwise fromPath
    // "OEBPS/toc.ncx" with "text/ch1.html#s2" gives the folder of the NCX joined with
    // "text/ch1.html", followed by "#s2".
    string16 target = file.Empty() ? fromPath : JoinContainerPath(ExtractPath(fromPath), file);
    // A bare trailing "#" adds no fragment.
    if (hash >= 0 && hash + 1 < link.Length()) {
        target.Append('#');
        target.Append(UrlDecode(link.Substr(hash + 1)));
    }
    return target;
}

string16 CollapsedTitle(const string16& text) {
    string16 title = text;
    unit16* units = title.Modify();
    // A no-break space (0xA0) counts as white space here as well.
    for (int32_t i = 0; i < title.Length(); ++i)
        if (units[i] == '\t' || units[i] == '\r' || units[i] == '\n' || units[i] == 0xA0)
            units[i] = ' ';
    title.CollapseSpaces(SpaceCollapse::None);
    return title;
}

// folder_ holds the whole NCX path; ResolveBookLink takes its folder itself.
EpubNcxReader::EpubNcxReader(BookToc& toc, const string16& ncxPath) : toc_(toc), folder_(ncxPath) {}

void EpubNcxReader::startElement(const string16& name, int depth) {
    if (name == "navMap") {
        // Only a navMap directly under ncx starts the reading.
        if (navMapDepth_ == 0 && openElement(1) == "ncx") navMapDepth_ = depth;
        return;
    }
    if (navMapDepth_ == 0) return;
    if (name == "navPoint") {
        // A point opens an entry only as a direct child of navMap or of an opened point; otherwise
        // toc_.open() is not called and its subtree is left out.
        const bool parentOpen = points_.empty()
                                    ? openElement(1) == "navMap"
                                    : points_.back().opened && points_.back().depth == depth - 1;
        points_.push_back({depth, parentOpen && toc_.open(), false});
        return;
    }
    if (points_.empty() || !points_.back().opened) return;
    Point& point = points_.back();
    // Only the text of the point's own first navLabel (navPoint/navLabel/text) becomes the title,
    // and only its first content src becomes the target.
    if (name == "text" && openElement(1) == "navLabel" && depth == point.depth + 2 &&
        !point.labelRead) {
        labelTextDepth_ = depth;
    } else if (name == "content" && depth == point.depth + 1 && toc_.current().target.Empty()) {
        toc_.current().target = ResolveBookLink(folder_, attribute("src"));
    }
}

void EpubNcxReader::text(const unit16* text, int length) {
    if (labelTextDepth_ == 0 || points_.empty()) return;
    AppendLimited(toc_.current().title, text, length, kMaxTocTitleUnits);
}

void EpubNcxReader::endElement(const string16& name, int depth) {
    if (labelTextDepth_ == depth) {
        labelTextDepth_ = 0;
        if (!points_.empty()) {
            points_.back().labelRead = true;
            toc_.current().title = CollapsedTitle(toc_.current().title);
        }
        return;
    }
    if (depth == navMapDepth_) {
        navMapDepth_ = 0;
        return;
    }
    if (name != "navPoint" || points_.empty() || points_.back().depth != depth) return;
    const Point point = points_.back();
    points_.pop_back();
    if (!point.opened) return;
    const BookTocEntry& entry = toc_.current();
    // The entry is kept only when it has both a title and a target.
    toc_.close(!entry.title.Empty() && !entry.target.Empty());
}
