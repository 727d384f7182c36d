/*
 * Imports a book's parts into one ldomDocument by trying candidate parsers in turn and running the
 * first that accepts the part into a document writer. Without beginParts, each part goes to a
 * plain or HTML writer made on first need and kept. After beginParts, every part goes through one
 * fragment writer that wraps each part inside a single body. import sets up the container or code
 * base, picks and runs a parser, and records the writer used. finish closes that writer once and
 * reports whether any part parsed.
 */
#include "engine/load/KsDocumentImport.h"

#include <span>

#include "engine/core/Log.h"
#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomDocumentFragmentWriter.h"
#include "engine/dom/ldomDocumentWriter.h"
#include "engine/dom/ldomDocumentWriterFilter.h"
#include "engine/load/DocFormat.h"
#include "engine/text/KsHTMLParser.h"
#include "engine/text/KsRtfParser.h"
#include "engine/text/KsTextBookmarkParser.h"
#include "engine/text/KsTextParser.h"
#include "engine/text/KsXMLParser.h"

namespace {

// The parsers, as the candidates of a part are listed.
enum Candidate : int { kXml, kFb2, kRtf, kHtml, kBookmarks, kText, kPreformatted, kPml };

// Detect tries XML, RTF, HTML, bookmarks, then plain text, or preformatted text when the document
// is flagged so. Markup tries XML, then HTML. Every other kind tries exactly one parser.
std::span<const Candidate> CandidatesOf(KsPartParser parser, bool preformatted) {
    static constexpr Candidate kDetect[] = {kXml, kRtf, kHtml, kBookmarks, kText};
    static constexpr Candidate kDetectPre[] = {kXml, kRtf, kHtml, kBookmarks, kPreformatted};
    static constexpr Candidate kMarkup[] = {kXml, kHtml};
    // This array is indexed by the Candidate value itself, so `one(c)` is the one-element span at
    // kOne[c]. Its order must match the enum.
    static constexpr Candidate kOne[] = {kXml,       kFb2,  kRtf,          kHtml,
                                         kBookmarks, kText, kPreformatted, kPml};
    auto one = [](Candidate c) { return std::span<const Candidate>(&kOne[c], 1); };
    switch (parser) {
        case KsPartParser::Detect:
            return preformatted ? std::span<const Candidate>(kDetectPre)
                                : std::span<const Candidate>(kDetect);
        case KsPartParser::Markup:
            return kMarkup;
        case KsPartParser::Xml:
            return one(kXml);
        case KsPartParser::Fb2:
            return one(kFb2);
        case KsPartParser::Html:
            return one(kHtml);
        case KsPartParser::Text:
            return one(kText);
        case KsPartParser::Preformatted:
            return one(kPreformatted);
        case KsPartParser::Pml:
            return one(kPml);
    }
    // This is reached only for a value outside the enum. The empty list makes import reject the
    // part.
    return {};
}

int FormatIdOf(Candidate candidate) {
    switch (candidate) {
        case kXml:
        case kFb2:
            // Both XML candidates report the FictionBook id.
            return doc_format_fb2;
        case kRtf:
            return doc_format_rtf;
        case kHtml:
            return doc_format_html;
        case kBookmarks:
            return doc_format_txt_bookmark;
        case kText:
        case kPreformatted:
        // Both text layouts and PML report plain text.
        case kPml:
            return doc_format_txt;
    }
    return doc_format_none;
}

}  // namespace

KsDocumentImport::KsDocumentImport(ldomDocument& document, KsLoadingCallback* progress)
    : document_(document), progress_(progress), styles_(document) {}

KsDocumentImport::~KsDocumentImport() = default;

ldomWriterStyles* KsDocumentImport::stylesForWriters() {
    // The document has its default style once the loading has set it up with a default font
    // (LoadOptions); without it there is nothing to compute styles from and the bare tree is
    // built.
    return document_.styles().defaultStyle() ? &styles_ : nullptr;
}

