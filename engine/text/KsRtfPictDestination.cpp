#include "engine/text/KsRtfPictDestination.h"

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtils.h"
#include "engine/text/KsRtfParser.h"

bool KsRtfPictDestination::Reserve(size_t more) {
    if (tooLarge_) return false;
    if (bytes_.size() + more <= kMaxRtfPictureBytes) return true;
    tooLarge_ = true;
    bytes_.clear();
    bytes_.shrink_to_fit();
    return false;
}

void KsRtfPictDestination::OnText(const unit16* text, int length, int /*flags*/) {
    const int type = parser_.GetProperty(RtfProperty::PictureType);
    if (type == RTF_PICT_NONE || tooLarge_) return;
    type_ = type;
    for (int i = 0; i < length; ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0) continue;
        if (pendingDigit_ < 0) {
            pendingDigit_ = digit;
            continue;
        }
        if (!Reserve(1)) return;
        bytes_.push_back(static_cast<uint8_t>(pendingDigit_ * 16 + digit));
        pendingDigit_ = -1;
    }
}

void KsRtfPictDestination::OnBinary(const uint8_t* data, size_t size) {
    const int type = parser_.GetProperty(RtfProperty::PictureType);
    if (type == RTF_PICT_NONE || !Reserve(size)) return;
    type_ = type;
    bytes_.insert(bytes_.end(), data, data + size);
}

void KsRtfPictDestination::Finish() {
    if (tooLarge_) {
        LogWarn("RTF picture larger than %u bytes dropped", kMaxRtfPictureBytes);
        return;
    }
    if (type_ == RTF_PICT_NONE || bytes_.empty()) return;
    parser_.AddPicture(type_, bytes_.data(), bytes_.size());
}
