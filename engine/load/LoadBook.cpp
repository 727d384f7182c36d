// From a path or an opened stream to a document: the container and format detection, the parser
// chain, the document properties of the file, and the message documents of failed loads.
#include "engine/load/LoadBook.h"

#include <utility>

#include "engine/books/EpubBook.h"
#include "engine/books/KsCHMContainer.h"
#include "engine/books/PdbBook.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/css/CssStyleSheet.h"
#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/BookMetadataOfDocument.h"
#include "engine/dom/BuiltinNameTables.h"
#include "engine/dom/Fb2Metadata.h"
#include "engine/dom/HtmlMetadata.h"
#include "engine/dom/ldomDocument.h"
#include "engine/load/ArchiveBookName.h"
#include "engine/load/ArchiveEntryChoice.h"
#include "engine/load/BookFileFacts.h"
#include "engine/load/ComicArchive.h"
#include "engine/load/DocFormat.h"
#include "engine/load/KsDocumentImport.h"
#include "engine/load/LoadChmBook.h"
#include "engine/load/LoadComicBook.h"
#include "engine/load/LoadEpubBook.h"
#include "engine/load/LoadPdbBook.h"
#include "engine/streams/KsDirectoryContainer.h"
#include "engine/streams/KsFileStream.h"
#include "engine/streams/KsMemoryStream.h"
#include "engine/streams/KsTCRStream.h"
#include "engine/streams/KsZipArc.h"
#include "engine/streams/PathUtils.h"
#include "engine/text/ZipEntryNames.h"

