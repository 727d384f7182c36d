#pragma once

#include <string>

#include "engine/streams/KsStream.h"

class KsLoadingCallback;
class ldomDocument;

// Turns an EPUB book into the document: the book container (engine/books/EpubBook.h) reads the
// package and hands its spine's documents to the one import path, which merges them into one
// document of DocFragment elements. The document gets the package's metadata ("doc.title",
// "doc.authors", "doc.language", series, "doc.cover.file" when the cover decodes), the book's
// container (obfuscated fonts de-obfuscated) for its pictures, stylesheets and fonts, the table of
// contents (NCX, else the EPUB 3 navigation document) and the fonts of the @font-face rules of
// its stylesheets, registered. A book with encrypted content becomes a short document that says
// so, and the load succeeds. False when the book cannot be read: not an archive, no package, or
// no document that parses; `why` (may be null) then tells which.
[[nodiscard]] bool LoadEpubBook(KsRef<KsStream> stream, ldomDocument& document,
                                KsLoadingCallback* progress, std::string* why = nullptr);
