#pragma once

#include <cstddef>
#include <cstdint>

// Hard limits against hostile input, kept together so that they are easy to review and so that the
// fuzz targets can reach every one of them. Each subsystem adds its own section.

// --- Streams -------------------------------------------------------------------------------
// Largest region a stream buffer copies into memory.
constexpr uint32_t kMaxStreamBufferBytes = 256u * 1024 * 1024;
// Largest memory stream (its positions are 32-bit and files of 2 GiB are refused).
constexpr uint32_t kMaxMemoryStreamBytes = 0x7FFFFFFFu;

// --- ZIP archives ----------------------------------------------------------------------------
// Longest entry name; a longer one means a damaged directory.
constexpr uint32_t kMaxZipNameBytes = 4096;
// Entries listed for one archive. The central directory's own size bounds the count further (every
// record takes at least 46 bytes), so a forged entry count cannot make the listing loop on.
constexpr uint32_t kMaxZipEntries = 65535;
// Largest unpacked size of an entry that opens; larger entries are refused.
constexpr uint32_t kMaxZipEntryBytes = 256u * 1024 * 1024;
// Bytes inflated to find the end of an entry whose sizes follow its data (data descriptor) when
// the central directory is unreadable and the local headers are walked instead.
constexpr uint32_t kMaxZipWalkInflateBytes = 256u * 1024 * 1024;

// --- Property files ------------------------------------------------------------------------
// Largest property file read into memory.
constexpr uint32_t kMaxPropertyFileBytes = 64u * 1024 * 1024;

// --- PDB books (MOBI, PalmDOC, eReader) ----------------------------------------------------
// Decoded bytes of one text record; real books use 4096, anything above this is refused.
constexpr uint32_t kMaxPdbRecordTextBytes = 64u * 1024;
// Raw bytes of one text, HUFF or CDIC record read into memory.
constexpr uint32_t kMaxPdbRawRecordBytes = 1024u * 1024;
// Bytes of record 0 read for the headers, the full name and the EXTH block.
constexpr uint32_t kMaxPdbHeaderRecordBytes = 1024u * 1024;
// Decoded text of a whole book (stream positions are 32-bit).
constexpr uint32_t kMaxPdbTextBytes = 256u * 1024 * 1024;
// Nesting of HUFF/CDIC phrases that are themselves compressed.
constexpr uint32_t kMaxHuffPhraseDepth = 32;
// Decoded HUFF/CDIC phrases kept for reuse.
constexpr uint32_t kMaxHuffDecodedPhraseBytes = 32u * 1024 * 1024;

// --- MOBI navigation and KF8 ------------------------------------------------------------
// Entries of one INDX index (NCX, skeleton, fragment, guide), over all its data records; a book
// has one entry per chapter or fragment, so real books stay far below.
constexpr uint32_t kMaxMobiIndexEntries = 262144;
// Data records and CNCX (string) records of one index.
constexpr uint32_t kMaxMobiIndexRecords = 4096;
// Control bytes per entry (the corpus has 1) and TAGX rows.
constexpr uint32_t kMaxMobiIndexControlBytes = 8;
constexpr uint32_t kMaxMobiIndexTagRows = 64;
// Values of one tag in one entry (occurrences x values per occurrence).
constexpr uint32_t kMaxMobiIndexTagValues = 1024;
// Bytes of one forward-encoded number in an index entry: 5 bytes hold 35 bits, and values over
// 32 bits are refused anyway.
constexpr uint32_t kMaxMobiVarintBytes = 5;
// Depth of a table of contents built from an NCX index (a damaged file can nest endlessly).
constexpr int kMaxContentsDepth = 32;
// Targets of links (filepos, kindle:pos, NCX and guide entries) anchored in one book, and links
// rewritten; later ones stay as they are.
constexpr uint32_t kMaxMobiLinkTargets = 1u << 18;
// Bytes of one tag the link scanner keeps to read its attributes; a longer tag is passed over
// as it is (its links stay unresolved).
constexpr uint32_t kMaxScannedTagBytes = 64u * 1024;
// KF8: flows of the FDST record, skeletons (parts) and fragments.
constexpr uint32_t kMaxKf8Flows = 4096;
// Bytes moved while fragments are inserted into their parts, as a multiple of the text: fragments
// in order move little; a hostile order that would move the whole text for every fragment is
// refused.
constexpr uint64_t kMaxKf8InsertWorkFactor = 8;
// Largest decoded FONT record (a font file of a book); compared with the record's stated size.
constexpr uint32_t kMaxKf8FontBytes = 32u * 1024 * 1024;

