#pragma once

#include <vector>

#include "engine/books/BookFileParser.h"
#include "engine/books/BookPart.h"
#include "engine/books/BookToc.h"
#include "engine/books/EncryptedDataContainer.h"
#include "engine/books/EpubPackage.h"
#include "engine/books/KsBookPart.h"
#include "engine/streams/KsZipArc.h"

// Whether the stream is an EPUB book: a ZIP archive whose "mimetype" item (5 to 99 bytes; the
// text ends at the first byte below 0x20 or above 0x7F) reads "application/epub+zip", or, when
// the archive has no "mimetype" item at all, whose META-INF/container.xml exists (books made by
// tools that leave the item out are still EPUB).
bool IsEpubBook(KsRef<KsStream> stream);

// An EPUB book opened for import: its archive (names read as UTF-8), the package, the encryption
// list with the keys of the font obfuscations, and what the import needs from them.
class EpubBook {
public:
    enum class OpenResult {
        Opened,
        NotAnArchive,
        NoPackagePath,  // container.xml names no package
        NoPackage,      // the package cannot be read
        Encrypted,      // an item is encrypted with something other than a font obfuscation
    };

    OpenResult open(KsRef<KsStream> stream, BookFileParser& parser);

    const EpubPackage& package() const { return package_; }
    const string16& packagePath() const { return packagePath_; }
    // The container the document reads its files from (obfuscated fonts de-obfuscated).
    KsRef<KsContainer> container() const { return container_; }
    // The item that made the book Encrypted.
    const EpubEncryptedItem& encryptedItem() const { return encryptedItem_; }

    // The text parts in reading order: the spine's XHTML and HTML documents, each with the
    // fragment id "_doc_fragment_<k>" where k counts every spine item from 0. A book whose spine
    // lists none falls back to the manifest's text documents in manifest order (other than the
    // navigation document), so a package with a broken spine still shows its text.
    std::vector<BookPart> parts() const;
    // Hands the text parts to the loading: every part's path first, then each part (HTML, with
    // its folder as code base) in reading order. A part that cannot be opened, is larger than
    // kMaxEpubPartBytes or would take the book's text past kMaxEpubTextBytes is skipped (and
    // logged), as is one its parser refuses; the others still load. Returns the parts imported.
    int importParts(KsBookPartSink& sink) const;
    // The table of contents: from the NCX when the package has one that reads, else from the
    // EPUB 3 navigation document.
    BookToc readToc(BookFileParser& parser) const;
    // The cover image's path in the archive, or empty.
    string16 coverImagePath() const;
    // The stylesheets of the manifest (their @font-face rules name the embedded fonts).
    std::vector<string16> styleSheetPaths() const;

private:
    bool readXml(const string16& path, KsPartParser markup, BookFileParser& parser,
                 KsXMLParserCallback& reader) const;

    KsRef<KsZipArc> archive_;
    KsRef<EncryptedDataContainer> container_;
    string16 packagePath_;
    EpubPackage package_;
    EpubEncryptedItem encryptedItem_;
};

// Why a book did not open, for the log.
const char* EpubOpenResultText(EpubBook::OpenResult result);
