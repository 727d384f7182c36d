#pragma once
// The one way a book becomes a document: a path or an opened stream in, a LoadResult out. Format
// detection (PDB/MOBI/KF8, EPUB, CHM, an archive of books, TCR, then the parser chain), the
// document properties of the file, the book's contents and fonts, and the message document of a
// book that cannot be read all happen here; the view only installs what comes back.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/KsString.h"
#include "engine/core/TnPropContainer.h"
#include "engine/graphics/KsFont.h"
#include "engine/streams/KsContainer.h"
#include "engine/streams/KsStream.h"

class CssStyleSheet;
class KsContentsEntry;
class KsEmbeddedFontList;
class KsLoadingCallback;
class ldomDocument;

// What every document of a load starts with. The writers give each element its computed style
// as it is written, so the stylesheet, the default font and the flags are set up before the first
// parser runs: that order is this type, not a sequence of calls.
struct LoadOptions {
    // The stylesheet every document starts from, its placeholders already expanded; compiled
    // once per load.
    string8 styleSheet;
    // The font the default style is made from; without one the tree is built bare (no computed
    // styles, as without fonts).
    KsRef<KsFont> defaultFont;
    int interlineSpace = 100;
    // The text area the document's render context is set up for.
    int pageWidth = 1;
    int pageHeight = 1;
    // DOC_FLAG_* bits of every new document, and its space condensing percent.
    uint32_t documentFlags = 0;
    int spaceCondensingPercent = 50;
    // The reader settings the styles read (image scaling) and complete; may be null.
    KsRef<TnPropContainer> settings;
    // Receives the progress of the parse; not owned, may be null.
    KsLoadingCallback* progress = nullptr;
};

// Why a load failed.
enum class LoadFailure {
    None,
    NoFile,           // the file, the archive or its item cannot be opened (no document)
    NoBookInArchive,  // an archive of books without an entry that can be opened (no document)
    PdbRefused,       // a book database that cannot be read (encrypted, damaged)
    PdbUnreadable,    // a PDB/MOBI/KF8 book whose text does not load
    EpubUnreadable,
    ChmUnreadable,
    TooSmall,       // a stream too small to hold a book
    UnknownFormat,  // no parser accepts the text
    BadFormat,      // a parser accepted the text but could not read it
};

struct LoadError {
    LoadFailure failure = LoadFailure::None;
    // The title of the message document shown instead of the book ("ERROR: ..."); empty when
    // there is no message document.
    string16 title;
    // Why, in words a person can act on (the PDB refusal, the EPUB problem, the path that does
    // not open); may be empty.
    std::string reason;
};

// A loaded book: its document with everything that belongs to it, or the message document of a
// failure (or no document, for NoFile and NoBookInArchive).
struct LoadResult {
    LoadResult();
    ~LoadResult();
    LoadResult(LoadResult&&) noexcept;
    LoadResult& operator=(LoadResult&&) noexcept;

    std::unique_ptr<ldomDocument> document;
    // The document properties ("doc.file.*", "doc.archive.*", "doc.title" ...): the document's
    // own container.
    KsRef<TnPropContainer> properties;
    // Where the book's files are (the folder, the archive, the EPUB), and the archive or book
    // container when the book came out of one.
    KsRef<KsContainer> container;
    KsRef<KsContainer> archiveContainer;
    // The text the parser chain read (plain text can be read again in another import mode);
    // null for books of a container.
    KsRef<KsStream> textStream;
    // DocFormatId the book was read as.
    int format = 0;
    // Size in bytes of the stream that was loaded (0 without one).
    int streamSize = 0;
    // The stylesheet of the options as compiled for this document, and its text.
    std::unique_ptr<CssStyleSheet> baseStyleSheet;
    string8 baseStyleSheetText;
    LoadError error;

    bool ok() const { return error.failure == LoadFailure::None; }
    // The book's table of contents and the fonts it carries (null without a document).
    KsContentsEntry* contents() const;
    const KsEmbeddedFontList* embeddedFonts() const;
};

// What a load starts from besides the bytes: the properties already known of the file (its name,
// path, size, checksum, archive) and the container its neighbours are read from.
struct LoadSource {
    KsRef<KsStream> stream;
    KsRef<TnPropContainer> properties;  // null: empty
    KsRef<KsContainer> container;
};

// Opens a file, or an item of an archive ("books.zip@/dir/book.fb2"), and loads it.
LoadResult LoadBook(const string16& path, const LoadOptions& options);
// Identifies the format of an opened stream and loads it.
LoadResult LoadBook(const LoadSource& source, const LoadOptions& options);
// Runs the parser chain alone on the stream (a text that is no book container).
LoadResult ParseBookText(const LoadSource& source, const LoadOptions& options);
// A one-page FictionBook document that shows the title and the message, and under it the detail
// when there is one (why the book cannot be read); its only property is "doc.title".
LoadResult MessageDocument(const string16& title, const string16& message,
                           const LoadOptions& options, const string16& detail = string16());
// A new empty document set up as the options say, with the properties and container given.
LoadResult EmptyDocument(const LoadOptions& options, const KsRef<TnPropContainer>& properties,
                         const KsRef<KsContainer>& container);
