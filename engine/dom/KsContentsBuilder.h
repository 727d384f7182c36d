#pragma once

#include <vector>

#include "engine/core/KsString.h"
#include "engine/dom/ldomPosition.h"

class KsContentsEntry;
class ldomDocument;

// Fills a parsed document's table of contents from a list a book gives (the NCX of a MOBI, KF8
// or EPUB book): entries in reading order, each with its level (0 = top), its title and a link
// into the document ("#id"). The entries nest by level; a level more than one below the entry
// before counts as one below it. A link that names no element leaves the entry without a
// position (it gets no page).
class KsContentsBuilder {
public:
    explicit KsContentsBuilder(ldomDocument& document);

    KsContentsEntry* add(int level, const string16& title, const string16& link);
    // An entry whose place is known (or, with a null position, a path found when first asked).
    KsContentsEntry* add(int level, const string16& title, const ldomPosition& position,
                         const string16& path);

private:
    ldomDocument& document_;
    // The last entry added on each level, from the root down.
    std::vector<KsContentsEntry*> open_;
};
