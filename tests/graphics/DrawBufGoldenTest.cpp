// Buffer operations drawn and compared with tests/graphics/data/pixels/*.png (QUILLET_REBASELINE=1
// rewrites them; a mismatch leaves NAME-actual.png beside the golden).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/graphics/KsColorDrawBuf.h"
#include "engine/graphics/KsDrawBufImgSource.h"
#include "engine/graphics/KsGrayDrawBuf.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/PixelGolden.h"
#include "tests/support/TestSupport.h"

namespace {

std::string Golden(const char* name) {
    return SourceDir() + "/tests/graphics/data/pixels/" + name + ".png";
}

// A 16 x 16 "glyph": coverage rising left to right, with a hole in the middle.
std::vector<uint8_t> RampGlyph() {
    std::vector<uint8_t> coverage(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool hole = x >= 6 && x < 10 && y >= 6 && y < 10;
            coverage[size_t(y * 16 + x)] = hole ? 0 : uint8_t(x * 17);
        }
    return coverage;
}

// An 8 x 6 picture: colour bands, a diagonal and a white border pixel in each corner.
std::unique_ptr<KsColorDrawBuf> Picture() {
    auto picture = std::make_unique<KsColorDrawBuf>(8, 6, 32);
    const uint32_t bands[] = {0xD02020, 0x20A020, 0x2040D0};
    for (int y = 0; y < 6; ++y)
        picture->FillRect(0, y, 8, y + 1, bands[y / 2]);
    for (int i = 0; i < 6; ++i)
        picture->FillRect(i, i, i + 1, i + 1, 0xFFE000);
    for (int corner = 0; corner < 4; ++corner)
        picture->FillRect((corner & 1) * 7, (corner / 2) * 5, (corner & 1) * 7 + 1,
                          (corner / 2) * 5 + 1, 0xFFFFFF);
    return picture;
}

// A gray buffer shown in a colour one, for the golden.
void Show(KsDrawBuf& from, KsColorDrawBuf& into, int x, int y) {
    from.DrawTo(&into, x, y, 0, nullptr);
}

TEST(DrawBufGolden, GlyphBlending) {
    const std::vector<uint8_t> glyph = RampGlyph();
    KsColorDrawBuf out(4 * 20 + 4, 6 * 20 + 4, 32);
    out.Clear(0x808080);
    const uint32_t backgrounds[] = {0xFFFFFF, 0x000000, 0x3060C0};
    const uint32_t inks[] = {0x000000, 0xFFFFFF, 0xE02020, 0x3060C0};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) {
            out.FillRect(2 + column * 20, 2 + row * 20, 20 + column * 20, 20 + row * 20,
                         backgrounds[row]);
            out.SetTextColor(inks[column]);
            out.BlendBitmap(3 + column * 20, 3 + row * 20, glyph.data(), 16, 16, nullptr);
        }
    // The same on gray buffers of 2, 4 and 8 bits (white and black paper, black and white ink).
    const int depths[] = {2, 4, 8};
    for (int d = 0; d < 3; ++d) {
        KsGrayDrawBuf gray(80, 20, depths[d]);
        for (int half = 0; half < 2; ++half) {
            gray.FillRect(half * 40, 0, half * 40 + 40, 20, half ? 0x000000 : 0xFFFFFF);
            gray.SetTextColor(half ? 0xFFFFFF : 0x000000);
            gray.BlendBitmap(half * 40 + 2, 2, glyph.data(), 16, 16, nullptr);
            gray.SetTextColor(0x808080);
            gray.BlendBitmap(half * 40 + 20, 2, glyph.data(), 16, 16, nullptr);
        }
        Show(gray, out, 2, 62 + d * 20);
    }
    EXPECT_TRUE(MatchesPixelGolden(out, Golden("blend")));
}

TEST(DrawBufGolden, Fills) {
    KsColorDrawBuf out(96, 64, 32);
    out.Clear(0xFFFFFF);
    out.FillRect(4, 4, 44, 30, 0x2040D0);
    out.FillRect(24, 14, 64, 40, 0x80E02020);  // half transparent over blue and white
    out.FillRect(50, 4, 92, 20, 0xC0000000);   // mostly transparent black
    const uint8_t pattern[4] = {0xAA, 0x55, 0xCC, 0x33};
    out.FillRectPattern(4, 44, 60, 60, 0xFFFFFF, 0x208020, pattern);
    const KsRect clip{70, 30, 90, 50};
    out.SetClipRect(&clip);
    out.FillRect(60, 20, 100, 100, 0x000000);  // cut to the clip rectangle
    out.SetClipRect(nullptr);
    // 16-bit colour and 1-bit gray fills beside.
    KsColorDrawBuf rgb565(20, 10, 16);
    rgb565.Clear(0x123456);
    rgb565.FillRect(5, 2, 15, 8, 0x80FFFFFF);
    rgb565.DrawTo(&out, 70, 52, 0, nullptr);
    KsGrayDrawBuf mono(9, 10, 1);
    mono.Clear(0xFFFFFF);
    mono.FillRect(2, 2, 7, 8, 0x000000);
    Show(mono, out, 60, 52);
    EXPECT_TRUE(MatchesPixelGolden(out, Golden("fill")));
}

