#pragma once

#include <vector>

#include "engine/books/BookToc.h"
#include "engine/books/BookXmlReader.h"

// Reads the table of contents of an EPUB 3 navigation document (parsed as HTML, so names come
// lower-cased): the first <nav epub:type="toc">, whose <ol> holds <li> entries, each titled by its
// first <a href> (or, for a heading that links nowhere, <span>) and holding its children in a
// nested <ol>. Other nav elements (page-list, landmarks) are not read. An entry without a title
// is left out with everything under it.
class EpubNavReader final : public BookXmlReader {
public:
    // `navPath` is the navigation document's path in the archive.
    EpubNavReader(BookToc& toc, const string16& navPath);

protected:
    void startElement(const string16& name, int depth) override;
    void endElement(const string16& name, int depth) override;
    void text(const unit16* text, int length) override;

private:
    struct Item {
        int depth;
        bool opened;
        bool titleDone;  // its link or heading was read, or its nested list began
    };

    BookToc& toc_;
    string16 navPath_;
    int navDepth_ = 0;  // depth of the toc nav being read, 0 outside it
    bool navDone_ = false;
    std::vector<Item> items_;
    int titleDepth_ = 0;  // depth of the a/span whose text is the current title
};