KsXMLParserCallback* KsDocumentImport::writerFor(bool html) {
    // Once merging has begun, every parser writes through the fragment writer, whatever its kind.
    if (fragments_) return fragments_.get();
    // HTML and the other parsers each get their own writer, kept across parts. The HTML one
    // filters with the auto-close rules.
    std::unique_ptr<ldomDocumentWriter>& writer = html ? htmlWriter_ : writer_;
    if (!writer) {
        if (html)
            writer = std::make_unique<ldomDocumentWriterFilter>(
                &document_, WriterHeaderOnly::No, kHtmlAutoCloseRules, stylesForWriters());
        else
            writer = std::make_unique<ldomDocumentWriter>(&document_, WriterHeaderOnly::No,
                                                          stylesForWriters());
    }
    return writer.get();
}

std::unique_ptr<KsFileFormatParser> KsDocumentImport::makeParser(int candidate,
                                                                 const KsRef<KsStream>& stream) {
    switch (static_cast<Candidate>(candidate)) {
        case kXml:
            // kXml accepts any XML root, while kFb2 uses the Fb2Only check.
            return std::make_unique<KsXMLParser>(stream, writerFor(false), XmlRootCheck::AnyXml);
        case kFb2:
            return std::make_unique<KsXMLParser>(stream, writerFor(false), XmlRootCheck::Fb2Only);
        case kRtf:
            return std::make_unique<KsRtfParser>(stream, writerFor(false));
        case kHtml:
            return std::make_unique<KsHTMLParser>(stream, writerFor(true));
        case kBookmarks:
            return std::make_unique<KsTextBookmarkParser>(stream, writerFor(false));
        case kText:
            return std::make_unique<KsTextParser>(stream, writerFor(false), TextLayout::Detect);
        case kPreformatted:
            return std::make_unique<KsTextParser>(stream, writerFor(false),
                                                  TextLayout::Preformatted);
        case kPml:
            return std::make_unique<KsTextParser>(stream, writerFor(false), TextLayout::Pml);
    }
    return nullptr;
}

KsImportStatus KsDocumentImport::import(const KsBookPart& part) {
    acceptedFormat_ = doc_format_none;
    // A part without a stream, or one arriving after finish, is rejected with acceptedFormat_ left
    // at none.
    if (!part.stream || finished_) return KsImportStatus::Rejected;
    if (!fragments_) {
        // Before merging, the part's container and code base become the document's. While merging,
        // only the fragment writer's code base follows the part's path.
        if (part.container) document_.setContainer(part.container);
        if (!part.codeBase.Empty() && document_.getProps())
            document_.getProps()->writeText("doc.file.code.base", part.codeBase);
    } else {
        fragments_->setCodeBase(part.path);
    }
    const bool preformatted = (document_.styles().getDocFlags() & DOC_FLAG_PREFORMATTED_TEXT) != 0;
    std::unique_ptr<KsFileFormatParser> parser;
    Candidate accepted = kXml;
    // Each rejected parser is gone before the next is made.
    for (Candidate candidate : CandidatesOf(part.parser, preformatted)) {
        (void)part.stream->SetPos(0);
        parser = makeParser(candidate, part.stream);
        // A default charset is set before the format check, which lets only the text's own
        // word on its charset replace it.
        if (parser && part.charsetIsDefault && !part.charset.Empty())
            parser->SetCharset(part.charset.CStr());
        // The first candidate that accepts is kept, and each rejected one is destroyed.
        if (parser && parser->CheckFormat()) {
            accepted = candidate;
            break;
        }
        parser.reset();
    }
    // Either no candidate accepted the part, or the list was empty.
    if (!parser) return KsImportStatus::Rejected;
    // For example, accepting kBookmarks records doc_format_txt_bookmark.
    acceptedFormat_ = FormatIdOf(accepted);
    // The container's word on the charset wins over what the format check detected.
    if (!part.charset.Empty() && !part.charsetIsDefault) parser->SetCharset(part.charset.CStr());
    parser->setProgressCallback(progress_);
    // The loading callback receives progress during the parse.
    const bool parsed = parser->Parse();
    if (fragments_) {
        // While merging, all output passes through writer_, so that is the writer finish must
        // close.
        used_ = writer_.get();
    } else {
        // Otherwise it is the writer of the accepted kind. The writer is recorded even when
        // parsing fails, so finish still closes it.
        used_ = accepted == kHtml ? htmlWriter_.get() : writer_.get();
    }
    // A failed part is not counted, and finish reports success only when some part parsed.
    if (!parsed) return KsImportStatus::Failed;
    ++importedParts_;
    return KsImportStatus::Parsed;
}

