#pragma once

#include <memory>
#include <vector>

#include "engine/streams/KsStream.h"

struct z_stream_s;

// A deflated ZIP entry, inflated (raw deflate, RFC 1951) while it is read: memory per open entry
// is the input buffer and zlib's state, never the whole entry. Reads stop at the unpacked size the
// archive's directory gives, however much more the data would inflate to, so a forged entry cannot
// deliver more than it declares. A truncated or corrupt deflate stream ends the entry early: the
// read that meets it returns what was inflated so far.
class KsZipDecodeStream final : public KsNamedStream {
public:
    using KsNamedStream::GetSize;

    // `packed` holds exactly the entry's compressed bytes.
    KsZipDecodeStream(KsRef<KsStream> packed, ks_pos_t unpackedSize, uint32_t crc32);
    ~KsZipDecodeStream() override;
    KsZipDecodeStream(const KsZipDecodeStream&) = delete;
    KsZipDecodeStream& operator=(const KsZipDecodeStream&) = delete;

    KsStatus GetSize(ks_pos_t* size) override;
    KsStatus SetMode(KsStreamMode) override { return KS_NOTIMPL; }
    // Forward seeks inflate and drop the bytes between; backward seeks inflate again from the
    // start. A target beyond the unpacked size, or beyond where the data ends, fails.
    KsStatus Seek(int64_t offset, KsSeekOrigin origin, ks_pos_t* newPosition) override;
    KsStatus SetSize(ks_pos_t) override { return KS_NOTIMPL; }
    KsStatus Read(void* buffer, ks_pos_t count, ks_pos_t* bytesRead) override;
    KsStatus Write(const void*, ks_pos_t, ks_pos_t* bytesWritten) override {
        if (bytesWritten) *bytesWritten = 0;
        return KS_NOTIMPL;
    }
    bool Eof() override { return position_ >= unpackedSize_ || ended_; }
    // The CRC-32 the archive records for the entry; the data is not read for it.
    KsStatus ComputeCrc32(uint32_t* crc) override;

private:
    // Ends any inflate state and starts again at the first packed byte.
    bool Rewind();
    // Reads more packed bytes when the input buffer is used up; false on a read error.
    bool FillInput();

    KsRef<KsStream> packed_;
    ks_pos_t packedSize_;
    ks_pos_t unpackedSize_;
    uint32_t crc32_;
    std::unique_ptr<z_stream_s> zip_;
    bool inflating_ = false;
    std::vector<uint8_t> input_;
    ks_pos_t packedLeft_ = 0;
    ks_pos_t position_ = 0;
    // The deflate stream ended (its end mark, truncation or damage): nothing more comes.
    bool ended_ = false;
};
