// From a path or an opened stream to a document: the container and format detection, the parser
// chain, the document properties of the file, and the message documents of failed loads.
#include <memory>

#include "engine/books/EpubBook.h"
#include "engine/books/KsCHMContainer.h"
#include "engine/books/PdbBook.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/Fb2Metadata.h"
#include "engine/dom/HtmlMetadata.h"
#include "engine/dom/ldomDocument.h"
#include "engine/streams/KsDirectoryContainer.h"
#include "engine/streams/KsFileStream.h"
#include "engine/streams/KsTCRStream.h"
#include "engine/streams/KsZipArc.h"
#include "engine/streams/PathUtils.h"
#include "engine/text/ZipEntryNames.h"
#include "engine/view/ArchiveEntryChoice.h"
#include "engine/view/BookFileFacts.h"
#include "engine/view/DocFormat.h"
#include "engine/view/KsDocView.h"
#include "engine/view/KsDocumentImport.h"
#include "engine/view/LoadChmBook.h"
#include "engine/view/LoadEpubBook.h"
#include "engine/view/LoadPdbBook.h"
#include "engine/view/ViewSettingsKeys.h"

namespace {

// Streams up to this size are always parsed; larger ones are first looked up in the cache.
constexpr int kMinCachedStreamBytes = 65536;
// A stream this small holds no book.
constexpr int kMaxTooSmallStreamBytes = 4;
constexpr int32_t kMaxHtmlTitleUnits = 1024;

const char* const kCannotOpen = "Cannot open document";

// The words of an element's text joined by single blanks, at most kMaxHtmlTitleUnits units.
string16 CollapsedText(ldomNode* element) {
    if (!element) return string16();
    string16 text = element->text(u' ', kMaxHtmlTitleUnits);
    for (int32_t i = 0; i < text.Length(); ++i)
        if (text[i] == u'\t' || text[i] == u'\r' || text[i] == u'\n') text.Modify()[i] = u' ';
    text.CollapseSpaces(SpaceCollapse::None);
    return text.Length() > kMaxHtmlTitleUnits ? text.Left(kMaxHtmlTitleUnits) : text;
}

}  // namespace

bool KsDocView::LoadDocument(string16 path) {
    // `path` is our own copy: a reload passes the view's file name, which closeDocument empties.
    if (path.Empty()) return false;
    closeDocument();
    LogInfo("LoadDocument(%s) textMode=%s", Utf8ForLog(path).c_str(),
            settings_->readIntOr(PROP_TXT_OPTION_PREFORMATTED, 0) ? "pre" : "autoformat");

    string16 archivePath;
    string16 itemPath;
    bool loaded = false;
    if (SplitArchivePath(path, archivePath, itemPath)) {
        LogInfo("Loading document %s from archive %s", Utf8ForLog(itemPath).c_str(),
                Utf8ForLog(archivePath).c_str());
        KsRef<KsStream> archiveStream = OpenFileStream(archivePath, KS_MODE_READ);
        if (!archiveStream) {
            LogError("Cannot open archive file %s", Utf8ForLog(archivePath).c_str());
            return false;
        }
        KsRef<KsZipArc> archive =
            OpenArchive(archiveStream, ZipNameCharset::Legacy, DecodeDosZipName);
        if (!archive) {
            LogError("Cannot read archive contents from %s", Utf8ForLog(archivePath).c_str());
            return false;
        }
        container_ = archive;
        KsRef<KsStream> item = archive->OpenStream(itemPath, KS_MODE_READ);
        if (!item) {
            // EPUB books write UTF-8 names without saying so.
            archive->SetNameCharset(ZipNameCharset::Utf8);
            item = archive->OpenStream(itemPath, KS_MODE_READ);
        }
        if (!item) {
            LogError("Cannot open archive file item stream %s", Utf8ForLog(itemPath).c_str());
            return false;
        }
        docProps_->writeText("doc.archive.name", ExtractFilename(archivePath));
        docProps_->writeText("doc.archive.path", ExtractPath(archivePath));
        docProps_->writeInt("doc.archive.size", StreamSizeBytes(*archiveStream));
        docProps_->writeText("doc.file.name", itemPath);
        WriteBookFileFacts(*docProps_, *item);
        loaded = openStream(item);
    } else {
        const string16 fileName = ExtractFilename(path);
        // A bare file name is in the working folder.
        string16 directory = ExtractPath(path);
        if (directory.Empty()) directory = string16("./");
        LogInfo("Loading document %s : fn=%s, dir=%s", Utf8ForLog(path).c_str(),
                Utf8ForLog(fileName).c_str(), Utf8ForLog(directory).c_str());
        docProps_->writeText("doc.file.path", ExtractPath(path));
        container_ = OpenDirectory(directory, string16("*.*"));
        KsRef<KsStream> stream =
            container_ ? container_->OpenStream(fileName, KS_MODE_READ) : KsRef<KsStream>();
        if (!stream) {
            LogError("Cannot open file %s", Utf8ForLog(path).c_str());
        } else {
            docProps_->writeText("doc.file.name", fileName);
            WriteBookFileFacts(*docProps_, *stream);
            loaded = openStream(stream);
        }
    }
    if (loaded) {
        fileName_ = path;
        startAtBookStart();
    }
    stream_ = nullptr;  // the document keeps what it needs
    if (!doc_) LogWarn("LoadDocument(%s): no document is loaded", Utf8ForLog(path).c_str());
    return loaded;
}