// --- EPUB books ------------------------------------------------------------------------------
// Largest XML file of the container read (container.xml, encryption.xml, package, NCX,
// navigation document); larger ones are not read.
constexpr uint32_t kMaxEpubXmlFileBytes = 16u * 1024 * 1024;
// Items of the manifest and of the spine kept; later ones are dropped (and logged).
constexpr uint32_t kMaxEpubManifestItems = 50000;
constexpr uint32_t kMaxEpubSpineItems = 50000;
// Metadata elements (creators, identifiers, meta elements, guide references) kept.
constexpr uint32_t kMaxEpubMetadataElements = 1000;
// Longest metadata text kept (a title, an author, an identifier), in UTF-16 units.
constexpr int32_t kMaxEpubMetadataUnits = 4096;
// Encrypted items read from encryption.xml.
constexpr uint32_t kMaxEpubEncryptedItems = 10000;
// Table of contents: nesting followed, entries in all, and entries of one level.
constexpr int kMaxTocDepth = 32;
constexpr uint32_t kMaxTocEntries = 20000;
constexpr uint32_t kMaxTocEntriesPerLevel = 5000;
// Longest title of a contents entry, in UTF-16 units.
constexpr int32_t kMaxTocTitleUnits = 1024;
// Largest part (spine document) parsed, and all parts of one book together (unpacked bytes).
constexpr uint32_t kMaxEpubPartBytes = 64u * 1024 * 1024;
constexpr uint64_t kMaxEpubTextBytes = 512ull * 1024 * 1024;

// --- Document tree -------------------------------------------------------------------------
// Attributes kept on one element; later ones are dropped (and logged).
constexpr uint32_t kMaxElementAttributes = 1024;
// Distinct attribute values of one document; later new values are not stored (and logged).
constexpr uint32_t kMaxAttrValues = 1u << 24;

// Bytes and count of the binary objects (pictures inside the text) one document keeps.
constexpr uint64_t kMaxDocumentBlobBytes = 256u * 1024 * 1024;
constexpr uint32_t kMaxDocumentBlobs = 65536;

// --- CSS -----------------------------------------------------------------------------------
// Nested "@import" levels followed below a stylesheet.
constexpr int kMaxCssImportDepth = 10;
// Files and bytes read through "@import" for one stylesheet, however they fan out.
constexpr int kMaxCssImportFiles = 64;
constexpr uint32_t kMaxCssImportBytes = 8u * 1024 * 1024;
// Largest single stylesheet file read.
constexpr uint32_t kMaxCssFileBytes = 4u * 1024 * 1024;
// Longest text value of an attribute condition in a selector.
constexpr int kMaxCssAttrValueLength = 64;
// Integer part of a CSS number saturates here, so that x 256 (8 fraction bits) still fits 32 bits.
constexpr int64_t kMaxCssNumberIntegerPart = 0x7FFFFF;
// Fraction digits that count; further digits are read and ignored.
constexpr int kMaxCssFractionDigits = 6;
// Computed font sizes saturate here (nested "font-size: 100em" would overflow otherwise).
constexpr int32_t kMaxComputedFontPixels = 0x7FFFFF;

// --- Text import ---------------------------------------------------------------------------
// Longest line ReadLine hands out when no blank cuts it earlier (text without spaces such as CJK,
// or binary data); lines read with the usual limits keep their 16-bit columns.
constexpr int32_t kMaxTextLineUnits = 32768;
// Largest range a parser loads into its byte buffer at once.
constexpr uint32_t kMaxParserBufferBytes = 64u * 1024 * 1024;
// Text the plain-text import holds in its window of lines: it stops reading lines ahead once the
// window has this many units (lines cut without blanks are long).
constexpr int64_t kMaxTextWindowUnits = 4 * 1024 * 1024;
// Empty-line elements the plain-text import writes for one run of blank lines; the rest of the
// run is dropped (a file of nothing but line breaks would otherwise fill the tree).
constexpr int kMaxTextEmptyLinesInRow = 8;
// Pieces of one overlong line (cut by the line reader) joined into one paragraph.
constexpr int kMaxTextJoinedPieces = 30;

