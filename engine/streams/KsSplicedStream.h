#pragma once

#include <string>
#include <vector>

#include "engine/streams/KsStream.h"

// One change of a base stream: at `position`, `removed` bytes of the base are replaced by
// `inserted` (an insertion removes nothing).
struct KsStreamEdit {
    ks_pos_t position = 0;
    ks_pos_t removed = 0;
    std::string inserted;
};

// A read-only stream that shows a base stream with edits applied, reading the base as it goes:
// a book container uses it to add anchors and rewrite links in a text it never holds whole.
class KsSplicedStream final : public KsNamedStream {
public:
    using KsNamedStream::GetSize;

    // Null when the edits are out of order (each must start at or after the end of the one
    // before), reach past the base, or the result would be larger than a stream may be. The
    // stream takes the base's name.
    static KsRef<KsStream> Create(KsRef<KsStream> base, std::vector<KsStreamEdit> edits);

    KsStatus GetSize(ks_pos_t* size) override;
    KsStatus Seek(int64_t offset, KsSeekOrigin origin, ks_pos_t* newPosition) override;
    KsStatus SetSize(ks_pos_t) override { return KS_NOTIMPL; }
    KsStatus Read(void* buffer, ks_pos_t count, ks_pos_t* bytesRead) override;
    KsStatus Write(const void*, ks_pos_t, ks_pos_t* bytesWritten) override {
        if (bytesWritten) *bytesWritten = 0;
        return KS_NOTIMPL;
    }
    bool Eof() override { return position_ >= size_; }

private:
    KsSplicedStream(KsRef<KsStream> base, std::vector<KsStreamEdit> edits,
                    std::vector<ks_pos_t> outputStarts, ks_pos_t baseSize, ks_pos_t size);

    KsRef<KsStream> base_;
    std::vector<KsStreamEdit> edits_;
    // Where each edit's inserted bytes start in this stream.
    std::vector<ks_pos_t> outputStarts_;
    ks_pos_t baseSize_;
    ks_pos_t size_;
    ks_pos_t position_ = 0;
};
