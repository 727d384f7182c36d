#pragma once

#include "engine/streams/KsContainer.h"

// How the names of entries without the UTF-8 flag (general purpose bit 11) are decoded.
enum class ZipNameCharset {
    Legacy,  // the archiver's code page, through the legacy name decoder
    Utf8,    // UTF-8, as EPUB requires for every name whatever the flag says
};

// Decodes the name of an entry without the UTF-8 flag in the archiver's code page. The code page
// tables live in the text layer: DecodeDosZipName (engine/text/ZipEntryNames.h) is the one to
// pass. Without one, such names are read as Latin-1.
using ZipLegacyNameDecoder = string16 (*)(const string8& name, uint8_t hostSystem);

// One entry as the archive's directory describes it.
class KsZipItemInfo final : public KsCommonContainerItemInfo {
public:
    // sourcePosition is the local header's offset, sourceSize the compressed size and
    // sourceFlags the method (0 stored, 8 deflated).
    uint32_t crc32 = 0;
    uint16_t generalFlags = 0;
    uint8_t hostSystem = 0;
    string8 rawName;  // the name's bytes as stored
};

// A ZIP archive (PKWARE application note; no ZIP64, no encryption). The entries are listed from
// the central directory; when the end record is missing or the directory is damaged, from the
// local headers instead. Entries open as streams that hold the archive's base stream, so they
// outlive the archive object.
class KsZipArc final : public KsArcContainerBase {
public:
    using KsArcContainerBase::GetObjectInfo;
    using KsArcContainerBase::OpenStream;

    KsZipArc(KsRef<KsStream> base, ZipNameCharset charset, ZipLegacyNameDecoder legacyNames);

    // Lists the entries; the number of entries, 0 when the archive cannot be read.
    int ReadContents() override;
    // The entry of that name (case-sensitive; a leading '/' is ignored) as a read-only stream:
    // a window of the base stream for a stored entry, an inflating stream for a deflated one.
    // Null when there is no such entry or it cannot be opened (unknown method, encrypted, data
    // outside the archive, larger than kMaxZipEntryBytes). The mode is not checked.
    KsRef<KsStream> OpenStream(const unit16* name, KsStreamMode mode) override;
    // Decodes the names of entries without the UTF-8 flag with another charset from now on.
    void SetNameCharset(ZipNameCharset charset);
    // Whether the entries were found by walking the local headers.
    bool ListedByLocalHeaders() const { return localWalk_; }

private:
    struct EndRecord {
        uint32_t directoryOffset = 0;
        uint32_t directorySize = 0;
    };

    bool FindEndRecord(ks_pos_t archiveSize, EndRecord& end);
    // Reads the central directory; false when it is damaged.
    bool ReadDirectory(const EndRecord& end);
    // Lists the entries from the local headers; false when a header is cut or a name too long.
    bool WalkLocalHeaders(ks_pos_t archiveSize);
    // Inflates the entry at `dataStart` to learn where its data ends (sizes in a data
    // descriptor); false when it does not end within the archive and the walk's limits.
    bool MeasureDeflatedData(ks_pos_t dataStart, ks_pos_t archiveSize, uint32_t& packedSize,
                             uint32_t& unpackedSize);
    void AddEntry(std::unique_ptr<KsZipItemInfo> item);
    string16 DecodeName(const KsZipItemInfo& item) const;
    KsRef<KsStream> OpenItem(const KsZipItemInfo& item);

    ZipNameCharset charset_;
    ZipLegacyNameDecoder legacyNames_;
    bool localWalk_ = false;
};

// The stream as a ZIP archive, or null when it does not start with a local header signature or
// lists no entries. The stream is rewound first.
KsRef<KsZipArc> OpenArchive(KsRef<KsStream> stream, ZipNameCharset charset = ZipNameCharset::Legacy,
                            ZipLegacyNameDecoder legacyNames = nullptr);
