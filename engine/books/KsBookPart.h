#pragma once

#include "engine/core/KsRefCounter.h"
#include "engine/core/KsString.h"
#include "engine/streams/KsContainer.h"
#include "engine/streams/KsStream.h"

// How a book container plugs into the document loading
// ----------------------------------------------------
// A container never runs a parser and never builds the document. It hands the loading a
// KsBookPart: the text to parse and what parsing it needs. The loading (engine/load/)
// (KsDocumentImport, engine/load/KsDocumentImport.h) is the one place that creates the parser
// and the writers, and it gives every part the document's stylesheet and computed styles.
//
// - A book of one text (PDB/MOBI, a ZIP entry, a plain file): fill one part and return it; the
//   loading imports it with KsDocumentImport::importPart and KsDocumentImport::finish.
// - A book of several parts (EPUB spine, KF8 parts, CHM topics): the parts are merged into one
//   document, each wrapped in a DocFragment element. The container is given a KsBookPartSink
//   (below; the loading's KsDocumentImport): it names every part's path first
//   (addPartPath, so links between parts resolve), then calls importPart once per part in
//   reading order. The loading ends the document with KsDocumentImport::finish.
//
// Every size read from the book is bounded in engine/core/Limits.h before it drives a loop.

// The parser a part needs, when the container knows it.
enum class KsPartParser {
    Detect,        // unknown: XML, RTF, HTML, bookmark text and plain text are tried in order
    Markup,        // XML (FB2, XHTML) when it looks like XML, else HTML
    Xml,           // any XML, through the plain writer
    Fb2,           // XML whose root is FictionBook
    Html,          // HTML (also XHTML parts of merged books), through the auto-closing writer
    Text,          // plain text, paragraphs guessed from the layout (PML recognised)
    Preformatted,  // plain text, every line kept as it is
    Pml,           // Palm Markup Language
};

// One text of a book and what parsing it needs.
struct KsBookPart {
    // The text (decoded from the container: decompressed records, an archive item ...).
    KsRef<KsStream> stream;
    KsPartParser parser = KsPartParser::Detect;
    // The charset the container knows the text is in ("utf-8", "windows-1252"); empty: the
    // parser detects it.
    string16 charset;
    // Whether `charset` is only the book's default (the pages of a CHM book, whose charset comes
    // from the book's locale): a byte-order mark, valid UTF-8 or the text's own declaration
    // then win over it. Otherwise the container's charset wins over all of them.
    bool charsetIsDefault = false;
    // The folder inside the container that the text's links, images and stylesheets resolve
    // against, ending in '/' (empty: the container's top). Becomes "doc.file.code.base".
    string16 codeBase;
    // The part's own path inside the container; names the part of a merged book (the same path
    // given to KsBookPartSink::addPartPath).
    string16 path;
    // The book's images, stylesheets and fonts; null keeps the document's container.
    KsRef<KsContainer> container;
};

// The receiver of the parts of a book of several parts: the loading's one import path. A container
// that merges parts (EPUB, KF8, CHM) is handed one and calls it; it never parses on its own.
// Implemented by KsDocumentImport (engine/load/KsDocumentImport.h).
class KsBookPartSink {
public:
    virtual ~KsBookPartSink() = default;
    // Before the first importPart: the part at `path` becomes the fragment `fragmentId`; links
    // from any part to "path#anchor" become "#fragmentId_anchor".
    virtual void addPartPath(const string16& path, const string16& fragmentId) = 0;
    // Parses one part into the merged document (as a DocFragment element). False when the part
    // was not accepted by its parser or failed; the other parts still load.
    virtual bool importPart(const KsBookPart& part) = 0;
};
