/*
 * Collects the bytes of one RTF picture group, either from hex digit text or from binary data,
 * along with the picture's size and scale values, and hands them to the parser as a picture in
 * Finish. Bytes are kept only while the group's picture type property is set, and the last type
 * seen is used. Reserve holds the data under kMaxRtfPictureBytes. Once that bound is passed, the
 * bytes are freed and the picture is dropped with a warning. A metafile becomes a placeholder PNG
 * whose size comes from the display size.
 */
#include "engine/text/KsRtfPictDestination.h"

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtils.h"
#include "engine/text/KsRtfParser.h"
#include "engine/text/RtfPlaceholderPicture.h"

namespace {

constexpr int64_t kTwipsPerPixel = 15;      // 1440 a inch, 96 pixels a inch
constexpr int64_t kHimetricPerInch = 2540;  // hundredths of a millimetre
constexpr int64_t kPixelsPerInch = 96;

// Keeps each side of a placeholder between 1 and kMaxRtfPlaceholderPixels.
int ClampPixels(int64_t pixels) {
    if (pixels < 1) return 1;
    return pixels < kMaxRtfPlaceholderPixels ? static_cast<int>(pixels) : kMaxRtfPlaceholderPixels;
}

}  // namespace

// The first overflow sets tooLarge_ for good and frees the buffer, so later calls and Finish all
// see the picture as dropped.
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
        // Two hex digits make one byte, high digit first. A lone digit waits in pendingDigit_
        // across calls, so the text "4" followed by "1f" yields 0x41 and leaves f pending.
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

void KsRtfPictDestination::OnStructure(RtfStructureWord word, int parameter) {
    // Negative sizes and scales count as not given.
    const int value = parameter > 0 ? parameter : 0;
    switch (word) {
        case RtfStructureWord::PictureWidth:
            goalWidth_ = value;
            break;
        case RtfStructureWord::PictureHeight:
            goalHeight_ = value;
            break;
        case RtfStructureWord::PictureScaleX:
            // A scale of 0 or less means 100 percent.
            scaleX_ = value > 0 ? value : 100;
            break;
        case RtfStructureWord::PictureScaleY:
            scaleY_ = value > 0 ? value : 100;
            break;
        case RtfStructureWord::PictureWidthRaw:
            rawWidth_ = value;
            break;
        case RtfStructureWord::PictureHeightRaw:
            rawHeight_ = value;
            break;
        default:
            break;
    }
}

// The goal size is in twips, otherwise the raw size in hundredths of a millimetre is used. A goal
// width of 1440 gives 1440/15 = 96 pixels, and a raw width of 2540 gives 2540*96/2540 = 96. A
// scale of 50 then makes it 48.
bool KsRtfPictDestination::DisplaySize(int& width, int& height) const {
    int64_t w = goalWidth_ > 0 ? goalWidth_ / kTwipsPerPixel
                               : int64_t(rawWidth_) * kPixelsPerInch / kHimetricPerInch;
    int64_t h = goalHeight_ > 0 ? goalHeight_ / kTwipsPerPixel
                                : int64_t(rawHeight_) * kPixelsPerInch / kHimetricPerInch;
    if (w <= 0 || h <= 0) return false;
    width = ClampPixels(w * scaleX_ / 100);
    height = ClampPixels(h * scaleY_ / 100);
    return true;
}

void KsRtfPictDestination::Finish() {
    if (tooLarge_) {
        LogWarn("RTF picture larger than %u bytes dropped", kMaxRtfPictureBytes);
        return;
    }
    if (type_ == RTF_PICT_NONE || bytes_.empty()) return;
    if (type_ == RTF_PICT_METAFILE) {
        // The engine draws no metafiles: a box of the picture's size stands in for it.
        int width = 0, height = 0;
        if (!DisplaySize(width, height)) return;
        const std::vector<uint8_t> box = MakePlaceholderPng(width, height);
        // An empty PNG adds no picture.
        if (!box.empty()) parser_.AddPicture(RTF_PICT_PNG, box.data(), box.size());
        return;
    }
    parser_.AddPicture(type_, bytes_.data(), bytes_.size());
}
