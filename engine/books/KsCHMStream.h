#pragma once

#include "engine/books/ChmLibFile.h"
#include "engine/streams/KsStream.h"

// One object of a CHM book, read-only, decompressed by chmlib as it is read. It keeps the chmlib
// handle alive, so it may outlive its container.
class KsCHMStream final : public KsNamedStream {
public:
    using KsNamedStream::GetSize;

    KsCHMStream(KsRef<ChmLibFile> file, const ChmLibFile::Object& object);

    KsStatus GetSize(ks_pos_t* size) override;
    // Origins from the start, the position and the end; a target beyond the size fails.
    KsStatus Seek(int64_t offset, KsSeekOrigin origin, ks_pos_t* newPosition) override;
    KsStatus SetSize(ks_pos_t) override { return KS_FAIL; }
    // Reads what chmlib gives, up to the count; fails at the end and when chmlib gives nothing
    // (damaged compressed data).
    KsStatus Read(void* buffer, ks_pos_t count, ks_pos_t* bytesRead) override;
    KsStatus Write(const void*, ks_pos_t, ks_pos_t*) override { return KS_FAIL; }
    bool Eof() override { return position_ >= size_; }

private:
    KsRef<ChmLibFile> file_;
    ChmLibFile::Object object_;
    ks_pos_t position_ = 0;
    ks_pos_t size_ = 0;
};
