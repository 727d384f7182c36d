/*
 * Opens an EPUB book and answers questions about its parts, contents, cover and style sheets. open
 * must run first. It opens the ZIP archive and follows META-INF/container.xml to the package file.
 * It reads encryption.xml before the package, so a book with real encryption stops with Encrypted.
 * It then reads the package into package_ and sets the font keys. readXml reads through container_
 * once it exists and through archive_ before that, which is why container.xml is read directly
 * from the archive. The later methods all work from package_ and container_.
 */
#include "engine/books/EpubBook.h"

#include "engine/books/EpubContainerReader.h"
#include "engine/books/EpubEncryptionReader.h"
#include "engine/books/EpubNavReader.h"
#include "engine/books/EpubNcxReader.h"
#include "engine/books/EpubPackageReader.h"
#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/streams/PathUtils.h"

namespace {

constexpr const char* kMimetype = "application/epub+zip";
// The size bounds of a plausible mimetype item; the upper one also sizes the read buffer below.
constexpr ks_pos_t kMinMimetypeBytes = 5;
constexpr ks_pos_t kMaxMimetypeBytes = 99;

std::string Utf8(const string16& text) {
    return String16ToUtf8(text).CStr();
}

bool HasEpubMimetype(KsContainer& archive, const KsContainerItemInfo& item) {
    const ks_pos_t size = item.GetSize();
    if (size < kMinMimetypeBytes || size > kMaxMimetypeBytes) return false;
    KsRef<KsStream> stream = archive.OpenStream(item.GetName(), KS_MODE_READ);
    char text[kMaxMimetypeBytes + 1] = {};
    ks_pos_t got = 0;
    // Reads the whole item; size is at most 99, so the buffer keeps room for the terminator
    // written at text[length].
    if (!stream || stream->Read(text, size, &got) != KS_OK) return false;
    // The text ends at the first control or non-ASCII byte (a trailing line break).
    ks_pos_t length = 0;
    // "application/epub+zip\r\n" stops at the '\r' and matches.
    while (length < got && text[length] >= 0x20 && text[length] <= 0x7E)
        ++length;
    text[length] = 0;
    return std::string(text) == kMimetype;
}

}  // namespace

bool IsEpubBook(KsRef<KsStream> stream) {
    KsRef<KsZipArc> archive = OpenArchive(std::move(stream), ZipNameCharset::Utf8);
    if (!archive) return false;
    // When a mimetype item exists it alone decides; otherwise the container file must be present.
    if (const KsContainerItemInfo* mimetype = archive->GetObjectInfo(string16("mimetype")))
        return HasEpubMimetype(*archive, *mimetype);
    return archive->GetObjectInfo(string16("META-INF/container.xml")) != nullptr;
}

const char* EpubOpenResultText(EpubBook::OpenResult result) {
    switch (result) {
        case EpubBook::OpenResult::Opened:
            return "opened";
        case EpubBook::OpenResult::NotAnArchive:
            return "not a ZIP archive";
        case EpubBook::OpenResult::NoPackagePath:
            return "META-INF/container.xml names no package";
        case EpubBook::OpenResult::NoPackage:
            return "the package cannot be read";
        case EpubBook::OpenResult::Encrypted:
            return "encrypted content";
    }
    return "unknown";
}

bool EpubBook::readXml(const string16& path, KsPartParser markup, BookFileParser& parser,
                       KsXMLParserCallback& reader) const {
    KsContainer* container = container_ ? static_cast<KsContainer*>(container_.Get())
                                        : static_cast<KsContainer*>(archive_.Get());
    KsRef<KsStream> stream = container ? container->OpenStream(path, KS_MODE_READ) : nullptr;
    if (!stream) return false;
    const ks_pos_t size = stream->GetSize();
    // Unknown sizes are refused along with oversized ones.
    if (size == KS_POS_UNKNOWN || size > kMaxEpubXmlFileBytes) {
        LogError("EPUB: %s is too large to read (%u bytes)", Utf8(path).c_str(), unsigned(size));
        return false;
    }
    KsBookPart file;
    file.stream = stream;
    file.parser = markup;
    file.path = path;
    // Relative references in the file resolve against the file's own folder.
    file.codeBase = ExtractPath(path);
    return parser.parseBookFile(file, reader);
}