void KsDocumentImport::beginParts(KsMergeWriter merge, KsPartPaths paths) {
    // Merging can begin only once, before any writer exists and before finish; a later call does
    // nothing.
    if (fragments_ || finished_ || writer_ || htmlWriter_) return;
    // AutoClose gives the merged stream the HTML auto-close rules; any other value gives a plain
    // writer.
    if (merge == KsMergeWriter::AutoClose)
        writer_ = std::make_unique<ldomDocumentWriterFilter>(
            &document_, WriterHeaderOnly::No, kHtmlAutoCloseRules, stylesForWriters());
    else
        writer_ = std::make_unique<ldomDocumentWriter>(&document_, WriterHeaderOnly::No,
                                                       stylesForWriters());
    // The document and a single body are opened before any part, so each part lands in a
    // DocFragment inside it, and finish closes the body.
    writer_->OnStart(nullptr);
    writer_->OnTagOpen(u"", u"body");
    writer_->OnTagBody();
    fragments_ = std::make_unique<ldomDocumentFragmentWriter>(writer_.get(), string16("body"),
                                                              string16("DocFragment"), string16());
    // Path matching between parts ignores case only when the caller asks for it.
    fragments_->setPathsIgnoreCase(paths == KsPartPaths::IgnoreCase);
    // Set here so finish closes the body even when no part imports.
    used_ = writer_.get();
}

void KsDocumentImport::addPartPath(const string16& path, const string16& fragmentId) {
    // Before beginParts there is no fragment writer, and the call is ignored.
    if (fragments_) fragments_->addPathPrefix(path, fragmentId);
}

string16 KsDocumentImport::mergedLink(const string16& link) const {
    // Without merging, links come back unchanged.
    return fragments_ ? fragments_->convertHref(link) : link;
}

bool KsDocumentImport::finish() {
    // A second call closes nothing again and gives the same answer.
    if (finished_) return importedParts_ > 0;
    finished_ = true;
    // Closes the body opened by beginParts, then stops the document.
    if (fragments_ && used_) {
        used_->OnTagClose(u"", u"body");
        used_->OnStop();
    }
    // Finishes whichever writer last took output; when no writer was used, nothing happens.
    if (used_) used_->finish();
    return importedParts_ > 0;
}

bool KsDocumentImport::parseBookFile(const KsBookPart& file, KsXMLParserCallback& reader) {
    // A missing stream, or a nonzero result from rewinding, rejects the file unparsed.
    if (!file.stream || file.stream->SetPos(0) != 0) return false;
    std::unique_ptr<KsXMLParser> parser;
    // Only Html parts get the HTML parser, and every other kind is read as XML with any root. The
    // output goes to the caller's reader, not to the document.
    if (file.parser == KsPartParser::Html)
        parser = std::make_unique<KsHTMLParser>(file.stream, &reader);
    else
        parser = std::make_unique<KsXMLParser>(file.stream, &reader, XmlRootCheck::AnyXml);
    // The format is known: the check only finds the charset (byte-order mark, declaration),
    // which replaces a default charset and gives way to a known one.
    if (file.charsetIsDefault && !file.charset.Empty()) parser->SetCharset(file.charset.CStr());
    (void)parser->CheckFormat();
    // A known charset is set after the check, so it overrides whatever the check found.
    if (!file.charsetIsDefault && !file.charset.Empty()) parser->SetCharset(file.charset.CStr());
    return parser->Parse();
}
