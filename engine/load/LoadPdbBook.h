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
// A KF8 book (an AZW3, or the KF8 part of a joint file) is read as its parts, merged into one
// document with their links, stylesheets, images and fonts; `kf8` (may be null) tells so.
[[nodiscard]] bool LoadPdbBook(KsRef<KsStream>& stream, ldomDocument& document,
                               KsLoadingCallback* progress, PdbContentKind* contentKind,
                               bool* kf8 = nullptr);