void KsDocView::startAtBookStart() {
    const string16 link = docProps_->readTextOr("doc.start.link", string16());
    if (!doc_ || link.Length() < 2 || link[0] != u'#') return;
    const ldomPosition start = ldomPosition::fromString(doc_.get(), link);
    if (start.isNull()) {
        LogWarn("The book's start %s leads nowhere; reading starts at the top",
                Utf8ForLog(link).c_str());
        return;
    }
    LogInfo("A first opening starts at %s", Utf8ForLog(link).c_str());
    // Placed with the first layout: the page holding it is shown, the cover is skipped.
    currentBookmark_ = start;
    posPlaced_ = false;
}

bool KsDocView::openStream(KsRef<KsStream> stream) {
    if (!stream) return false;
    clearPageImageCache();
    fileSize_ = StreamSizeBytes(*stream);
    stream_ = stream;

    PdbContentKind contentKind = PDB_CONTENT_NONE;
    PdbOpenError refusal = PdbOpenError::NotPdb;
    if (IsPdbBook(stream_, contentKind, &refusal)) {
        LogInfo("PDB format detected");
        return openPdbBook(contentKind);
    }
    // A book database we cannot read (encrypted, damaged) would show its raw records as text
    // or HTML further down the chain: it ends here.
    if (refusal != PdbOpenError::NotPdb) {
        LogError("PDB book refused: %s", PdbOpenErrorText(refusal));
        setFormatId(doc_format_none);
        makeMessageDocument(string16("ERROR: Error reading PDB format"), string16(kCannotOpen));
        return false;
    }
    (void)stream_->SetPos(0);
    if (IsEpubBook(stream_)) {
        LogInfo("EPUB format detected");
        return openBookContainer(doc_format_epub);
    }
    (void)stream_->SetPos(0);
    if (IsChmBook(stream_)) {
        LogInfo("CHM format detected");
        return openBookContainer(doc_format_chm);
    }
    (void)stream_->SetPos(0);
    if (KsRef<KsContainer> archive = OpenArchive(stream_, ZipNameCharset::Legacy, DecodeDosZipName))
        return openArchiveOfBooks(archive);
    (void)stream_->SetPos(0);
    if (KsRef<KsStream> unpacked = OpenTcrStream(stream_)) {
        // The text import takes its title from the stream's name.
        if (const unit16* name = stream_->GetName()) unpacked->SetName(name);
        stream_ = unpacked;
    }
    return parseStream();
}

bool KsDocView::openPdbBook(int contentKind) {
    newDocument();
    doc_->setProps(docProps_);
    updateLayoutParams(0, 0);
    setFormatId(contentKind);
    applyStyleSheet();
    PdbContentKind kind = PDB_CONTENT_NONE;
    bool kf8 = false;
    if (!LoadPdbBook(stream_, *doc_, loadObserver_, &kind, &kf8)) {
        setFormatId(doc_format_none);
        makeMessageDocument(string16("ERROR: Error reading PDB format"), string16(kCannotOpen));
        return false;
    }
    if (kf8) setFormatId(doc_format_kf8);
    updateLayoutParams(0, 0);
    invalidateLayout();
    return true;
}

bool KsDocView::openBookContainer(int formatId) {
    newDocument();
    doc_->setProps(docProps_);
    updateLayoutParams(0, 0);
    setFormatId(formatId);
    applyStyleSheet();
    const bool epub = formatId == doc_format_epub;
    const bool loaded = epub ? LoadEpubBook(stream_, *doc_, loadObserver_)
                             : LoadChmBook(stream_, *doc_, loadObserver_);
    if (!loaded) {
        setFormatId(doc_format_none);
        makeMessageDocument(
            string16(epub ? "ERROR: Error reading EPUB format" : "ERROR: Error reading CHM format"),
            string16(kCannotOpen));
        return false;
    }
    // The book's own container (its archive) serves the images and stylesheets.
    if (KsContainer* own = doc_->getContainer()) {
        arcContainer_ = KsRef<KsContainer>(own);
        if (epub) {
            container_ = arcContainer_;
            if (TnPropContainer* props = doc_->getProps())
                docProps_ = KsRef<TnPropContainer>(props);
        }
    }
    updateLayoutParams(0, 0);
    invalidateLayout();
    return true;
}

