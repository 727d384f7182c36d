#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A rectangle in screen pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// The frame's saved placement ("MAIN_WP" in the profile): the show state and the normal (not
// maximised) rectangle. Stored as our own 44-byte record of eleven little-endian int32:
//   0 record length (44)   1 flags (0)   2 show state (1 normal, 2 minimised, 3 maximised)
//   3-4 minimised position x, y   5-6 maximised position x, y
//   7-10 normal rectangle left, top, right, bottom (right and bottom exclusive)
struct WindowPlacement {
    enum Show : int32_t { Normal = 1, Minimised = 2, Maximised = 3 };
    static constexpr size_t kRecordBytes = 44;

    int32_t show = Normal;
    ScreenRect normal;

    std::string ToRecord() const;
    // Nothing unless the bytes are exactly one record (44 bytes, length field 44) whose normal
    // rectangle has a positive size no larger than kMaxSide.
    static std::optional<WindowPlacement> FromRecord(const std::string& bytes);

    static constexpr int kMaxSide = 32767;
};

// Keeps a saved rectangle reachable: a rectangle that shows less than a grip (64 x 32 pixels)
// on every screen (a removed monitor, a smaller desktop) is moved onto the first screen and
// shrunk to fit it. `screens` are the work areas, the primary first; with none, the rectangle
// is kept.
ScreenRect FitOnScreens(const ScreenRect& rect, const std::vector<ScreenRect>& screens);
