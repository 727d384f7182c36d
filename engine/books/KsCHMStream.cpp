/*
 * Presents one CHM object as a read-only stream. It tracks a position over the object's length and
 * asks chmlib for each read from that position.
 */
#include "engine/books/KsCHMStream.h"

#include <algorithm>

KsCHMStream::KsCHMStream(KsRef<ChmLibFile> file, const ChmLibFile::Object& object)
    : file_(std::move(file)), object_(object), size_(static_cast<ks_pos_t>(object.length)) {
    mode_ = KS_MODE_READ;
}

KsStatus KsCHMStream::GetSize(ks_pos_t* size) {
    if (size) *size = size_;
    return KS_OK;
}

KsStatus KsCHMStream::Seek(int64_t offset, KsSeekOrigin origin, ks_pos_t* newPosition) {
    const int64_t base = origin == KS_SEEK_SET ? 0 : origin == KS_SEEK_CUR ? position_ : size_;
    const int64_t target = base + offset;
    // The target may equal the size, which is the end-of-stream position.
    if (target < 0 || target > static_cast<int64_t>(size_)) return KS_FAIL;
    position_ = static_cast<ks_pos_t>(target);
    if (newPosition) *newPosition = position_;
    return KS_OK;
}

KsStatus KsCHMStream::Read(void* buffer, ks_pos_t count, ks_pos_t* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    // Reads are clipped to the object's end; e.g. 100 bytes asked at position 950 of 1000 ask
    // chmlib for 50.
    const ks_pos_t wanted = position_ < size_ ? std::min(count, size_ - position_) : 0;
    if (wanted == 0) return KS_FAIL;
    const uint32_t got = file_->Read(object_, position_, buffer, wanted);
    // Nothing came back before the end: the compressed data is damaged, and the rest of the
    // object cannot be read.
    if (got == 0) return KS_FAIL;
    position_ += got;
    if (bytesRead) *bytesRead = got;
    return KS_OK;
}