bool KsDocView::openArchiveOfBooks(KsRef<KsContainer> archive) {
    container_ = archive;
    arcContainer_ = archive;
    for (auto [fileKey, archiveKey] : {std::pair{"doc.file.name", "doc.archive.name"},
                                       std::pair{"doc.file.path", "doc.archive.path"},
                                       std::pair{"doc.file.size", "doc.archive.size"}}) {
        const string16 value = docProps_->readTextOr(fileKey, string16());
        if (!value.Empty()) docProps_->writeText(archiveKey, value);
        docProps_->writeText(fileKey, string16());
    }
    docProps_->writeInt("doc.file.crc32", 0);
    docProps_->writeInt("doc.archive.file.count", archive->GetObjectCount());

    const int entry = ChooseArchiveEntry(*archive);
    const KsContainerItemInfo* info = entry >= 0 ? archive->GetObjectInfo(entry) : nullptr;
    KsRef<KsStream> stream =
        info ? archive->OpenStream(info->GetName(), KS_MODE_READ) : KsRef<KsStream>();
    if (!stream) {
        LogWarn("openStream: the archive holds no book that can be opened");
        closeDocument();
        return false;
    }
    const string16 name(info->GetName());
    LogInfo("Opened archive stream %s", Utf8ForLog(name).c_str());
    docProps_->writeText("doc.file.name", name);
    docProps_->writeText("doc.file.code.base", ExtractPath(name));
    WriteBookFileFacts(*docProps_, *stream);
    stream_ = stream;
    return parseStream();
}

bool KsDocView::parseStream() {
    newDocument();
    if (!stream_) return false;
    const int size = StreamSizeBytes(*stream_);
    if (size > kMinCachedStreamBytes) {
        string16 name = ExtractFilename(docProps_->readTextOr("doc.file.name", "untitled"));
        uint32_t crc = 0;
        if (stream_->ComputeCrc32(&crc) != KS_OK) crc = 0;
        (void)stream_->SetPos(0);
        LogInfo("Check whether document %s crc %08x exists in cache", Utf8ForLog(name).c_str(),
                crc);
        applyStyleSheet();
        updateLayoutParams(0, 0);
        if (!doc_->openFromCache(loadObserver_))
            LogInfo("Cannot get document from cache, parsing...");
    }

    if (size <= kMaxTooSmallStreamBytes) {
        makeMessageDocument(string16("ERROR: Wrong document size"), string16(kCannotOpen));
        return false;
    }

    // The stylesheet and the layout parameters come first: the writers give every element its
    // style as it is written, and they can do that only once the document has its default style.
    applyStyleSheet();
    updateLayoutParams(0, 0);
    KsImportStatus status;
    int accepted;
    {
        // The import (and its writers) must be gone before a message document replaces the
        // document it writes.
        KsDocumentImport import(*doc_, loadObserver_);
        KsBookPart part;
        part.stream = stream_;
        status = import.import(part);
        accepted = import.acceptedFormat();
        import.finish();
    }
    if (status == KsImportStatus::Rejected) {
        setFormatId(doc_format_none);
        makeMessageDocument(string16("ERROR: Unknown document format"), string16(kCannotOpen));
        return false;
    }
    setFormatId(accepted);
    if (status == KsImportStatus::Failed) {
        makeMessageDocument(string16("ERROR: Bad document format"), string16(kCannotOpen));
        return false;
    }
    scrollY_ = 0;
    page_ = 0;

    ldomDocument* doc = doc_.get();
    // XHTML reads as XML, but it is a web page, not a FictionBook: it is named and titled as one.
    if (formatId_ == doc_format_fb2 && !ldomPosition::fromString(doc, string16("/html")).isNull())
        setFormatId(doc_format_html);
    if (formatId_ == doc_format_html) {
        const string16 title =
            CollapsedText(ldomPosition::fromString(doc, string16("/html/head/title")).getNode());
        if (!title.Empty()) docProps_->writeText("doc.title", title);
    }
    if (docProps_->readTextOr("doc.title", string16()).Empty()) {
        docProps_->writeText("doc.authors", Fb2Authors(doc, string16(", "), MiddleName::Initial));
        docProps_->writeText("doc.title", Fb2Title(doc));
        docProps_->writeText("doc.language", Fb2Language(doc));
        int number = 0;
        docProps_->writeText("doc.series.name", Fb2Series(doc, &number));
        docProps_->writeText("doc.series.number",
                             number >= 1 ? string16::FormatInt(number) : string16());
    }
    // An HTML book names its authors in the meta elements of its head, beside its title.
    if (formatId_ == doc_format_html) {
        const string16 authors = HtmlAuthors(doc, string16(", "));
        if (!authors.Empty()) docProps_->writeText("doc.authors", authors);
    }
    showCover_ = documentHasCover();
    invalidateLayout();
    return true;
}