namespace {

// Streams up to this size are always parsed; larger ones are first looked up in the cache.
constexpr int kMinCachedStreamBytes = 65536;
// A stream this small holds no book.
constexpr int kMaxTooSmallStreamBytes = 4;
// Both steps of CollapsedText use this limit: it is passed to the text read and applied again to
// the collapsed result, so a title never exceeds it.
constexpr int32_t kMaxHtmlTitleUnits = 1024;

// Each failure document built by failed() shows this message under its title, with the reason (if
// any) in a third paragraph.
const char* const kCannotOpen = "Cannot open document";

// The words of an element's text joined by single blanks, at most kMaxHtmlTitleUnits units.
string16 CollapsedText(ldomNode* element) {
    // A missing element, such as a page without /html/head/title, gives an empty string, so
    // parseText writes no title from it.
    if (!element) return string16();
    string16 text = element->text(u' ', kMaxHtmlTitleUnits);
    // Tabs and line breaks are turned into blanks first, so the collapse that follows sees every
    // kind of white space as a blank.
    for (int32_t i = 0; i < text.Length(); ++i)
        if (text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n') text.Modify()[i] = u' ';
    text.CollapseSpaces(SpaceCollapse::None);
    // The cut is applied after collapsing, so a title that shrank under the limit keeps all of its
    // words.
    return text.Length() > kMaxHtmlTitleUnits ? text.Left(kMaxHtmlTitleUnits) : text;
}

// Text as the content of an XML element.
string8 XmlEscaped(const string16& text) {
    // The output is built byte by byte from UTF-8. Lead and continuation bytes of multibyte
    // characters are all 0x80 or above, so they never match the three cases and pass through
    // unchanged. Quotes are not escaped, so the result only fits element content, not attribute
    // values. For example, "A<B & C" becomes "A&lt;B &amp; C".
    string8 out;
    const string8 utf8 = String16ToUtf8(text);
    for (int32_t i = 0; i < utf8.Length(); ++i) {
        switch (utf8[i]) {
            case '&':
                out.Append("&amp;");
                break;
            case '<':
                out.Append("&lt;");
                break;
            case '>':
                out.Append("&gt;");
                break;
            default:
                out.Append(utf8[i]);
        }
    }
    return out;
}

// A new empty document set up as the options say: properties, flags, container, name tables,
// then the stylesheet and (with a font) the default style, so the writers style every element as
// they write it. `result` receives the compiled stylesheet.
std::unique_ptr<ldomDocument> NewDocument(const LoadOptions& options,
                                          const KsRef<TnPropContainer>& properties,
                                          const KsRef<KsContainer>& container, LoadResult& result) {
    // The order matters: flags, container and name tables go in before the stylesheet and render
    // properties that the writers will later use to style each element.
    auto document = std::make_unique<ldomDocument>();
    document->setProps(properties);
    document->styles().setDocFlags(options.documentFlags);
    document->styles().setSpaceCondensingPercent(options.spaceCondensingPercent);
    document->setContainer(container);
    loadBuiltinNameTables(*document);
    CssStyleSheet& sheet = document->getStyleSheet();
    sheet.clear();
    // A stylesheet with errors is only logged, and the load goes on with the sheet that parse
    // produced.
    if (!sheet.parse(options.styleSheet)) LogWarn("applyStyleSheet: the stylesheet has errors");
    // The result keeps both a copy of the compiled sheet and its source text, taken before any
    // book adds its own styles.
    result.baseStyleSheet = std::make_unique<CssStyleSheet>(sheet);
    result.baseStyleSheetText = options.styleSheet;
    // Without a default font no render properties are set; setRenderProps' return value is
    // ignored.
    if (options.defaultFont)
        (void)document->styles().setRenderProps(options.pageWidth, options.pageHeight,
                                                options.defaultFont, options.interlineSpace,
                                                options.settings.Get());
    return document;
}

// One load: the stream and what is known of it, the document it becomes.
class BookLoad {
public:
    // A null source property container is replaced by a new one, so properties_ is never null.
    // Later reassignments only take non-null pointers. options_ is held by reference, so the
    // options must outlive this object.
    BookLoad(const LoadSource& source, const LoadOptions& options)
        : options_(options),
          stream_(source.stream),
          properties_(source.properties ? source.properties : CreatePropContainer()),
          container_(source.container) {}

    // openStream runs the whole container and format detection. parseText goes straight to the
    // text parsers.
    LoadResult openStream();
    LoadResult parseText();

private:
    LoadResult loadPdbBook(int contentKind);
    LoadResult loadBookContainer(int format);
    LoadResult loadArchiveOfBooks(KsRef<KsContainer> archive);
    LoadResult parseArchiveEntry(const string16& archiveName);
    LoadResult loadComicBook(const KsRef<KsContainer>& archive, const ComicArchive& comic,
                             const string16& archiveName);
    // The title rule of a zipped book, on a loaded result.
    static LoadResult titledAfterArchive(LoadResult result, const string16& archiveName);
    // Each load path calls this once before anything is written. It replaces result_'s document
    // and stylesheet.
    void newDocument() {
        result_.document = NewDocument(options_, properties_, container_, result_);
    }
    // format_ is what loaded() and failed() report. It is kept in step with the document format
    // property.
    void setFormat(int format) {
        format_ = format;
        WriteDocFormat(*properties_, format);
    }
    // The book as it loaded.
    LoadResult loaded();
    // The message document of a failure, in place of the book.
    LoadResult failed(LoadFailure failure, const char* title, std::string reason = std::string());

    const LoadOptions& options_;
    KsRef<KsStream> stream_;
    KsRef<TnPropContainer> properties_;
    KsRef<KsContainer> container_;
    // Set when the book came out of an archive, or from the container an EPUB or CHM loader gave
    // the document.
    KsRef<KsContainer> archiveContainer_;
    int format_ = doc_format_none;
    LoadResult result_;
};

// loaded() completes the metadata from the finished document, then moves result_ out. Only one of
// loaded() or failed() can be used per BookLoad.
LoadResult BookLoad::loaded() {
    if (result_.document) CompleteBookMetadata(result_.document.get(), *properties_);
    result_.properties = properties_;
    result_.container = container_;
    result_.archiveContainer = archiveContainer_;
    result_.textStream = stream_;
    result_.format = format_;
    return std::move(result_);
}

LoadResult BookLoad::failed(LoadFailure failure, const char* title, std::string reason) {
    // The message document overwrites result_ whole, so the stream size is saved here and put back
    // afterwards.
    const int streamSize = result_.streamSize;
    // The writers of the failed import are gone; the message document replaces its document,
    // which goes first.
    result_.document.reset();
    // The reason, when there is one, stands under the message, as the command line says it.
    result_ = MessageDocument(string16(title), string16(kCannotOpen), options_,
                              Utf8ToString16(reason.c_str()));
    result_.streamSize = streamSize;
    // Callers set format_ to none before failing, except on a bad-format text. There the message
    // still names the format whose parser accepted the text.
    result_.format = format_;
    result_.error.failure = failure;
    result_.error.reason = std::move(reason);
    return std::move(result_);
}

LoadResult BookLoad::openStream() {
    // Without a stream the result carries NoFile but no document and no message document.
    if (!stream_) {
        result_.error.failure = LoadFailure::NoFile;
        return std::move(result_);
    }
    // Recorded before any check, so every later failure result still reports the size.
    result_.streamSize = StreamSizeBytes(*stream_);
    PdbContentKind contentKind = PDB_CONTENT_NONE;
    PdbOpenError refusal = PdbOpenError::NotPdb;
    // The order of checks matters. A PDB refusal ends the load instead of falling through. EPUB is
    // itself a ZIP, so it must be recognised before the generic archive check, or it would be
    // opened as an archive of books.
    if (IsPdbBook(stream_, contentKind, &refusal)) {
        LogInfo("PDB format detected");
        return loadPdbBook(contentKind);
    }
    // A book database we cannot read (encrypted, damaged) would show its raw records as text
    // or HTML further down the chain: it ends here.
    if (refusal != PdbOpenError::NotPdb) {
        LogError("PDB book refused: %s", PdbOpenErrorText(refusal));
        return failed(LoadFailure::PdbRefused, "ERROR: Error reading PDB format",
                      PdbOpenErrorText(refusal));
    }
    (void)stream_->SetPos(0);
    // Each check reads from the stream, so the position is rewound to 0 before the next one.
    if (IsEpubBook(stream_)) {
        LogInfo("EPUB format detected");
        return loadBookContainer(doc_format_epub);
    }
    (void)stream_->SetPos(0);
    if (IsChmBook(stream_)) {
        LogInfo("CHM format detected");
        return loadBookContainer(doc_format_chm);
    }
    (void)stream_->SetPos(0);
    // An archive takes over the load; the book inside is chosen from its entries.
    if (KsRef<KsContainer> archive = OpenArchive(stream_, ZipNameCharset::Legacy, DecodeDosZipName))
        return loadArchiveOfBooks(archive);
    (void)stream_->SetPos(0);
    // A TCR stream is unpacked and replaces stream_. It then goes through the same text parsing as
    // any other stream.
    if (KsRef<KsStream> unpacked = OpenTcrStream(stream_)) {
        // The text import takes its title from the stream's name.
        if (const unit16* name = stream_->GetName()) unpacked->SetName(name);
        stream_ = unpacked;
    }
    return parseText();
}

// The PDB content kind is the format. The loader's kf8 flag later switches it to the KF8 format.
LoadResult BookLoad::loadPdbBook(int contentKind) {
    newDocument();
    setFormat(contentKind);
    PdbContentKind kind = PDB_CONTENT_NONE;
    bool kf8 = false;
    // On failure format_ alone is reset, so the message document reports no format.
    if (!LoadPdbBook(stream_, *result_.document, options_.progress, &kind, &kf8)) {
        format_ = doc_format_none;
        return failed(LoadFailure::PdbUnreadable, "ERROR: Error reading PDB format");
    }
    if (kf8) setFormat(doc_format_kf8);
    return loaded();
}

// Only the EPUB loader reports a reason; a CHM failure gets a message with no reason line.
LoadResult BookLoad::loadBookContainer(int format) {
    newDocument();
    setFormat(format);
    const bool epub = format == doc_format_epub;
    ldomDocument& document = *result_.document;
    std::string why;
    const bool read = epub ? LoadEpubBook(stream_, document, options_.progress, &why)
                           : LoadChmBook(stream_, document, options_.progress);
    if (!read) {
        format_ = doc_format_none;
        return failed(epub ? LoadFailure::EpubUnreadable : LoadFailure::ChmUnreadable,
                      epub ? "ERROR: Error reading EPUB format" : "ERROR: Error reading CHM format",
                      why);
    }
    // The book's own container (its archive) serves the images and stylesheets.
    if (KsContainer* own = document.getContainer()) {
        archiveContainer_ = KsRef<KsContainer>(own);
        if (epub) {
            container_ = archiveContainer_;
            if (TnPropContainer* properties = document.getProps())
                properties_ = KsRef<TnPropContainer>(properties);
        }
    }
    return loaded();
}

// The facts written about the archive file are moved under the archive keys, and the file keys are
// emptied until an entry is chosen. An empty file value leaves any archive value already present,
// such as one written by LoadBook for a path inside an archive.
LoadResult BookLoad::loadArchiveOfBooks(KsRef<KsContainer> archive) {
    container_ = archive;
    archiveContainer_ = archive;
    for (auto [fileKey, archiveKey] : {std::pair{"doc.file.name", "doc.archive.name"},
                                       std::pair{"doc.file.path", "doc.archive.path"},
                                       std::pair{"doc.file.size", "doc.archive.size"}}) {
        const string16 value = properties_->readTextOr(fileKey, string16());
        if (!value.Empty()) properties_->writeText(archiveKey, value);
        properties_->writeText(fileKey, string16());
    }
    properties_->writeInt("doc.file.crc32", 0);
    properties_->writeInt("doc.archive.file.count", archive->GetObjectCount());
    string16 archiveName = properties_->readTextOr("doc.archive.name", string16());
    // Without a stored archive name, the stream's own name is used for the title rule.
    if (archiveName.Empty() && stream_->GetName()) archiveName = string16(stream_->GetName());

    // A negative entry means the archive holds no book. Only then is it tried as a book of
    // pictures.
    const int entry = ChooseArchiveEntry(*archive);
    // An archive without a book may still be a book of pictures.
    ComicArchive comic;
    if (entry < 0 && FindComicPictures(*archive, archiveName, comic))
        return loadComicBook(archive, comic, archiveName);
    const KsContainerItemInfo* info = entry >= 0 ? archive->GetObjectInfo(entry) : nullptr;
    KsRef<KsStream> stream =
        info ? archive->OpenStream(info->GetName(), KS_MODE_READ) : KsRef<KsStream>();
    // This failure returns no document and a fresh property container, so the facts gathered above
    // are not returned. No message document is built.
    if (!stream) {
        LogWarn("openStream: the archive holds no book that can be opened");
        LoadResult empty;
        empty.properties = CreatePropContainer();
        empty.streamSize = result_.streamSize;
        empty.error.failure = LoadFailure::NoBookInArchive;
        empty.error.reason = "the archive holds no book that can be opened";
        return empty;
    }
    const string16 name(info->GetName());
    LogInfo("Opened archive stream %s", Utf8ForLog(name).c_str());
    // The entry name becomes the file name, and its folder becomes the code base that relative
    // links resolve against.
    properties_->writeText("doc.file.name", name);
    properties_->writeText("doc.file.code.base", ExtractPath(name));
    WriteBookFileFacts(*properties_, *stream);
    stream_ = stream;
    // Inside an archive only CHM is looked for. Any other entry goes to the text parsers.
    if (IsChmBook(stream_)) {
        LogInfo("CHM format detected in the archive");
        return titledAfterArchive(loadBookContainer(doc_format_chm), archiveName);
    }
    (void)stream_->SetPos(0);
    return parseArchiveEntry(archiveName);
}

LoadResult BookLoad::loadComicBook(const KsRef<KsContainer>& archive, const ComicArchive& comic,
                                   const string16& archiveName) {
    LogInfo("Comic book archive detected");
    // The code base is cleared because the pictures are placed from the archive itself, not from
    // an inner file's folder.
    properties_->writeText("doc.file.code.base", string16());
    newDocument();
    setFormat(doc_format_cbz);
    if (!LoadComicBook(archive, comic, *result_.document, options_.progress)) {
        format_ = doc_format_none;
        return failed(LoadFailure::BadFormat, "ERROR: Bad document format",
                      "no picture of the archive could be placed");
    }
    return titledAfterArchive(loaded(), archiveName);
}

// The archive name is used only for a successful load whose metadata left the title empty; a title
// from the book itself always wins.
LoadResult BookLoad::titledAfterArchive(LoadResult result, const string16& archiveName) {
    if (result.ok() && result.properties &&
        result.properties->readTextOr("doc.title", string16()).Empty())
        result.properties->writeText("doc.title", ArchiveBookTitle(archiveName));
    return result;
}

// A zipped book whose metadata gives no title is named after its archive, not its inner file.
LoadResult BookLoad::parseArchiveEntry(const string16& archiveName) {
    // The text import takes its title from the stream name, so the name is built from the archive
    // and entry names before parsing.
    stream_->SetName(
        ArchiveEntryStreamName(archiveName, properties_->readTextOr("doc.file.name", string16()))
            .CStr());
    return titledAfterArchive(parseText(), archiveName);
}

// The document is created before any check. A NoFile result from here still carries an empty
// document, and failed() discards it when it builds the message document.
LoadResult BookLoad::parseText() {
    newDocument();
    if (!stream_) {
        result_.error.failure = LoadFailure::NoFile;
        return std::move(result_);
    }
    ldomDocument& document = *result_.document;
    const int size = StreamSizeBytes(*stream_);
    // Only streams above 64 KiB compute a CRC and try the cache. The CRC pass reads the stream, so
    // the position is rewound afterwards. A failed CRC is logged as 0.
    if (size > kMinCachedStreamBytes) {
        string16 name = ExtractFilename(properties_->readTextOr("doc.file.name", "untitled"));
        uint32_t crc = 0;
        if (stream_->ComputeCrc32(&crc) != KS_OK) crc = 0;
        (void)stream_->SetPos(0);
        LogInfo("Check whether document %s crc %08x exists in cache", Utf8ForLog(name).c_str(),
                crc);
        if (!document.openFromCache(options_.progress))
            LogInfo("Cannot get document from cache, parsing...");
    }

    // The size check comes after the cache attempt; a stream of 4 bytes or fewer fails as
    // TooSmall.
    if (size <= kMaxTooSmallStreamBytes)
        return failed(LoadFailure::TooSmall, "ERROR: Wrong document size");

    // The import's scope closes before any failed() call, so its writers are destroyed before the
    // message document replaces the document they wrote.
    KsImportStatus status;
    int accepted;
    {
        // The import (and its writers) must be gone before a message document replaces the
        // document it writes.
        KsDocumentImport import(document, options_.progress);
        KsBookPart part;
        part.stream = stream_;
        status = import.import(part);
        accepted = import.acceptedFormat();
        import.finish();
    }
    // Rejected means no parser accepted the text, so no format is recorded. Failed records the
    // accepting parser's format first.
    if (status == KsImportStatus::Rejected) {
        format_ = doc_format_none;
        return failed(LoadFailure::UnknownFormat, "ERROR: Unknown document format");
    }
    setFormat(accepted);
    if (status == KsImportStatus::Failed)
        return failed(LoadFailure::BadFormat, "ERROR: Bad document format");

    ldomDocument* doc = &document;
    TnPropContainer& properties = *properties_;
    // XHTML reads as XML, but it is a web page, not a FictionBook: it is named and titled as one.
    if (format_ == doc_format_fb2 && !ldomPosition::fromString(doc, string16("/html")).isNull())
        setFormat(doc_format_html);
    // An HTML page, including XML retagged as HTML just above because it has an /html root, takes
    // its title from head/title. That title replaces any title already stored.
    if (format_ == doc_format_html) {
        const string16 title =
            CollapsedText(ldomPosition::fromString(doc, string16("/html/head/title")).getNode());
        if (!title.Empty()) properties.writeText("doc.title", title);
    }
    // FictionBook description fields are read only when no title exists yet. A series number below
    // 1, for example 0, is stored as empty.
    if (properties.readTextOr("doc.title", string16()).Empty()) {
        properties.writeText("doc.authors", Fb2Authors(doc, string16(", "), MiddleName::Initial));
        properties.writeText("doc.title", Fb2Title(doc));
        properties.writeText("doc.language", Fb2Language(doc));
        int number = 0;
        properties.writeText("doc.series.name", Fb2Series(doc, &number));
        properties.writeText("doc.series.number",
                             number >= 1 ? string16::FormatInt(number) : string16());
    }
    // An HTML book names its authors in the meta elements of its head, beside its title.
    if (format_ == doc_format_html) {
        // HTML authors from the meta elements replace whatever the fallback above wrote, but only
        // when some are found.
        const string16 authors = HtmlAuthors(doc, string16(", "));
        if (!authors.Empty()) properties.writeText("doc.authors", authors);
    }
    return loaded();
}

}  // namespace

LoadResult::LoadResult() = default;
LoadResult::~LoadResult() = default;
LoadResult::LoadResult(LoadResult&&) noexcept = default;
LoadResult& LoadResult::operator=(LoadResult&&) noexcept = default;

// Results without a document, such as NoFile or NoBookInArchive, have no contents and no font
// list.
KsContentsEntry* LoadResult::contents() const {
    return document ? document->getToc() : nullptr;
}

const KsEmbeddedFontList* LoadResult::embeddedFonts() const {
    return document ? &document->getEmbeddedFontList() : nullptr;
}

LoadResult LoadBook(const string16& path, const LoadOptions& options) {
    // Every early return below reports NoFile, each with its own reason.
    LoadResult failure;
    failure.properties = CreatePropContainer();
    failure.error.failure = LoadFailure::NoFile;
    if (path.Empty()) {
        failure.error.reason = "no file name";
        return failure;
    }
    LogInfo("LoadDocument(%s) textMode=%s", Utf8ForLog(path).c_str(),
            options.documentFlags & DOC_FLAG_PREFORMATTED_TEXT ? "pre" : "autoformat");

    KsRef<TnPropContainer> properties = CreatePropContainer();
    string16 archivePath;
    string16 itemPath;
    // A path that names an item inside an archive opens the archive file first, then the item
    // through it.
    if (SplitArchivePath(path, archivePath, itemPath)) {
        LogInfo("Loading document %s from archive %s", Utf8ForLog(itemPath).c_str(),
                Utf8ForLog(archivePath).c_str());
        KsRef<KsStream> archiveStream = OpenFileStream(archivePath, KS_MODE_READ);
        if (!archiveStream) {
            LogError("Cannot open archive file %s", Utf8ForLog(archivePath).c_str());
            failure.error.reason = "cannot open the archive " + Utf8ForLog(archivePath);
            return failure;
        }
        KsRef<KsZipArc> archive =
            OpenArchive(archiveStream, ZipNameCharset::Legacy, DecodeDosZipName);
        if (!archive) {
            LogError("Cannot read archive contents from %s", Utf8ForLog(archivePath).c_str());
            failure.error.reason = "cannot read the archive " + Utf8ForLog(archivePath);
            return failure;
        }
        KsRef<KsStream> item = archive->OpenStream(itemPath, KS_MODE_READ);
        // The first attempt decodes entry names in the legacy charset. On a miss, the archive is
        // switched to UTF-8 names and the item is opened once more.
        if (!item) {
            // EPUB books write UTF-8 names without saying so.
            archive->SetNameCharset(ZipNameCharset::Utf8);
            item = archive->OpenStream(itemPath, KS_MODE_READ);
        }
        if (!item) {
            LogError("Cannot open archive file item stream %s", Utf8ForLog(itemPath).c_str());
            failure.error.reason = "the archive has no item " + Utf8ForLog(itemPath);
            return failure;
        }
        // The archive's name, folder and size, and the item's name and facts, are written before
        // the load. openStream may later move them if the item is itself an archive.
        properties->writeText("doc.archive.name", ExtractFilename(archivePath));
        properties->writeText("doc.archive.path", ExtractPath(archivePath));
        properties->writeInt("doc.archive.size", StreamSizeBytes(*archiveStream));
        properties->writeText("doc.file.name", itemPath);
        WriteBookFileFacts(*properties, *item);
        // The archive is passed as the container, so the book's relative resources resolve inside
        // it.
        return LoadBook(LoadSource{item, properties, archive}, options);
    }
    const string16 fileName = ExtractFilename(path);
    // A bare file name is in the working folder.
    string16 directory = ExtractPath(path);
    // A bare file name has no folder part, so the working folder is used; for example "book.fb2"
    // opens "./" with the name "book.fb2".
    if (directory.Empty()) directory = string16("./");
    LogInfo("Loading document %s : fn=%s, dir=%s", Utf8ForLog(path).c_str(),
            Utf8ForLog(fileName).c_str(), Utf8ForLog(directory).c_str());
    properties->writeText("doc.file.path", ExtractPath(path));
    // The file is opened through its folder, so that folder serves as the book's container.
    KsRef<KsContainer> folder = OpenDirectory(directory, string16("*.*"));
    KsRef<KsStream> stream =
        folder ? folder->OpenStream(fileName, KS_MODE_READ) : KsRef<KsStream>();
    if (!stream) {
        LogError("Cannot open file %s", Utf8ForLog(path).c_str());
        // Only this failure returns the properties gathered so far, which at this point hold the
        // file's path.
        failure.properties = properties;
        failure.error.reason = "cannot open the file";
        return failure;
    }
    properties->writeText("doc.file.name", fileName);
    WriteBookFileFacts(*properties, *stream);
    return LoadBook(LoadSource{stream, properties, folder}, options);
}

LoadResult LoadBook(const LoadSource& source, const LoadOptions& options) {
    // The full detection chain runs: PDB, EPUB, CHM, archive, TCR, then text.
    return BookLoad(source, options).openStream();
}

LoadResult ParseBookText(const LoadSource& source, const LoadOptions& options) {
    // Container detection is skipped; the stream is parsed as text straight away.
    return BookLoad(source, options).parseText();
}

LoadResult MessageDocument(const string16& title, const string16& message,
                           const LoadOptions& options, const string16& detail) {
    LoadResult result;
    result.properties = CreatePropContainer();
    // The message document gets a fresh property container and no container, but the same
    // stylesheet and render setup as any book.
    result.document = NewDocument(options, result.properties, KsRef<KsContainer>(), result);
    // A small FictionBook, read like any book so that it is styled like one.
    const string8 escapedTitle = XmlEscaped(title);
    string8 fb2(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook><description>"
        "<title-info><book-title><lang>");
    fb2.Append(escapedTitle);
    fb2.Append("</lang></book-title></title-info></description><body>");
    // The title paragraph is written only for a non-empty title. The message paragraph is always
    // written, and the detail paragraph only when a detail is given.
    if (!title.Empty()) {
        fb2.Append("<title><p>");
        fb2.Append(escapedTitle);
        fb2.Append("</p></title>");
    }
    fb2.Append("<p>");
    fb2.Append(XmlEscaped(message));
    fb2.Append("</p>");
    if (!detail.Empty()) {
        fb2.Append("<p>");
        fb2.Append(XmlEscaped(detail));
        fb2.Append("</p>");
    }
    fb2.Append("</body></FictionBook>\n");
    {
        KsDocumentImport import(*result.document);
        KsBookPart part;
        // The stream holds its own copy of the text, so it does not depend on fb2's buffer.
        part.stream =
            CreateMemoryStream(fb2.CStr(), size_t(fb2.Length()), MemoryCopy::Copy, KS_MODE_READ);
        // The FictionBook parser is named outright, so no format detection runs on the message
        // text.
        part.parser = KsPartParser::Fb2;
        if (import.import(part) != KsImportStatus::Parsed)
            LogError("makeMessageDocument: the message document does not parse");
        import.finish();
    }
    // Only the title: what the import noted of the message text is no property of a book.
    result.properties->removeAll();
    // After the clear, the title is the only property, and it is also reported as the error title.
    result.properties->writeText("doc.title", title);
    result.error.title = title;
    return result;
}

LoadResult EmptyDocument(const LoadOptions& options, const KsRef<TnPropContainer>& properties,
                         const KsRef<KsContainer>& container) {
    // A document set up like any other but with nothing imported; a null property container is
    // replaced by a new one.
    LoadResult result;
    result.properties = properties ? properties : CreatePropContainer();
    result.container = container;
    result.document = NewDocument(options, result.properties, container, result);
    return result;
}
