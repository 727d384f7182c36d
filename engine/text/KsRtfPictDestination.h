#pragma once

#include <vector>

#include "engine/text/KsRtfDestination.h"

// A picture group (\pict): collects the picture's bytes, written as hexadecimal text (or raw
// after \bin). When the group ends, a PNG or JPEG picture becomes a binary object of the
// document and the destination around the group gets it as an image; pictures in other formats
// (metafiles, bitmaps) and pictures larger than kMaxRtfPictureBytes are dropped.
class KsRtfPictDestination final : public KsRtfDestination {
public:
    using KsRtfDestination::KsRtfDestination;

    RtfDestinationKind kind() const override { return RtfDestinationKind::Picture; }
    void OnText(const unit16* text, int length, int flags) override;
    void OnBinary(const uint8_t* data, size_t size) override;
    void Finish() override;

private:
    // False (and the picture dropped) once it would grow beyond the cap.
    bool Reserve(size_t more);

    int type_ = RTF_PICT_NONE;  // the type the bytes were read under
    std::vector<uint8_t> bytes_;
    int pendingDigit_ = -1;  // the first hexadecimal digit of a byte, -1 for none
    bool tooLarge_ = false;
};
