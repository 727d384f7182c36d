#pragma once

#include "engine/streams/KsContainer.h"

struct ComicArchive;
class KsLoadingCallback;
class ldomDocument;

// Builds the document of a comic book archive: every picture after the first on a page of its own
// (a DocFragment holding only the picture, centred, which the layout scales to the page
// keeping its proportions), in the archive's natural order; the first picture is the cover
// ("doc.cover.file"), or the only page of a book of one picture. ComicInfo.xml, when there is one,
// gives "doc.title" and "doc.authors". The document's container is the archive. False when no page
// was made.
[[nodiscard]] bool LoadComicBook(KsRef<KsContainer> archive, const ComicArchive& comic,
                                 ldomDocument& document, KsLoadingCallback* progress);
