#pragma once

#include "engine/books/ChmLibFile.h"
#include "engine/streams/KsContainer.h"

// A CHM book (compiled HTML help) as a container: its items are the files chmlib lists as normal
// (not directories, not the "#" and "$" system files, not the "::DataSpace" meta entries), named
// by their path inside the book, which starts with "/". Every object opens as a KsCHMStream,
// system files included. The container's name is the stream's.
class KsCHMContainer final : public KsNamedContainer {
public:
    using KsNamedContainer::GetSize;
    using KsNamedContainer::OpenStream;

    // Checks the stream's directory, opens it with chmlib and lists its files; null when the
    // stream is not a CHM book chmlib can safely read (`fault`, optional, tells why).
    static KsRef<KsCHMContainer> Open(KsRef<KsStream> stream, ChmFault* fault = nullptr);

    // Only in read mode. A name without a leading "/" gets one, except the "::" meta entries.
    KsRef<KsStream> OpenStream(const unit16* name, KsStreamMode mode) override;

    const ChmLibFile& File() const { return *file_; }
    // The number of every entry of the directory, directories and system files included.
    int CountAllEntries() const;

private:
    explicit KsCHMContainer(KsRef<ChmLibFile> file) : file_(std::move(file)) {}

    KsRef<ChmLibFile> file_;
};

// The stream as a CHM container, or null (OpenChmContainer of the loading chain).
KsRef<KsContainer> OpenChmContainer(KsRef<KsStream> stream);

// Whether the stream is a CHM book: it starts with the "ITSF" signature. A damaged one is still
// a CHM book (its import then fails with an error document) rather than binary shown as text.
bool IsChmBook(KsRef<KsStream> stream);
