/*
 * Inflates one ZIP entry's raw deflate bytes, taken from an underlying packed stream, into the
 * caller's buffers as they are read. Rewind drops zlib's state and moves the packed stream back to
 * byte 0. FillInput refills the 16 KiB input buffer only after zlib has used up the previous fill.
 * Read drives inflate until the request, the declared unpacked size or the end of the deflate data
 * is reached. Seek is built on Read and Rewind. position_ counts the unpacked bytes delivered, and
 * ended_ stays set until the next Rewind.
 */
#include "engine/streams/KsZipDecodeStream.h"

#include <zlib.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace {

// Packed bytes read from the archive at a time.
constexpr ks_pos_t kInputBytes = 16384;
// Inflated bytes dropped at a time while a seek skips ahead.
constexpr ks_pos_t kSkipBytes = 8192;

}  // namespace

KsZipDecodeStream::KsZipDecodeStream(KsRef<KsStream> packed, ks_pos_t unpackedSize, uint32_t crc32)
    : packed_(std::move(packed)),
      packedSize_(packed_ ? packed_->GetSize() : 0),
      unpackedSize_(unpackedSize),
      crc32_(crc32),
      zip_(std::make_unique<z_stream_s>()) {
    mode_ = KS_MODE_READ;
    // An unknown packed size becomes 0, so FillInput never reads and the first Read ends the entry
    // at once.
    if (packedSize_ == KS_POS_UNKNOWN) packedSize_ = 0;
    input_.resize(kInputBytes);
    // When Rewind fails, inflating_ stays false, so every Read returns KS_FAIL.
    if (!Rewind()) ended_ = true;
}

KsZipDecodeStream::~KsZipDecodeStream() {
    // inflating_ is set only after inflateInit2 succeeded, so inflateEnd never runs on state that
    // zlib did not set up.
    if (inflating_) inflateEnd(zip_.get());
}

bool KsZipDecodeStream::Rewind() {
    // The old state is ended before the struct is zeroed. The zeroed struct gives inflateInit2
    // zlib's default allocators and no pending input, so the first FillInput reads.
    if (inflating_) inflateEnd(zip_.get());
    inflating_ = false;
    *zip_ = z_stream_s{};
    position_ = 0;
    ended_ = false;
    // packedLeft_ counts the packed bytes not yet handed to zlib.
    packedLeft_ = packedSize_;
    if (!packed_ || packed_->SetPos(0) != 0) return false;
    // Negative window bits: raw deflate data, as ZIP stores it (no zlib header or checksum).
    if (inflateInit2(zip_.get(), -MAX_WBITS) != Z_OK) return false;
    inflating_ = true;
    return true;
}

bool KsZipDecodeStream::FillInput() {
    // Nothing is read while zlib still holds input. Once the packed bytes are exhausted, inflate
    // keeps working on what it already has.
    if (zip_->avail_in > 0 || packedLeft_ == 0) return true;
    ks_pos_t got = 0;
    // For example, 40000 packed bytes are read as 16384, 16384 and 7232.
    const ks_pos_t want = std::min(packedLeft_, kInputBytes);
    // A failing or empty read before the packed size is reached counts as the end of the packed
    // data. packedLeft_ becomes 0, and Read sets ended_.
    if (packed_->Read(input_.data(), want, &got) == KS_FAIL || got == 0) {
        packedLeft_ = 0;
        return false;
    }
    // The min keeps packedLeft_ from dropping below zero if the stream returns more than it was
    // asked for.
    packedLeft_ -= std::min(got, packedLeft_);
    zip_->next_in = input_.data();
    zip_->avail_in = got;
    return true;
}

KsStatus KsZipDecodeStream::GetSize(ks_pos_t* size) {
    if (size) *size = unpackedSize_;
    return KS_OK;
}

KsStatus KsZipDecodeStream::ComputeCrc32(uint32_t* crc) {
    if (crc) *crc = crc32_;
    return KS_OK;
}

KsStatus KsZipDecodeStream::Read(void* buffer, ks_pos_t count, ks_pos_t* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    if (!inflating_) return KS_FAIL;
    // Never more than the directory declares: inflating stops once no unpacked bytes are left.
    const ks_pos_t want = std::min(count, unpackedSize_ - std::min(position_, unpackedSize_));
    ks_pos_t produced = 0;
    bool failed = false;
    while (produced < want && !ended_) {
        if (!FillInput()) {
            ended_ = true;
            break;
        }
        zip_->next_out = static_cast<Bytef*>(buffer) + produced;
        // avail_out is the space still free in the caller's buffer. The drop in it gives the bytes
        // this inflate call produced.
        zip_->avail_out = want - produced;
        const uInt before = zip_->avail_out;
        // Z_FINISH is passed once the last packed bytes are in the buffer, telling zlib that no
        // more input follows.
        const bool lastInput = packedLeft_ == 0;
        const int result = inflate(zip_.get(), lastInput ? Z_FINISH : Z_NO_FLUSH);
        produced += before - zip_->avail_out;
        if (result == Z_STREAM_END) {
            ended_ = true;
        } else if (result == Z_BUF_ERROR) {
            // No progress with room left for output: the packed data ran out before the
            // deflate stream ended.
            if (zip_->avail_out > 0) ended_ = true;
        } else if (result != Z_OK) {
            LogDebug("ZIP stream: inflate error %d after %u bytes", result,
                     static_cast<unsigned>(position_ + produced));
            ended_ = true;
            // KS_FAIL is returned only when this call delivered nothing. A partial result returns
            // KS_OK, and later calls return KS_OK with zero bytes because ended_ stops the loop.
            failed = produced == 0;
        }
    }
    position_ += produced;
    if (bytesRead) *bytesRead = produced;
    if (produced < count && count > 0)
        LogTrace("ZIP stream: %d bytes read instead of %d", static_cast<int>(produced),
                 static_cast<int>(count));
    return failed ? KS_FAIL : KS_OK;
}

KsStatus KsZipDecodeStream::Seek(int64_t offset, KsSeekOrigin origin, ks_pos_t* newPosition) {
    // Any origin other than SET or CUR counts from the unpacked size.
    const int64_t base = origin == KS_SEEK_SET   ? 0
                         : origin == KS_SEEK_CUR ? static_cast<int64_t>(position_)
                                                 : static_cast<int64_t>(unpackedSize_);
    const int64_t target = base + offset;
    // Valid targets run from 0 to unpackedSize_ inclusive.
    if (target < 0 || target > static_cast<int64_t>(unpackedSize_)) return KS_FAIL;
    // A backward target restarts from the first packed byte. For example, from position 5000, a
    // target of 1000 rewinds and then makes one 1000-byte read.
    if (target < static_cast<int64_t>(position_) && !Rewind()) {
        ended_ = true;
        return KS_FAIL;
    }
    uint8_t scratch[kSkipBytes];
    while (static_cast<int64_t>(position_) < target) {
        const ks_pos_t step =
            static_cast<ks_pos_t>(std::min<int64_t>(target - position_, kSkipBytes));
        ks_pos_t got = 0;
        // A zero-byte read means the data ended before the target. The seek then fails and leaves
        // position_ where reading stopped.
        if (Read(scratch, step, &got) != KS_OK || got == 0) return KS_FAIL;
    }
    if (newPosition) *newPosition = position_;
    return KS_OK;
}
