#pragma once

#include <vector>

#include "engine/text/KsRtfDestination.h"

// A picture group (\pict): collects the picture's bytes, written as hexadecimal text (or raw
// after \bin). When the group ends, a PNG or JPEG picture becomes a binary object of the
// document and the destination around the group gets it as an image; a metafile (WMF, EMF)
// becomes a placeholder box of its size; pictures in other formats (bitmaps) and pictures larger
// than kMaxRtfPictureBytes are dropped.
class KsRtfPictDestination final : public KsRtfDestination {
public:
    using KsRtfDestination::KsRtfDestination;

    RtfDestinationKind kind() const override { return RtfDestinationKind::Picture; }
    void OnText(const unit16* text, int length, int flags) override;
    void OnBinary(const uint8_t* data, size_t size) override;
    void OnStructure(RtfStructureWord word, int parameter) override;
    void Finish() override;

private:
    // False (and the picture dropped) once it would grow beyond the cap.
    bool Reserve(size_t more);
    // The size a metafile is shown at, in pixels at 96 per inch; false when it names none.
    bool DisplaySize(int& width, int& height) const;

    int type_ = RTF_PICT_NONE;  // the type the bytes were read under
    std::vector<uint8_t> bytes_;
    int pendingDigit_ = -1;  // the first hexadecimal digit of a byte, -1 for none
    bool tooLarge_ = false;
    // The size words: desired size in twips, scale in percent, stored size (for a metafile in
    // hundredths of a millimetre); 0 for not given.
    int goalWidth_ = 0, goalHeight_ = 0;
    int scaleX_ = 100, scaleY_ = 100;
    int rawWidth_ = 0, rawHeight_ = 0;
};
