#include "shell/WheelAccumulator.h"

int WheelAccumulator::Add(int delta) {
    if ((delta < 0 && pending_ > 0) || (delta > 0 && pending_ < 0)) pending_ = 0;
    // A single event is bounded, so a hostile or broken device cannot overflow the sum.
    constexpr int kMaxDelta = 100 * kNotch;
    if (delta > kMaxDelta) delta = kMaxDelta;
    if (delta < -kMaxDelta) delta = -kMaxDelta;
    pending_ += delta;
    const int notches = pending_ / kNotch;  // truncates towards zero in both directions
    pending_ -= notches * kNotch;
    return notches;
}
