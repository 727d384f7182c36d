#pragma once

#include <memory>

#include "engine/books/BookFileParser.h"
#include "engine/books/KsBookPart.h"
#include "engine/css/ldomDocumentWriterStyles.h"

class KsFileFormatParser;
class KsLoadingCallback;
class KsXMLParserCallback;
class ldomDocument;
class ldomDocumentFragmentWriter;
class ldomDocumentWriter;

// How the import of a text ended.
enum class KsImportStatus {
    Parsed,    // a parser accepted the text and read it
    Rejected,  // no parser accepted it (nothing was written)
    Failed,    // a parser accepted it but could not read it
};

// The writer the parts of a merged book go through (below the fragment writer).
enum class KsMergeWriter {
    Plain,      // well-formed parts (EPUB XHTML)
    AutoClose,  // HTML that leaves elements open (CHM topics)
};

// How the paths of merged parts and of the links between them match.
enum class KsPartPaths {
    MatchCase,   // EPUB: paths inside a ZIP archive
    IgnoreCase,  // CHM: the pages of a help file link to each other in any case
};

// The one place of the engine that creates parsers and document writers: every book the loading
// reads, whatever its container, is parsed here (see engine/books/KsBookPart.h for how a
// container plugs in). The writers get the document's styles when the document is set up for
// them (LoadBook has given it its stylesheet, default style and font): every element
// then has its computed style and font as it is written and its render method once finished.
//
//   Book of one text:       import(part), then finish().
//   Book of several parts:  beginParts(), addPartPath() for every part, import(part) (or
//                           importPart) once per part in reading order, then finish().
//
// finish() is the explicit end of the document (open elements closed, render methods of the
// whole tree, the memory report); nothing happens in the destructor. The document must outlive
// the import.
class KsDocumentImport final : public KsBookPartSink, public BookFileParser {
public:
    explicit KsDocumentImport(ldomDocument& document, KsLoadingCallback* progress = nullptr);
    ~KsDocumentImport() override;
    KsDocumentImport(const KsDocumentImport&) = delete;
    KsDocumentImport& operator=(const KsDocumentImport&) = delete;

    // Parses one text into the document: with the parser the part names, or, for
    // KsPartParser::Detect, the first of XML, RTF, HTML, bookmark text and plain text
    // (preformatted when the document's preformatted flag is set) whose format check accepts
    // it. The part's container becomes the document's, its code base "doc.file.code.base".
    KsImportStatus import(const KsBookPart& part);
    // The document format id of the parser that accepted the last text (1 XML, 2 plain text,
    // 3 RTF, 5 HTML, 6 bookmark text), 0 when none did.
    int acceptedFormat() const { return acceptedFormat_; }

    // Starts a merged document: one body whose children are the parts, each a DocFragment.
    void beginParts(KsMergeWriter writer = KsMergeWriter::Plain,
                    KsPartPaths paths = KsPartPaths::MatchCase);
    void addPartPath(const string16& path, const string16& fragmentId) override;
    bool importPart(const KsBookPart& part) override {
        return import(part) == KsImportStatus::Parsed;
    }
    // Parts imported so far.
    int importedParts() const { return importedParts_; }
    // A link of a part ("path#anchor", "path") as it reads in the merged document
    // ("#fragmentId_anchor", "#fragmentId"), for the contents a merged book brings; unchanged
    // outside a merged document or for a path no part has.
    string16 mergedLink(const string16& link) const;

    // Ends the document; true when any text was parsed.
    bool finish();

    // A container's own file (package, contents, encryption list) parsed into one of its
    // readers with the XML or HTML parser; the document is not touched.
    bool parseBookFile(const KsBookPart& file, KsXMLParserCallback& reader) override;

private:
    std::unique_ptr<KsFileFormatParser> makeParser(int candidate, const KsRef<KsStream>& stream);
    KsXMLParserCallback* writerFor(bool html);
    ldomWriterStyles* stylesForWriters();

    ldomDocument& document_;
    KsLoadingCallback* progress_;
    ldomDocumentWriterStyles styles_;
    std::unique_ptr<ldomDocumentWriter> writer_;
    std::unique_ptr<ldomDocumentWriter> htmlWriter_;
    std::unique_ptr<ldomDocumentFragmentWriter> fragments_;
    ldomDocumentWriter* used_ = nullptr;
    int acceptedFormat_ = 0;
    int importedParts_ = 0;
    bool finished_ = false;
};
