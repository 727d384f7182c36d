#pragma once

// Adds up wheel deltas until they make whole notches. A mouse wheel sends 120 per notch; a
// touchpad on Linux sends many small deltas, which alone would never reach a notch.
class WheelAccumulator {
public:
    // One notch of a mouse wheel, in the delta's units.
    static constexpr int kNotch = 120;

    // Adds a delta (positive away from the user, i.e. towards the start of the book) and returns
    // the whole notches completed, keeping the rest. A delta against the direction of what is
    // kept starts afresh, so turning back never has to undo a half notch first.
    int Add(int delta);
    void Reset() { pending_ = 0; }
    int Pending() const { return pending_; }

private:
    int pending_ = 0;
};
