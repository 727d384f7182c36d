#pragma once

#include "engine/books/BookNavigation.h"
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