// --- RTF -------------------------------------------------------------------------------------
// Entries of the RTF group stack (group marks, saved properties, saved destinations). Groups
// opened beyond it are not recorded, so their closing brace ends the enclosing group; a property
// or destination change that cannot be recorded is not made.
constexpr int kMaxRtfUndoEntries = 16384;
// Letters of a control word; further letters are read as text.
constexpr int kMaxRtfControlWordLetters = 32;
// Digits of a control word parameter that count; further digits are read and ignored, so the
// value (a 32-bit number in the format) cannot overflow.
constexpr int kMaxRtfParameterDigits = 10;
// Decoded text handed to a destination in one piece (UTF-16 units); longer runs are split.
constexpr int kRtfTextRunUnits = 65535;
// Decoded bytes of one picture; a larger picture is dropped (and logged).
constexpr uint32_t kMaxRtfPictureBytes = 32u * 1024 * 1024;
// Fonts whose character set the font table may name; later entries are ignored.
constexpr int kMaxRtfFonts = 4096;
// Units of the title or author text kept from the information group.
constexpr int kMaxRtfInfoUnits = 1024;
// Paragraph styles of the style sheet kept; later entries are ignored.
constexpr int kMaxRtfStyles = 4096;
// Steps followed up a style's \sbasedon chain for its heading level (a style based on itself,
// or a loop of styles, ends there).
constexpr int kMaxRtfStyleChain = 16;
// Heading levels (nested sections) and list levels (nested lists) an RTF document may have;
// deeper ones count as the deepest.
constexpr int kMaxRtfHeadingLevel = 9;
constexpr int kMaxRtfListLevels = 9;
// List definitions of the list table, and list overrides, kept; later entries are ignored.
constexpr int kMaxRtfLists = 1024;
// Text of all footnotes and endnotes kept (UTF-16 units); notes beyond it are dropped (logged).
constexpr int kMaxRtfNoteUnits = 4 * 1024 * 1024;
// Side of the placeholder drawn for a metafile picture, in pixels.
constexpr int kMaxRtfPlaceholderPixels = 2048;

// --- Images --------------------------------------------------------------------------------
// Largest width or height of a decoded image, and largest pixel count; checked against the
// image header before anything of that size is allocated.
constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = 64ll * 1024 * 1024;
// Working memory libjpeg and libpng may take for one decode (a progressive JPEG keeps all its
// coefficients, an interlaced PNG its whole image).
constexpr size_t kMaxImageDecoderBytes = 384u * 1024 * 1024;
// Progressive JPEG scans accepted; hostile files repeat scans to make decoding endless.
constexpr int kMaxJpegScans = 500;
// Largest PNG ancillary chunk held in memory, and how many ancillary chunks are kept.
constexpr uint32_t kMaxPngChunkBytes = 8u * 1024 * 1024;
constexpr uint32_t kMaxPngCachedChunks = 1000;
// GIF files are read whole; larger ones are refused.
constexpr uint32_t kMaxGifFileBytes = 524288;
// Largest GIF logical screen side (screen) and image side (image descriptor).
constexpr int kMaxGifScreenSide = 4095;
constexpr int kMaxGifImageSide = 4096;

// --- TCR-compressed text -------------------------------------------------------------------
// Code bytes accepted after the dictionary; the decoded text must also fit a stream (2 GiB).
constexpr uint32_t kMinTcrPackedBytes = 10;
constexpr uint32_t kMaxTcrPackedBytes = 128u * 1024 * 1024;

// --- Fonts ---------------------------------------------------------------------------------
// Font files of a book outside these sizes are not loaded.
constexpr uint32_t kMinDocumentFontBytes = 100;
constexpr uint32_t kMaxDocumentFontBytes = 5000000;
// Faces looked at in one font file (a collection may claim any count).
constexpr int kMaxFacesPerFontFile = 64;
// Largest pixel size a font instance is made for.
constexpr int kMaxFontPixelSize = 1024;
// Glyphs whose bitmap would be wider or taller than this are not rendered (their advance still
// counts): a hostile outline could otherwise ask for gigabytes.
constexpr int kMaxRenderedGlyphSide = 2048;
// Names of one font-family list that are looked at, and the longest name looked up: a list of
// thousands of names, or a name of megabytes, must not turn into as many system font queries.
constexpr int kMaxFontFamilyNames = 32;
constexpr int kMaxFontFamilyNameBytes = 256;
// System faces kept in one fallback list (a language, family, weight and style), and fallback
// choices remembered per character before the memory is emptied and filled again.
constexpr int kMaxFallbackFaces = 4096;
constexpr size_t kMaxFallbackChoices = 65536;
// Fallback lists kept at once, and font family names asked of the system in one process.
constexpr int kMaxFallbackLists = 64;
constexpr int kMaxLookedUpFamilies = 256;
// Longest language tag (lang, xml:lang, the book's language) taken for choosing fonts.
constexpr int kMaxLanguageTagBytes = 35;

// --- Draw buffers --------------------------------------------------------------------------
// Largest side and pixel count of a draw buffer; larger requests are cut to these (a page, a
// window or a thumbnail never comes near them, a formatting width taken from a book might).
constexpr int kMaxDrawBufSide = 16384;
constexpr int64_t kMaxDrawBufPixels = 64ll * 1024 * 1024;

