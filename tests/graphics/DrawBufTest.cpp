/*
 * Checks the colour helpers and the gray and colour draw buffers against pixels worked out by
 * hand: conversions, glyph blending, fills, rotation, image drawing, rescaling and copies between
 * buffers. Each test builds its own buffers, draws through their public calls and reads the result
 * back with GetPixel, GetGray or the raw scan lines. UnrulyImage passes bad rows to Draw through
 * the decoder callback. RowSurface records what DrawToWindow sends to a window. Checkerboard gives
 * a source in which every pixel differs from its neighbours, so any pixel that is moved or
 * averaged shows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/DrawBufColors.h"
#include "engine/graphics/KsColorDrawBuf.h"
#include "engine/graphics/KsDrawBufImgSource.h"
#include "engine/graphics/KsGrayDrawBuf.h"

namespace {

// An image whose decoder misbehaves as a hostile file could make it: rows outside the image, a
// width that changes after the header.
class UnrulyImage final : public KsImageSource {
public:
    int GetWidth() const override { return width_; }
    int GetHeight() const override { return 4; }
    // Announces a 4 x 4 image. It then reports rows -3, 4 and 1000000, all outside 0-3, next a
    // valid row 0, and last row 1 after GetWidth has grown to 64. The row holds 64 pixels, the
    // widest width ever announced. Its pixels are 0x00FF0000, and a zero top byte means opaque
    // red.
    bool Decode(KsImageDecoderCallback* callback) override {
        if (!callback) return true;
        callback->OnStartDecode(this);
        std::vector<uint32_t> row(64, 0x00FF0000);
        (void)callback->OnLineDecoded(this, -3, row.data());
        (void)callback->OnLineDecoded(this, 4, row.data());
        (void)callback->OnLineDecoded(this, 1000000, row.data());
        (void)callback->OnLineDecoded(this, 0, row.data());
        width_ = 64;  // the rows from now on are wider than announced
        (void)callback->OnLineDecoded(this, 1, row.data());
        // The decode ends normally, so any row the buffer skips was skipped by its own checks.
        callback->OnEndDecode(this, KsDecodeOutcome::Finished);
        return true;
    }

private:
    int width_ = 4;
};

// Collects DrawToWindow's rows.
class RowSurface final : public KsWindowSurface {
public:
    // Stores each call's position and a copy of its pixels, one entry per call, in call order.
    void PutRow(int x, int y, const uint32_t* pixels, int count) override {
        rows.push_back({x, y, std::vector<uint32_t>(pixels, pixels + count)});
    }
    struct Row {
        int x, y;
        std::vector<uint32_t> pixels;
    };
    std::vector<Row> rows;
};

// Black where x + y is even and white where it is odd, so (0,0) is black and (1,0) is white.
std::unique_ptr<KsColorDrawBuf> Checkerboard(int width, int height) {
    auto buffer = std::make_unique<KsColorDrawBuf>(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            buffer->FillRect(x, y, x + 1, y + 1, ((x + y) & 1) ? 0xFFFFFF : 0x000000);
    return buffer;
}

// ColorToGray returns the level as it is stored. At 1 and 2 bpp that is the level itself, with
// white as 1 and 3. At 4 bpp the level sits in the high four bits, so white is 0xF0. GrayToLevel
// widens a stored level back to 0-255: level 2 of the four at 2 bpp becomes 2 x 85 = 170.
TEST(DrawBufColors, Conversions) {
    EXPECT_EQ(Rgb565To888(0xFFFF), 0xF8FCF8u);  // low bits zero
    EXPECT_EQ(Rgb888To565(0xFFFFFF), 0xFFFF);
    // Each channel keeps its top 5, 6 and 5 bits: 0x12 >> 3 = 2, 0x34 >> 2 = 13 and 0x56 >> 3 =
    // 10.
    EXPECT_EQ(Rgb888To565(0x123456), ((0x12 >> 3) << 11) | ((0x34 >> 2) << 5) | (0x56 >> 3));
    EXPECT_EQ(ColorToGray(0xFFFFFF, 1), 1);
    EXPECT_EQ(ColorToGray(0x808080, 1), 1);  // s = 512
    EXPECT_EQ(ColorToGray(0x7F7F7F, 1), 0);
    EXPECT_EQ(ColorToGray(0xFFFFFF, 2), 3);
    EXPECT_EQ(ColorToGray(0x555555, 2), 1);
    EXPECT_EQ(ColorToGray(0xFFFFFF, 4), 0xF0);
    EXPECT_EQ(ColorToGray(0xFFFFFF, 8), 0xFF);
    EXPECT_EQ(GrayToLevel(0xF0, 4), 0xFF);
    EXPECT_EQ(GrayToLevel(0xE0, 3), 0xFF);
    EXPECT_EQ(GrayToLevel(2, 2), 170);
}

// The weight t favours the first colour: 255 gives it whole and 0 gives the second. Mixing a
// colour with itself must return it exactly at every weight, so rounding never drifts.
TEST(DrawBufColors, BlendingAColorWithItselfKeepsIt) {
    for (uint32_t t : {1u, 16u, 100u, 128u, 200u, 254u})
        for (uint32_t c : {0xFFFFFFu, 0x000000u, 0x123456u, 0x80FF01u})
            EXPECT_EQ(BlendColor(c, c, t), c) << std::hex << c << " t " << t;
    EXPECT_EQ(BlendColor(0x000000, 0xFFFFFF, 0), 0xFFFFFFu);
    EXPECT_EQ(BlendColor(0x000000, 0xFFFFFF, 255), 0x000000u);
}

// Black and white must give the plain levels in every cell of the 8 x 8 matrix and at every depth,
// so solid areas get no dither noise.
TEST(DrawBufColors, DitherKeepsBlackAndWhite) {
    for (int bpp : {1, 2, 3, 4, 8})
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                EXPECT_EQ(DitherGray(0x000000, x, y, bpp), 0) << bpp;
                EXPECT_EQ(DitherGray(0xFFFFFF, x, y, bpp), ColorToGray(0xFFFFFF, bpp)) << bpp;
            }
    // Mid gray on 1 bpp: half the pixels of the 8 x 8 matrix set.
    int set = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            set += DitherGray(0x808080, x, y, 1);
    EXPECT_NEAR(set, 32, 4);
}

// At 2 bpp white paper is level 3 and black ink is level 0. The first pixel's coverage of 100
// counts as 100 >> 4 = 6 sixteenths of ink.
TEST(GrayDrawBuf, TwoBitGlyphBlending) {
    KsGrayDrawBuf buffer(4, 1, 2);
    buffer.Clear(0xFFFFFF);
    buffer.SetTextColor(0x000000);
    const uint8_t coverage[4] = {100, 30, 200, 100};
    buffer.BlendBitmap(0, 0, coverage, 4, 1, nullptr);
    EXPECT_EQ(buffer.GetGray(0, 0), 1);  // (3 x (16 - 6) + 0 x 6) >> 4
    EXPECT_EQ(buffer.GetGray(1, 0), 3);  // below 64: untouched
    EXPECT_EQ(buffer.GetGray(2, 0), 0);  // 192 and more: the text colour
}

// Ink and paper share one colour, so any mix of them must give back the paper's level. A rounding
// error at any single coverage shows as a changed level.
TEST(GrayDrawBuf, InkOverItsOwnLevelKeepsIt) {
    // Every coverage 0-255 of a glyph one pixel high, ink and paper of one colour.
    std::vector<uint8_t> ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[size_t(i)] = uint8_t(i);
    for (int bpp : {2, 4, 8})
        for (uint32_t color : {0xFFFFFFu, 0x808080u, 0x000000u}) {
            KsGrayDrawBuf buffer(256, 1, bpp);
            buffer.Clear(color);
            buffer.SetTextColor(color);
            buffer.BlendBitmap(0, 0, ramp.data(), 256, 1, nullptr);
            for (int x = 0; x < 256; ++x)
                EXPECT_EQ(buffer.GetGray(x, 0), ColorToGray(color, bpp)) << bpp << " " << x;
        }
}

// At 1 bpp nothing is mixed. Coverage of 128 or more sets the pixel to 0, black, even with white
// text, and anything lower leaves the white paper at 1.
TEST(GrayDrawBuf, OneBitGlyphIsBlackFromHalfCoverage) {
    KsGrayDrawBuf buffer(3, 1, 1);
    buffer.Clear(0xFFFFFF);
    buffer.SetTextColor(0xFFFFFF);  // whatever the colour
    const uint8_t coverage[3] = {127, 128, 255};
    buffer.BlendBitmap(0, 0, coverage, 3, 1, nullptr);
    EXPECT_EQ(buffer.GetGray(0, 0), 1);
    EXPECT_EQ(buffer.GetGray(1, 0), 0);
    EXPECT_EQ(buffer.GetGray(2, 0), 0);
}

// At 1 bpp byte 0 holds pixels 0-7, so the fill covers its last five pixels and the first two of
// byte 1. At 2 bpp four pixels share a byte, so the fill covers the last pixel of byte 0, all of
// byte 1 and the first two of byte 2. The other pixels in those bytes, and all of row 1, must stay
// black.
TEST(GrayDrawBuf, FillMasksPartialBytes) {
    for (int bpp : {1, 2}) {
        KsGrayDrawBuf buffer(13, 2, bpp);
        buffer.Clear(0x000000);
        buffer.FillRect(3, 0, 10, 1, 0xFFFFFF);
        for (int x = 0; x < 13; ++x) {
            EXPECT_EQ(buffer.GetPixel(x, 0), (x >= 3 && x < 10) ? 0xFFFFFFu : 0u)
                << bpp << " " << x;
            EXPECT_EQ(buffer.GetPixel(x, 1), 0u);
        }
    }
}

// The top byte gives transparency, from 0 for opaque to 0xFF for none. With 0x80, white over black
// mixes to (255 x 128) >> 8 = 127.
TEST(GrayDrawBuf, TransparentFillBlends) {
    KsGrayDrawBuf buffer(2, 1, 8);
    buffer.Clear(0x000000);
    buffer.FillRect(0, 0, 1, 1, 0x80FFFFFF);
    EXPECT_EQ(buffer.GetGray(0, 0), (0xFF * 128) >> 8);
    buffer.FillRect(1, 0, 2, 1, 0xFFFFFFFF);  // fully transparent
    EXPECT_EQ(buffer.GetGray(1, 0), 0);
}

// A clockwise turn moves pixel (x, y) of the 3 x 2 buffer to (1 - y, x) in the 2 x 3 one: (0,0)
// goes to (1,0) and (2,1) to (0,2). The row stays one byte wide, because 6 bits become 4. A half
// turn maps (x, y) to (2 - x, 1 - y), which swaps the two marked corners.
TEST(GrayDrawBuf, RotateQuarterRecomputesRowSize) {
    KsGrayDrawBuf buffer(3, 2, 2);
    buffer.Clear(0x000000);
    buffer.FillRect(0, 0, 1, 1, 0xFFFFFF);  // top-left white
    buffer.FillRect(2, 1, 3, 2, 0x555555);  // bottom-right level 1
    EXPECT_EQ(buffer.GetRowSize(), 1);
    buffer.Rotate(KsRotateAngle::Clockwise90);
    EXPECT_EQ(buffer.GetWidth(), 2);
    EXPECT_EQ(buffer.GetHeight(), 3);
    EXPECT_EQ(buffer.GetRowSize(), 1);
    EXPECT_EQ(buffer.GetGray(1, 0), 3);  // the top-left corner went to the top right
    EXPECT_EQ(buffer.GetGray(0, 2), 1);
    buffer.Rotate(KsRotateAngle::CounterClockwise90);
    EXPECT_EQ(buffer.GetGray(0, 0), 3);
    EXPECT_EQ(buffer.GetGray(2, 1), 1);
    buffer.Rotate(KsRotateAngle::Half);
    EXPECT_EQ(buffer.GetGray(2, 1), 3);
    EXPECT_EQ(buffer.GetGray(0, 0), 1);
}

// At 4 bpp each pixel takes a whole byte, with its level in the high four bits, so each row of
// this buffer is 3 bytes: (1,0) is byte 1 and (2,1) is byte 5. A half turn moves them to (1,1),
// byte 4, and (0,0), byte 0. The result must land in this array.
TEST(GrayDrawBuf, RotateHalfOfCallersMemoryStaysThere) {
    uint8_t pixels[6] = {0, 10 << 4, 0, 0, 0, 15 << 4};
    KsGrayDrawBuf buffer(3, 2, 4, pixels);
    buffer.Rotate(KsRotateAngle::Half);
    EXPECT_EQ(pixels[0], 15 << 4);
    EXPECT_EQ(pixels[4], 10 << 4);
}

// An inverted level is its complement within the depth, so at 4 bpp black 0 becomes 0xF0 and then
// turns back to 0.
TEST(GrayDrawBuf, InvertComplementsLevels) {
    KsGrayDrawBuf buffer(4, 1, 4);
    buffer.Clear(0x000000);
    buffer.InvertRect(1, 0, 3, 1);
    EXPECT_EQ(buffer.GetGray(0, 0), 0);
    EXPECT_EQ(buffer.GetGray(1, 0), 0xF0);
    buffer.Invert();
    EXPECT_EQ(buffer.GetGray(0, 0), 0xF0);
    EXPECT_EQ(buffer.GetGray(1, 0), 0);

    KsGrayDrawBuf oneBit(8, 1, 1);
    oneBit.Clear(0x000000);
    oneBit.InvertRect(0, 0, 8, 1);  // 1 bpp is left as it is
    EXPECT_EQ(oneBit.GetGray(3, 0), 0);
}

// Row 1 of a 3-byte-wide 8 bpp buffer ends at index 2, so index 3 overwrites whatever the buffer
// keeps after it. The next fill finds the damage and ends the process with that message and status
// 251, so only a death test can observe it.
TEST(GrayDrawBufDeathTest, OverwrittenGuardStopsTheEngine) {
    EXPECT_EXIT(
        {
            KsGrayDrawBuf buffer(3, 2, 8);
            buffer.GetScanLine(1)[3] = 0;  // one byte past the last row
            buffer.FillRect(0, 0, 1, 1, 0xFFFFFF);
        },
        ::testing::ExitedWithCode(256 - 5), "corrupted bitmap buffer");
}

// The clip covers rows 10-19. The first glyph covers rows 5-14, so half of it lies above the clip;
// the second covers rows 14-23, so six of its rows lie inside. With clip-glyphs on, the first
// glyph is left out entirely and the second is drawn whole, even below the clip. With it off, both
// are cut to the clip rows.
TEST(DrawBuf, ClipGlyphsLeavesOutHalfCutGlyphs) {
    const std::vector<uint8_t> glyph(4 * 10, 255);
    for (bool clipGlyphs : {false, true}) {
        KsColorDrawBuf buffer(10, 30, 32);
        buffer.Clear(0xFFFFFF);
        buffer.SetTextColor(0x000000);
        const KsRect clip{0, 10, 10, 20};
        buffer.SetClipRect(&clip);
        buffer.SetClipGlyphs(clipGlyphs);
        buffer.BlendBitmap(0, 5, glyph.data(), 4, 10, nullptr);  // half above the clip top
        EXPECT_EQ(buffer.GetPixel(1, 12), clipGlyphs ? 0xFFFFFFu : 0u);
        EXPECT_EQ(buffer.GetPixel(1, 8), 0xFFFFFFu);              // never above the clip
        buffer.BlendBitmap(5, 14, glyph.data(), 4, 10, nullptr);  // 6 of 10 rows inside
        EXPECT_EQ(buffer.GetPixel(6, 15), 0u);
        // With clip-glyphs the glyph may run below the clip bottom.
        EXPECT_EQ(buffer.GetPixel(6, 22), clipGlyphs ? 0u : 0xFFFFFFu);
    }
}

// A top byte of 0xFF makes a pixel fully transparent, so StoreRow leaves the white paper there. At
// 16 bpp colours read back through 5-6-5 bits, so white becomes 0xF8FCF8 and red becomes 0xF80000.
TEST(DrawBuf, TransparentImagePixelLeavesTheBuffer) {
    for (int bpp : {16, 32}) {
        KsColorDrawBuf buffer(4, 2, bpp);
        buffer.Clear(0xFFFFFF);
        // A row of one fully transparent pixel and one opaque red one.
        const uint32_t row[2] = {0xFF000000, 0x00FF0000};
        buffer.StoreRow(0, 0, row, 2, KsDither::No);
        EXPECT_EQ(buffer.GetPixel(0, 0), bpp == 32 ? 0xFFFFFFu : 0xF8FCF8u) << bpp;
        EXPECT_EQ(buffer.GetPixel(1, 0), bpp == 32 ? 0xFF0000u : 0xF80000u);
    }
    KsGrayDrawBuf gray(2, 1, 8);
    gray.Clear(0xFFFFFF);
    const uint32_t row[1] = {0xFF000000};
    gray.StoreRow(0, 0, row, 1, KsDither::Yes);
    EXPECT_EQ(gray.GetGray(0, 0), 0xFF);
}

// The 4 x 4 image is drawn at 8 x 8, so each source row fills two target rows. Row 0 gives rows
// 0-1, and row 1, sent after the width changed, would have given rows 2-3.
TEST(DrawBuf, ImageDrawingChecksRowsFromTheDecoder) {
    KsColorDrawBuf buffer(8, 8, 32);
    buffer.Clear(0xFFFFFF);
    buffer.Draw(KsImageSourceRef(new UnrulyImage), 0, 0, 8, 8, KsDither::No);
    // Row 0 was drawn (rows 0-1 of the target); the rows out of range and the row of the
    // wrong width were not.
    EXPECT_EQ(buffer.GetPixel(0, 0), 0xFF0000u);
    EXPECT_EQ(buffer.GetPixel(7, 1), 0xFF0000u);
    EXPECT_EQ(buffer.GetPixel(0, 2), 0xFFFFFFu);
    EXPECT_EQ(buffer.GetPixel(0, 7), 0xFFFFFFu);
}

// Enlarging 2 x 2 to 4 x 4 repeats each source pixel as a 2 x 2 block. So (1,1) still shows source
// (0,0), and (3,3) shows source (1,1); both are black.
TEST(DrawBuf, ImageDrawingScalesByNearestNeighbour) {
    auto source = Checkerboard(2, 2);
    KsImageSourceRef image = CreateDrawBufImageSource(source.get());
    KsColorDrawBuf buffer(4, 4, 32);
    buffer.Draw(image, 0, 0, 4, 4, KsDither::No);
    EXPECT_EQ(buffer.GetPixel(0, 0), 0x000000u);
    EXPECT_EQ(buffer.GetPixel(1, 1), 0x000000u);
    EXPECT_EQ(buffer.GetPixel(2, 0), 0xFFFFFFu);
    EXPECT_EQ(buffer.GetPixel(3, 3), 0x000000u);
    // Shrinking: target column i shows source column 2i, target row j the last source row that
    // reaches it (2j + 1).
    auto big = Checkerboard(8, 8);
    // Each target pixel shows source (2x, 2y + 1), whose coordinate sum is odd, so every pixel is
    // white.
    KsColorDrawBuf small(4, 4, 32);
    small.Draw(CreateDrawBufImageSource(big.get()), 0, 0, 4, 4, KsDither::No);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(small.GetPixel(x, y), 0xFFFFFFu);
}

// A zero-width rectangle and one wholly outside the buffer both give the background colour, not
// the buffer's black. Across row 0, two white and two black pixels average to 510 / 4 = 127.5 per
// channel, which is kept as 0x7F.
TEST(DrawBuf, AverageOfNothingIsTheBackground) {
    KsColorDrawBuf buffer(4, 4, 32);
    buffer.Clear(0x000000);
    buffer.SetBackgroundColor(0x123456);
    EXPECT_EQ(buffer.GetAvgColor(KsRect{2, 2, 2, 3}), 0x123456u);
    EXPECT_EQ(buffer.GetAvgColor(KsRect{10, 10, 20, 20}), 0x123456u);
    buffer.FillRect(0, 0, 2, 1, 0xFFFFFF);
    EXPECT_EQ(buffer.GetAvgColor(KsRect{0, 0, 4, 1}), 0x7F7F7Fu);
}

// In these calls 16 units make one pixel. So x = 8 lies halfway between black column 0 and white
// column 1 and gives 0x7F7F7F, and -50 left of the buffer repeats the black edge.
TEST(DrawBuf, InterpolationAtTheEdgesStaysInside) {
    KsColorDrawBuf buffer(2, 2, 32);
    buffer.Clear(0x000000);
    buffer.FillRect(1, 0, 2, 2, 0xFFFFFF);
    EXPECT_EQ(buffer.GetInterpolatedColor(8, 0), 0x7F7F7Fu);
    // At and beyond the right and bottom edges the edge pixels repeat.
    EXPECT_EQ(buffer.GetInterpolatedColor(16 + 8, 16 + 8), 0xFFFFFFu);
    EXPECT_EQ(buffer.GetInterpolatedColor(1000, 1000), 0xFFFFFFu);
    EXPECT_EQ(buffer.GetInterpolatedColor(-50, 0), 0x000000u);
    KsColorDrawBuf empty(0, 0, 32);
    empty.SetBackgroundColor(0x00FF00);
    // An empty buffer has no pixel to read, so it returns its background colour.
    EXPECT_EQ(empty.GetInterpolatedColor(0, 0), 0x00FF00u);
}

// Each pattern byte is one row, and its high bit is the leftmost pixel. A set bit gives 0xFFFFFF
// and a clear bit gives 0x000000. Row 0 is 0xAA, so x 0 is set and x 1 is clear; row 2 is fully
// set and row 3 is fully clear.
TEST(DrawBuf, PatternFill) {
    KsColorDrawBuf buffer(8, 4, 32);
    const uint8_t pattern[4] = {0xAA, 0x55, 0xFF, 0x00};
    buffer.FillRectPattern(0, 0, 8, 4, 0x000000, 0xFFFFFF, pattern);
    EXPECT_EQ(buffer.GetPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(buffer.GetPixel(1, 0), 0x000000u);
    EXPECT_EQ(buffer.GetPixel(0, 1), 0x000000u);
    EXPECT_EQ(buffer.GetPixel(1, 1), 0xFFFFFFu);
    EXPECT_EQ(buffer.GetPixel(5, 2), 0xFFFFFFu);
    EXPECT_EQ(buffer.GetPixel(5, 3), 0x000000u);
}

TEST(DrawBuf, ColourRowsAreBottomUp) {
    KsColorDrawBuf buffer(3, 2, 16);
    EXPECT_EQ(buffer.GetRowSize(), 8);  // padded to 4 bytes
    buffer.Clear(0x000000);
    buffer.FillRect(0, 0, 3, 1, 0xFFFFFF);
    EXPECT_EQ(buffer.GetScanLine(0), buffer.GetScanLine(1) + buffer.GetRowSize());
    EXPECT_EQ(reinterpret_cast<const uint16_t*>(buffer.GetScanLine(0))[2], 0xFFFF);
}

// Drawn at (2,2) into the 2 bpp buffer, source (1,0), which is white, lands on (3,2) as level 3.
// Source (0,0), which is black, lands on (2,2) as level 0. DrawToWindow then sends the 6 gray rows
// offset by (10, 20), and each level picks its palette entry: level 3 gives 0xFFFFFF and level 0
// gives 0x0000FF.
TEST(DrawBuf, CopiesBetweenBuffers) {
    auto source = Checkerboard(4, 4);
    KsColorDrawBuf same(4, 4, 32);
    source->DrawTo(&same, 0, 0, 0, nullptr);
    EXPECT_EQ(same.GetPixel(1, 0), 0xFFFFFFu);
    KsGrayDrawBuf gray(6, 6, 2);
    gray.Clear(0x000000);
    source->DrawTo(&gray, 2, 2, 0, nullptr);
    EXPECT_EQ(gray.GetGray(3, 2), 3);
    EXPECT_EQ(gray.GetGray(2, 2), 0);
    // A gray buffer through a palette.
    const uint32_t palette[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
    RowSurface surface;
    gray.DrawToWindow(&surface, 10, 20, 0, palette);
    ASSERT_EQ(surface.rows.size(), 6u);
    EXPECT_EQ(surface.rows[2].y, 22);
    EXPECT_EQ(surface.rows[2].pixels[3], 0xFFFFFFu);
    EXPECT_EQ(surface.rows[2].pixels[2], 0x0000FFu);
}

// Halving averages each 2 x 2 block of two black and two white pixels to 0x7F7F7F. Doubling keeps
// source pixel 0 at target 0 and puts target 1 halfway between black and white.
TEST(DrawBuf, RescaleInterpolatesUpAndAveragesDown) {
    auto source = Checkerboard(4, 4);
    KsColorDrawBuf down(2, 2, 32);
    down.DrawRescaled(source.get(), 0, 0, 2, 2, 0);
    EXPECT_EQ(down.GetPixel(0, 0), 0x7F7F7Fu);
    KsColorDrawBuf up(8, 8, 32);
    up.DrawRescaled(source.get(), 0, 0, 8, 8, 0);
    EXPECT_EQ(up.GetPixel(0, 0), 0x000000u);
    EXPECT_EQ(up.GetPixel(1, 0), 0x7F7F7Fu);
}

// A negative width becomes 0, and a resize past 64 M pixels stays within that limit. The fill is
// cut to the 3 x 3 buffer, and reading outside it gives 0.
TEST(DrawBuf, SizesAreLimited) {
    KsColorDrawBuf buffer(-5, 100000, 32);
    EXPECT_EQ(buffer.GetWidth(), 0);
    buffer.Resize(100000, 100000);
    EXPECT_LE(int64_t(buffer.GetWidth()) * buffer.GetHeight(), 64ll * 1024 * 1024);
    buffer.Resize(3, 3);
    EXPECT_EQ(buffer.GetWidth(), 3);
    buffer.FillRect(-10, -10, 100, 100, 0xFFFFFF);  // clipped
    EXPECT_EQ(buffer.GetPixel(2, 2), 0xFFFFFFu);
    EXPECT_EQ(buffer.GetPixel(5, 5), 0u);
}

}  // namespace
