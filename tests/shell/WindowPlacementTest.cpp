/*
 * Tests two parts of WindowPlacement: its fixed 44-byte record of little-endian 32-bit fields, and
 * FitOnScreens, which moves a saved window rectangle back onto the available screens. FromRecord
 * must reject records of the wrong size, records with a wrong length field and records with
 * implausible rectangles. WithField builds such bad records by overwriting one field of a valid
 * record.
 */
#include "shell/WindowPlacement.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

TEST(WindowPlacement, RecordRoundTrip) {
    WindowPlacement placement;
    placement.show = WindowPlacement::Maximised;
    placement.normal = {-40, 25, 800, 600};
    const std::string record = placement.ToRecord();
    ASSERT_EQ(record.size(), 44u);
    const auto back = WindowPlacement::FromRecord(record);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->show, WindowPlacement::Maximised);
    EXPECT_EQ(back->normal, (ScreenRect{-40, 25, 800, 600}));
}

TEST(WindowPlacement, RecordLayoutIsLittleEndianInt32) {
    WindowPlacement placement;
    placement.normal = {1, 2, 3, 4};
    const std::string record = placement.ToRecord();
    // A field's index is its byte offset divided by 4: field 0 is the length, field 2 the show
    // state, field 7 the left and field 10 the bottom. With {1, 2, 3, 4} the bottom is 2 + 4 = 6.
    EXPECT_EQ(record.substr(0, 4), std::string("\x2C\0\0\0", 4));   // length 44
    EXPECT_EQ(record.substr(8, 4), std::string("\x01\0\0\0", 4));   // shown normally
    EXPECT_EQ(record.substr(28, 4), std::string("\x01\0\0\0", 4));  // left
    EXPECT_EQ(record.substr(40, 4), std::string("\x06\0\0\0", 4));  // bottom = top + height
}

struct BadRecord {
    const char* what;
    std::string bytes;
};

std::string ValidRecord() {
    WindowPlacement placement;
    placement.normal = {10, 10, 300, 200};
    return placement.ToRecord();
}

// Writes value into the 32-bit field numbered field of a valid record, low byte first, matching
// the layout checked above.
std::string WithField(int field, int32_t value) {
    std::string record = ValidRecord();
    for (int i = 0; i < 4; ++i)
        record[field * 4 + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return record;
}

class BadRecordTest : public testing::TestWithParam<BadRecord> {};

TEST_P(BadRecordTest, IsIgnored) {
    EXPECT_FALSE(WindowPlacement::FromRecord(GetParam().bytes));
}

// The valid record has left 10, top 10, width 300 and height 200. Setting field 9 to 10 makes the
// width 0, and field 10 at 0 makes the height -10. A length field of 40 contradicts the 44 bytes
// actually present.
INSTANTIATE_TEST_SUITE_P(Records, BadRecordTest,
                         testing::Values(BadRecord{"empty", ""},
                                         BadRecord{"shorter", ValidRecord().substr(0, 43)},
                                         BadRecord{"longer", ValidRecord() + "x"},
                                         BadRecord{"wrong length field", WithField(0, 40)},
                                         BadRecord{"zero width", WithField(9, 10)},
                                         BadRecord{"negative height", WithField(10, 0)},
                                         BadRecord{"absurd width", WithField(9, 2000000000)},
                                         BadRecord{"absurd left", WithField(7, -2000000000)}),
                         [](const auto& p) { return TestCaseName(p.param.what); });

const std::vector<ScreenRect> kOneScreen = {{0, 0, 1280, 1024}};
const std::vector<ScreenRect> kTwoScreens = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};

// A window stays where it is while enough of it remains on some screen: at left 1200 on a
// 1280-wide screen, 80 pixels still show.
TEST(FitOnScreens, AVisibleWindowStays) {
    EXPECT_EQ(FitOnScreens({100, 100, 800, 600}, kOneScreen), (ScreenRect{100, 100, 800, 600}));
    // Mostly off to the right, but a grip is still on the screen.
    EXPECT_EQ(FitOnScreens({1200, 100, 800, 600}, kOneScreen), (ScreenRect{1200, 100, 800, 600}));
    EXPECT_EQ(FitOnScreens({2000, 50, 800, 600}, kTwoScreens), (ScreenRect{2000, 50, 800, 600}));
}

TEST(FitOnScreens, AWindowOnARemovedMonitorComesBack) {
    // A window too far off is clamped into the screen: left 2000 with width 800 becomes 1280 - 800
    // = 480, and -3000 becomes 0. At left 1270 only 10 pixels show, which is too few for the
    // window to stay.
    EXPECT_EQ(FitOnScreens({2000, 50, 800, 600}, kOneScreen), (ScreenRect{480, 50, 800, 600}));
    EXPECT_EQ(FitOnScreens({-3000, -3000, 800, 600}, kOneScreen), (ScreenRect{0, 0, 800, 600}));
    // Only a sliver showing counts as off the screen.
    EXPECT_EQ(FitOnScreens({1270, 100, 800, 600}, kOneScreen), (ScreenRect{480, 100, 800, 600}));
}

TEST(FitOnScreens, ATooLargeWindowIsShrunk) {
    // A window larger than the screen is cut to the screen's size and placed at its origin.
    EXPECT_EQ(FitOnScreens({5000, 0, 3000, 2000}, kOneScreen), (ScreenRect{0, 0, 1280, 1024}));
}

TEST(FitOnScreens, WithoutScreensNothingChanges) {
    // With an empty screen list there is nothing to fit against, and the rectangle comes back
    // unchanged.
    EXPECT_EQ(FitOnScreens({5000, 0, 300, 200}, {}), (ScreenRect{5000, 0, 300, 200}));
}

}  // namespace
