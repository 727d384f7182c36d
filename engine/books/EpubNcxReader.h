#pragma once

#include <vector>

#include "engine/books/BookToc.h"
#include "engine/books/BookXmlReader.h"

// Reads the table of contents of an EPUB 2 NCX file: the navPoint elements of ncx/navMap, each
// with the text of its first navLabel and the src of its content, nested as they are nested. A
// point without a label or a src is left out with everything under it.
class EpubNcxReader final : public BookXmlReader {
public:
    // `ncxPath` is the NCX file's path in the archive; the targets are resolved against it.
    EpubNcxReader(BookToc& toc, const string16& ncxPath);

protected:
    void startElement(const string16& name, int depth) override;
    void endElement(const string16& name, int depth) override;
    void text(const unit16* text, int length) override;

private:
    struct Point {
        int depth;
        bool opened;     // an entry of the table was opened for it
        bool labelRead;  // its first navLabel is complete
    };

    BookToc& toc_;
    string16 folder_;
    int navMapDepth_ = 0;
    std::vector<Point> points_;
    int labelTextDepth_ = 0;  // depth of the navLabel/text being read, 0 when none
};

// The target of a link written in the file `fromPath`: the linked file's path in the archive
// (URL-decoded, normalised) with the link's "#anchor". An empty link gives an empty target; a
// link to another site (with a scheme) is kept as it is.
string16 ResolveBookLink(const string16& fromPath, const string16& href);

// A title as shown: white space collapsed to single spaces, no space at either end.
string16 CollapsedTitle(const string16& text);
