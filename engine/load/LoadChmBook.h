#pragma once

#include "engine/streams/KsStream.h"

class KsLoadingCallback;
class ldomDocument;

// Builds one document from a CHM book: the book becomes the document's container, its pages are
// parsed by the one import path as HTML into "DocFragment"s of one body in reading order (links
// between pages lead inside the document), the document properties get the book's title and
// language, and the document's contents tree is made from the book's contents file. False when
// the book cannot be read or none of its pages could be opened.
[[nodiscard]] bool LoadChmBook(KsRef<KsStream> stream, ldomDocument& document,
                               KsLoadingCallback* progress);