// --- Text formatting -----------------------------------------------------------------------
// Widest formatting width: word positions within a line are signed 16-bit pixels.
constexpr int kMaxFormatWidth = 32767;
// Units of one source item; a longer run of text is split into several items.
constexpr int kMaxSourceItemUnits = 65535;
// Units formatted as one paragraph. A longer paragraph is formatted in pieces of whole items,
// each continuing the previous one on a new line, so that the per-character buffers (15 bytes a
// unit) stay bounded however long a book's paragraph is.
constexpr int kMaxFormattedParagraphUnits = 1 << 20;

// --- XML and HTML tokenizer ------------------------------------------------------------------
// Longest tag or attribute name; a longer one makes the tag unreadable.
constexpr int32_t kMaxXmlNameUnits = 256;
// Longest attribute value kept; the rest of a longer value is read and dropped.
constexpr int32_t kMaxXmlAttrValueUnits = 1 << 20;
// Attributes reported for one tag; later ones are read and dropped.
constexpr int32_t kMaxXmlAttributesPerTag = 1024;
// Text is handed to the writer in pieces of at most this many units (plus a few to keep an
// entity or a surrogate pair whole).
constexpr int32_t kXmlTextPieceUnits = 8192;

// --- Document writers ------------------------------------------------------------------------
// Deepest element nesting a writer builds. Deeper opens create no element (their content goes to
// the deepest element there is, their closes are ignored), so that no later tree walk, style,
// layout or drawing step can run out of stack on a book of unclosed tags.
constexpr int kMaxElementDepth = 1000;

// --- Layout and pages ----------------------------------------------------------------------
// Element nesting the block renderer, the paragraph builder and the drawing descend into. The
// writers already stop at kMaxElementDepth; the margin covers the elements layout adds itself
// (boxes around runs of inline content). Deeper content is laid out as nothing (and logged).
constexpr int kMaxLayoutDepth = kMaxElementDepth + 16;
// Pages one footnote may run over below a single link before the rest of it is left out: a
// note longer than this is read in the notes section itself.
constexpr int kMaxFootnotePagesPerLink = 8;
// Footnote lines copied under pages in one split; beyond it links are no longer followed, so a
// book of thousands of links to one huge note cannot make the page list unbounded.
constexpr int64_t kMaxFootnoteLineCopies = 1 << 22;
// Lengths of the layout (margins, paddings, indents, widths) saturate here, in pixels, so that
// sums of them stay far from 32-bit overflow.
constexpr int32_t kMaxLayoutLengthPx = 1 << 24;
// Columns of one table, and the column span of one cell.
constexpr int kMaxTableColumns = 1000;
constexpr int kMaxTableColSpan = 1000;

// --- CHM help books --------------------------------------------------------------------------
// Largest CHM file handed to chmlib; one inside an archive is copied into a memory file first.
constexpr uint32_t kMaxChmFileBytes = 0x7FFFFFFFu;
constexpr uint32_t kMaxChmMemoryFileBytes = 512u * 1024 * 1024;
// Directory chunks (PMGL/PMGI): real files use 4096 bytes; chmlib allocates one chunk per lookup
// and reads a 20-byte header from it.
constexpr uint32_t kMinChmChunkBytes = 256;
constexpr uint32_t kMaxChmChunkBytes = 65536;
// Bytes of the whole directory read and checked before chmlib sees the file.
constexpr uint64_t kMaxChmDirectoryBytes = 64u * 1024 * 1024;
// Objects listed in the directory (each becomes an item of the container).
constexpr uint32_t kMaxChmObjects = 1u << 20;
// Decompressed bytes of the LZX content section (item positions are 32-bit).
constexpr uint64_t kMaxChmContentBytes = 0x7FFFFFFFu;
// One object read whole into memory (#SYSTEM, #URLSTR, #URLTBL, #TOPICS, #STRINGS, the .hhc).
constexpr uint32_t kMaxChmSystemObjectBytes = 8u * 1024 * 1024;
// Entries kept of each URL table and of the topic list (real books have some thousands).
constexpr uint32_t kMaxChmUrlEntries = 262144;
// Pages merged into one document, and entries and nesting of its contents tree.
constexpr uint32_t kMaxChmPages = 65536;
constexpr uint32_t kMaxChmContentsEntries = 65536;
constexpr int kMaxChmContentsDepth = 64;

// --- Reading history file (kept by the window between runs) ---------------------------------
// Books kept: the most recently read ones; older records are dropped when the file is written.
constexpr int kMaxHistoryFileRecords = 200;
// Bookmarks of one book: 63 numbered ones plus room for comments and corrections.
constexpr int kMaxHistoryRecordBookmarks = 1024;
// Largest history file read: 200 books with full bookmark lists stay far below this.
constexpr uint64_t kMaxHistoryFileBytes = 32u * 1024 * 1024;