EpubBook::OpenResult EpubBook::open(KsRef<KsStream> stream, BookFileParser& parser) {
    archive_ = OpenArchive(std::move(stream), ZipNameCharset::Utf8);
    if (!archive_) return OpenResult::NotAnArchive;

    EpubContainerReader containerFile;
    if (!readXml(string16("META-INF/container.xml"), KsPartParser::Xml, parser, containerFile) ||
        containerFile.packagePath().Empty())
        return OpenResult::NoPackagePath;
    packagePath_ = JoinContainerPath(string16(), containerFile.packagePath());

    // The container wraps the archive before encryption.xml is read, so every later read goes
    // through it.
    container_ = KsRef<EncryptedDataContainer>(new EncryptedDataContainer(archive_));
    EpubEncryptionReader encryption;
    // A missing or unreadable encryption.xml leaves the item list empty.
    if (readXml(string16("META-INF/encryption.xml"), KsPartParser::Xml, parser, encryption))
        container_->setEncryptedItems(encryption.items());
    if (!container_->empty()) LogDebug("EPUB: encrypted items detected");
    if (const EpubEncryptedItem* item = container_->firstEncryptedItem()) {
        LogDebug("unsupported encryption method: %s", Utf8(item->algorithm).c_str());
        encryptedItem_ = *item;
        return OpenResult::Encrypted;
    }

    const string16 codeBase = ExtractPath(packagePath_);
    LogTrace("codeBase=%s", Utf8(codeBase).c_str());
    EpubPackageReader packageFile(package_, codeBase);
    if (!readXml(packagePath_, KsPartParser::Xml, parser, packageFile))
        return OpenResult::NoPackage;

    FontObfuscationKey adobe;
    for (const auto& [id, text] : package_.identifiers) {
        adobe = AdobeObfuscationKey(text);
        if (!adobe.bytes.empty()) {
            LogDebug("Using font mangling key %s", Utf8(text).c_str());
            break;
        }
    }
    container_->setKeys(IdpfObfuscationKey(package_.uniqueIdentifier()), std::move(adobe));
    LogInfo("Author: %s Title: %s", Utf8(package_.authors()).c_str(), Utf8(package_.title).c_str());
    return OpenResult::Opened;
}

std::vector<BookPart> EpubBook::parts() const {
    std::vector<BookPart> parts;
    for (size_t k = 0; k < package_.spine.size(); ++k) {
        // Spine entries are indices into the manifest.
        const EpubManifestItem& item = package_.manifest[size_t(package_.spine[k])];
        // Non-text spine items are skipped but k still counts, so ids keep spine positions: for a
        // spine [text, image, text] the ids are _doc_fragment_0 and _doc_fragment_2.
        if (!IsEpubTextMediaType(item.mediaType)) continue;
        string16 id("_doc_fragment_");
        id.AppendDecimal(int64_t(k));
        parts.push_back({item.path, id});
    }
    if (!parts.empty()) return parts;
    const EpubManifestItem* nav = package_.navItem();
    for (const EpubManifestItem& item : package_.manifest) {
        // The fallback leaves out the navigation document and numbers ids by parts.size(), so they
        // run without gaps.
        if (!IsEpubTextMediaType(item.mediaType) || &item == nav) continue;
        string16 id("_doc_fragment_");
        id.AppendDecimal(int64_t(parts.size()));
        parts.push_back({item.path, id});
    }
    if (!parts.empty()) LogWarn("EPUB: the spine lists no text; the manifest's text is shown");
    return parts;
}

int EpubBook::importParts(KsBookPartSink& sink) const {
    const std::vector<BookPart> all = parts();
    // Every part's path reaches the sink before the first part is imported.
    for (const BookPart& part : all)
        sink.addPartPath(part.path, part.fragmentId);
    int imported = 0;
    uint64_t textBytes = 0;
    for (const BookPart& part : all) {
        LogDebug("Checking fragment: %s", Utf8(part.path).c_str());
        KsBookPart text;
        text.stream = container_->OpenStream(part.path, KS_MODE_READ);
        if (!text.stream) {
            LogError("Cannot open fragment %s", Utf8(part.path).c_str());
            continue;
        }
        const ks_pos_t size = text.stream->GetSize();
        // textBytes counts only accepted parts, so a skipped part uses none of the total budget.
        if (size == KS_POS_UNKNOWN || size > kMaxEpubPartBytes ||
            textBytes + size > kMaxEpubTextBytes) {
            LogError("Fragment %s is too large (%u bytes)", Utf8(part.path).c_str(),
                     unsigned(size));
            continue;
        }
        textBytes += size;
        text.parser = KsPartParser::Html;
        text.path = part.path;
        text.codeBase = ExtractPath(part.path);
        text.container = container_;
        if (sink.importPart(text))
            ++imported;
        else
            LogError("Document type is not XML/XHTML for fragment %s", Utf8(part.path).c_str());
    }
    return imported;
}

BookToc EpubBook::readToc(BookFileParser& parser) const {
    BookToc toc;
    // The NCX is tried first; if it fails or yields nothing, the table is reset and the navigation
    // document is tried.
    if (const EpubManifestItem* ncx = package_.ncxItem()) {
        EpubNcxReader reader(toc, ncx->path);
        if (readXml(ncx->path, KsPartParser::Xml, parser, reader) && !toc.empty()) return toc;
        toc = BookToc();
    }
    if (const EpubManifestItem* nav = package_.navItem()) {
        EpubNavReader reader(toc, nav->path);
        // The navigation document is parsed as HTML, and a failed read leaves an empty table.
        if (!readXml(nav->path, KsPartParser::Html, parser, reader)) toc = BookToc();
    }
    return toc;
}

string16 EpubBook::coverImagePath() const {
    const EpubManifestItem* cover = package_.coverImageItem();
    return cover ? cover->path : string16();
}

std::vector<string16> EpubBook::styleSheetPaths() const {
    std::vector<string16> paths;
    for (const EpubManifestItem& item : package_.manifest) {
        string16 type = item.mediaType;
        type.ToLower();
        // Media types are compared in lowercase, so "Text/CSS" also counts.
        if (type == "text/css") paths.push_back(item.path);
    }
    return paths;
}
