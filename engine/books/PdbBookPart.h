#pragma once

#include "engine/books/BookNavigation.h"
#include "engine/books/Kf8Book.h"
#include "engine/books/KsBookPart.h"
#include "engine/books/PdbTypes.h"
#include "engine/core/TnPropContainer.h"
#include "engine/streams/KsStream.h"

// Opens a MOBI, PalmDOC or eReader book for the document loading: `part` receives the book's
// decoded text, the charset the MOBI header names, the image records as its container (so
// "mobi_image_N" names resolve) and the parser its content needs (HTML, or plain text with Palm
// Markup Language recognised); `properties` receive the book's metadata. A MOBI book's text
// comes with its links made internal (see PrepareMobiTextLinks), and `navigation` (may be null)
// receives its NCX contents and guide start. `contentKind` (may be null) receives the kind the
// content detection found. False when the book cannot be opened: nothing is changed then.
[[nodiscard]] bool OpenPdbBookPart(KsRef<KsStream> stream, KsBookPart& part,
                                   TnPropContainer& properties, PdbContentKind* contentKind,
                                   BookNavigation* navigation = nullptr);

// What became of a book's KF8 part.
enum class Kf8Opening {
    None,    // no KF8 part (a MOBI 6, PalmDOC or eReader book), or a joint file whose KF8 part
             // is damaged: its MOBI 6 text is what to show (OpenPdbBookPart)
    Opened,  // `book` holds the parts to import (Kf8Book::ImportParts)
    Broken,  // a KF8-only book that cannot be read: nothing to show
};

// Opens the KF8 part of a MOBI file when it has one: the whole file of an AZW3, the part after
// a joint file's BOUNDARY record. A joint file whose KF8 part fails falls back to its MOBI 6
// text, with a log line, never to garbage.
Kf8Opening OpenKf8Book(KsRef<KsStream> stream, Kf8Book& book);