TEST(DrawBufGolden, ImageScaling) {
    auto picture = Picture();
    KsImageSourceRef image = CreateDrawBufImageSource(picture.get());
    KsColorDrawBuf out(120, 72, 32);
    out.Clear(0xF0F0F0);
    out.Draw(image, 2, 2, 8, 6, KsDither::No);     // as it is
    out.Draw(image, 12, 2, 40, 30, KsDither::No);  // enlarged 5 times
    out.Draw(image, 56, 2, 5, 3, KsDither::No);    // shrunk
    out.Draw(image, 64, 2, 24, 30, KsDither::No);  // stretched unevenly
    const KsRect clip{92, 2, 110, 20};
    out.SetClipRect(&clip);
    out.Draw(image, 88, 0, 32, 24, KsDither::No);  // clipped
    out.SetClipRect(nullptr);
    // Interpolated enlargement and area-averaged reduction of the same picture.
    out.DrawRescaled(picture.get(), 2, 36, 40, 30, 0);
    out.DrawRescaled(picture.get(), 46, 36, 6, 4, 0);
    // A PNG with transparency over a checked background: transparent pixels leave it.
    const uint8_t checks[4] = {0xF0, 0xF0, 0x0F, 0x0F};
    out.FillRectPattern(60, 36, 116, 68, 0xFFFFFF, 0xC0C0C0, checks);
    PngFixture png;
    png.width = 4;
    png.height = 4;
    png.colorType = 6;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint16_t rgba[4] = {uint16_t(x * 80), 40, uint16_t(y * 80),
                                      uint16_t((x + y) * 36)};
            png.samples.insert(png.samples.end(), rgba, rgba + 4);
        }
    KsImageSourceRef pngImage = CreateStreamImageSource(nullptr, MemoryStreamOf(WritePng(png)));
    ASSERT_TRUE(pngImage);
    out.Draw(pngImage, 60, 36, 56, 32, KsDither::No);
    EXPECT_TRUE(MatchesPixelGolden(out, Golden("image-scaling")));
}

TEST(DrawBufGolden, Rotation) {
    auto picture = Picture();
    KsColorDrawBuf out(4 * 12 + 2, 12, 32);
    out.Clear(0x000000);
    const KsRotateAngle angles[] = {KsRotateAngle::None, KsRotateAngle::Clockwise90,
                                    KsRotateAngle::Half, KsRotateAngle::CounterClockwise90};
    for (int i = 0; i < 4; ++i) {
        KsColorDrawBuf turned(8, 6, 32);
        picture->DrawTo(&turned, 0, 0, 0, nullptr);
        turned.Rotate(angles[i]);
        turned.DrawTo(&out, 2 + i * 12, 2, 0, nullptr);
    }
    // A 2-bit gray picture turned the same ways (bit order inside the bytes).
    KsColorDrawBuf grays(4 * 12 + 2, 12, 32);
    grays.Clear(0x000000);
    for (int i = 0; i < 4; ++i) {
        KsGrayDrawBuf gray(7, 5, 2);
        gray.Clear(0xFFFFFF);
        gray.FillRect(0, 0, 3, 1, 0x000000);
        gray.FillRect(0, 0, 1, 4, 0x555555);
        gray.FillRect(5, 3, 7, 5, 0xAAAAAA);
        gray.Rotate(angles[i]);
        Show(gray, grays, 2 + i * 12, 2);
    }
    KsColorDrawBuf both(out.GetWidth(), 24, 32);
    out.DrawTo(&both, 0, 0, 0, nullptr);
    grays.DrawTo(&both, 0, 12, 0, nullptr);
    EXPECT_TRUE(MatchesPixelGolden(both, Golden("rotation")));
}

TEST(DrawBufGolden, DitheredGrays) {
    // A gray ramp drawn into 1, 2 and 4 bits with and without dithering.
    KsColorDrawBuf ramp(64, 8, 32);
    for (int x = 0; x < 64; ++x)
        ramp.FillRect(x, 0, x + 1, 8, uint32_t(x * 4) * 0x010101);
    KsImageSourceRef image = CreateDrawBufImageSource(&ramp);
    KsColorDrawBuf out(68, 6 * 10 + 2, 32);
    out.Clear(0xFF0000);
    const int depths[] = {1, 2, 4};
    for (int d = 0; d < 3; ++d)
        for (int dither = 0; dither < 2; ++dither) {
            KsGrayDrawBuf gray(64, 8, depths[d]);
            gray.Draw(image, 0, 0, 64, 8, dither ? KsDither::Yes : KsDither::No);
            Show(gray, out, 2, 2 + (d * 2 + dither) * 10);
        }
    EXPECT_TRUE(MatchesPixelGolden(out, Golden("dither")));
}

}  // namespace
