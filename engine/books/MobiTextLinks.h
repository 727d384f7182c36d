#pragma once

#include "engine/books/BookNavigation.h"
#include "engine/streams/KsStream.h"

class PDBFile;

// MOBI 6 books link by byte offsets into their decoded text (`<a filepos=0000012345>`, the
// guide's `<reference filepos=...>`, the NCX index's positions). This turns the book's text into
// the one the parser reads: each offset something points to gets an anchor with the id
// "filepos" + offset (see MarkupAnchorPlanner for where it goes), and every `filepos` attribute
// of a link becomes `href="#<id>"`. Offsets past the text are left alone, with a log line. The
// NCX index becomes `navigation.contents` and the guide's "text" or "start" reference
// `navigation.startLink`. Returns the stream to parse: the book itself when nothing points
// anywhere (or is no MOBI book with HTML text), else a stream that reads the book as it goes.
// The book's text pass must be done.
KsRef<KsStream> PrepareMobiTextLinks(KsRef<PDBFile> book, BookNavigation& navigation);
