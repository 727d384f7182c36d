#pragma once

#include "engine/books/PdbTypes.h"
#include "engine/streams/KsStream.h"

class KsLoadingCallback;
class ldomDocument;

// Turns a MOBI, PalmDOC or eReader book into the document: the book container hands back its
// decoded text (which replaces `stream`), its image records (the document's container from now
// on, so "mobi_image_N" names resolve) and its metadata (copied into the document properties),
// and the text is parsed by the one import path as HTML or plain text (Palm Markup Language
// included) as the content detection found. A MOBI book's filepos links lead to anchors in the
// text, its NCX index becomes the table of contents and its guide's start "doc.start.link".
// `contentKind` (may be null) receives that kind.
// False when the book cannot be opened (the document is then untouched and the stream stays as
// it was) or its text does not parse. The document gets its styles when it is set up for them
// (see KsDocumentImport).
[[nodiscard]] bool LoadPdbBook(KsRef<KsStream>& stream, ldomDocument& document,
                               KsLoadingCallback* progress, PdbContentKind* contentKind);
