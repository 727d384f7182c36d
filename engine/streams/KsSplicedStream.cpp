/*
 * Shows a base stream with replacements applied, working each read out on demand rather than
 * holding the result. Create checks the edits and records, for each one, where its inserted bytes
 * begin in the output. Read binary-searches those starts to tell whether the position lies in
 * inserted text or in an unchanged run of the base. In the second case it maps the position back
 * to a base offset and reads from there. Seek only moves the output position, and Read sets the
 * base position itself before every base read.
 */
#include "engine/streams/KsSplicedStream.h"

#include <algorithm>
#include <cstring>

KsRef<KsStream> KsSplicedStream::Create(KsRef<KsStream> base, std::vector<KsStreamEdit> edits) {
    if (!base) return nullptr;
    const ks_pos_t baseSize = base->GetSize();
    if (baseSize == KS_POS_UNKNOWN) return nullptr;
    std::vector<ks_pos_t> starts;
    starts.reserve(edits.size());
    int64_t delta = 0;
    uint64_t previousEnd = 0;
    // `delta` is the output shift so far. Example: for a 100-byte base with edits {10, remove 2,
    // insert "abcde"} and {50, remove 0, insert "xy"}, the starts are 10 and 53 (50 + 3), and the
    // size is 100 + 3 + 2 = 105.
    for (const KsStreamEdit& edit : edits) {
        const uint64_t end = uint64_t(edit.position) + edit.removed;
        // Edits may touch but not overlap, and an edit ending exactly at the base's end is
        // accepted.
        if (edit.position < previousEnd || end > baseSize) return nullptr;
        previousEnd = end;
        const int64_t start = int64_t(edit.position) + delta;
        delta += int64_t(edit.inserted.size()) - int64_t(edit.removed);
        if (int64_t(baseSize) + delta > int64_t(KS_MAX_STREAM_SIZE)) return nullptr;
        starts.push_back(ks_pos_t(start));
    }
    const ks_pos_t size = ks_pos_t(int64_t(baseSize) + delta);
    KsRef<KsSplicedStream> stream(
        new KsSplicedStream(base, std::move(edits), std::move(starts), baseSize, size));
    if (const unit16* name = base->GetName()) stream->SetName(name);
    return stream;
}

KsSplicedStream::KsSplicedStream(KsRef<KsStream> base, std::vector<KsStreamEdit> edits,
                                 std::vector<ks_pos_t> outputStarts, ks_pos_t baseSize,
                                 ks_pos_t size)
    : base_(std::move(base)),
      edits_(std::move(edits)),
      outputStarts_(std::move(outputStarts)),
      baseSize_(baseSize),
      size_(size) {
    mode_ = KS_MODE_READ;
}

KsStatus KsSplicedStream::GetSize(ks_pos_t* size) {
    if (size) *size = size_;
    return KS_OK;
}

KsStatus KsSplicedStream::Seek(int64_t offset, KsSeekOrigin origin, ks_pos_t* newPosition) {
    const int64_t from = origin == KS_SEEK_SET ? 0 : origin == KS_SEEK_CUR ? position_ : size_;
    const int64_t target = from + offset;
    if (target < 0 || target > int64_t(size_)) return KS_FAIL;
    position_ = ks_pos_t(target);
    if (newPosition) *newPosition = position_;
    return KS_OK;
}

KsStatus KsSplicedStream::Read(void* buffer, ks_pos_t count, ks_pos_t* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    ks_pos_t done = 0;
    while (done < count && position_ < size_) {
        // The last edit whose inserted bytes start at or before the position.
        const auto after = std::upper_bound(outputStarts_.begin(), outputStarts_.end(), position_);
        const size_t next = size_t(after - outputStarts_.begin());
        ks_pos_t basePosition = position_;
        ks_pos_t baseEnd = next < edits_.size() ? edits_[next].position : baseSize_;
        if (next > 0) {
            const KsStreamEdit& edit = edits_[next - 1];
            const ks_pos_t inInsert = position_ - outputStarts_[next - 1];
            if (inInsert < edit.inserted.size()) {
                const ks_pos_t n =
                    std::min<ks_pos_t>(ks_pos_t(edit.inserted.size()) - inInsert, count - done);
                std::memcpy(out + done, edit.inserted.data() + inInsert, n);
                done += n;
                position_ += n;
                continue;
            }
            basePosition = edit.position + edit.removed + (inInsert - edit.inserted.size());
        }
        // Base reads stop at the next edit's position, so removed bytes are skipped and the loop
        // comes back to that edit's insertion.
        const ks_pos_t n = std::min<ks_pos_t>(baseEnd - basePosition, count - done);
        ks_pos_t got = 0;
        // On any base failure the call reports the bytes already copied. position_ has already
        // moved past them.
        if (n == 0 || base_->SetPos(basePosition) != basePosition ||
            base_->Read(out + done, n, &got) != KS_OK || got == 0) {
            if (bytesRead) *bytesRead = done;
            return KS_FAIL;
        }
        done += got;
        position_ += got;
    }
    if (bytesRead) *bytesRead = done;
    return KS_OK;
}
