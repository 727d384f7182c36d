/*
 * Serialises the frame's placement into a fixed record of eleven little-endian 32-bit fields and
 * reads it back, rejecting records of the wrong size, length field or rectangle bounds. Only the
 * show state and the normal rectangle carry data; the other fields are written as constants and
 * ignored on reading. FitOnScreens then checks a restored rectangle against the work areas, and
 * moves and shrinks it onto the first one when it shows less than a grip on every screen.
 */
#include "shell/WindowPlacement.h"

#include <algorithm>

namespace {

constexpr int kFields = 11;
constexpr int kGripWidth = 64;
constexpr int kGripHeight = 32;

// Writes the low byte first, so the record is little-endian on any host; for example, 44 is
// written as 2C 00 00 00.
void PutInt32(std::string& out, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((bits >> shift) & 0xFF);
}

// Reads field number `field`, bytes field*4 to field*4+3, so the caller must check the size first,
// as FromRecord does. The unsigned char cast stops a negative char from sign-extending into the
// higher bits.
int32_t GetInt32(const std::string& bytes, int field) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[field * 4 + i])) << (8 * i);
    return static_cast<int32_t>(bits);
}

int64_t Overlap(int64_t a0, int64_t a1, int64_t b0, int64_t b1) {
    return std::max<int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

}  // namespace

std::string WindowPlacement::ToRecord() const {
    std::string out;
    // Right and bottom are stored as exclusive edges, x + width and y + height.
    const int32_t fields[kFields] = {
        static_cast<int32_t>(kRecordBytes),
        0,
        show,
        -1,
        -1,
        -1,
        -1,
        normal.x,
        normal.y,
        normal.x + normal.width,
        normal.y + normal.height,
    };
    for (const int32_t field : fields)
        PutInt32(out, field);
    return out;
}

std::optional<WindowPlacement> WindowPlacement::FromRecord(const std::string& bytes) {
    if (bytes.size() != kRecordBytes || GetInt32(bytes, 0) != static_cast<int32_t>(kRecordBytes))
        return std::nullopt;
    WindowPlacement placement;
    placement.show = GetInt32(bytes, 2);
    const int64_t left = GetInt32(bytes, 7);
    const int64_t top = GetInt32(bytes, 8);
    // Widened to 64 bits, so right minus left cannot overflow even for extreme int32 edges.
    const int64_t width = static_cast<int64_t>(GetInt32(bytes, 9)) - left;
    const int64_t height = static_cast<int64_t>(GetInt32(bytes, 10)) - top;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
    if (left < -kMaxSide || left > kMaxSide || top < -kMaxSide || top > kMaxSide)
        return std::nullopt;
    placement.normal = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                        static_cast<int>(height)};
    return placement;
}

ScreenRect FitOnScreens(const ScreenRect& rect, const std::vector<ScreenRect>& screens) {
    if (screens.empty()) return rect;
    for (const ScreenRect& screen : screens) {
        const int64_t w = Overlap(rect.x, int64_t{rect.x} + rect.width, screen.x,
                                  int64_t{screen.x} + screen.width);
        const int64_t h = Overlap(rect.y, int64_t{rect.y} + rect.height, screen.y,
                                  int64_t{screen.y} + screen.height);
        // Counts as reachable when the overlap is at least a grip, or the whole side when the
        // rectangle is smaller than a grip; a window 40 pixels wide needs only 40 pixels in sight.
        if (w >= std::min(kGripWidth, rect.width) && h >= std::min(kGripHeight, rect.height))
            return rect;
    }
    const ScreenRect& home = screens.front();
    ScreenRect fitted = rect;
    // Limited to between 1 and the home area's size, and the std::max keeps the upper bound at
    // least 1 even for an empty work area.
    fitted.width = std::clamp(rect.width, 1, std::max(1, home.width));
    fitted.height = std::clamp(rect.height, 1, std::max(1, home.height));
    // For a home area of positive size, home.x + home.width - fitted.width is never below home.x;
    // for example, home 0..1920 and width 2500 give width 1920 and x 0.
    fitted.x = std::clamp(rect.x, home.x, home.x + home.width - fitted.width);
    fitted.y = std::clamp(rect.y, home.y, home.y + home.height - fitted.height);
    return fitted;
}
