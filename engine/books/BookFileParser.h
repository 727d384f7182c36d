#pragma once

#include "engine/books/KsBookPart.h"

class KsXMLParserCallback;

// The parsing a book container asks of the loading for its own files (the EPUB container file,
// package, NCX, navigation document, encryption list): a container reads its structure from
// such files but never runs a parser itself. Implemented by the loading's one import path
// (KsDocumentImport, engine/load/KsDocumentImport.h).
class BookFileParser {
public:
    virtual ~BookFileParser() = default;
    // Parses `file.stream` with the parser `file.parser` names (KsPartParser::Xml or ::Html) into
    // the reader, not into the document; false when it could not be parsed. The format is
    // known, so the parser's format check only sets the charset and does not decide. The
    // charset of `file` wins over what the check finds, unless it is only the default
    // (`charsetIsDefault`).
    virtual bool parseBookFile(const KsBookPart& file, KsXMLParserCallback& reader) = 0;
};
