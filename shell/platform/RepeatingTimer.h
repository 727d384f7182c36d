#pragma once

#include <functional>
#include <memory>

struct RepeatingTimerImpl;

// A timer of the user-interface thread that calls its function every period until stopped.
class RepeatingTimer {
public:
    explicit RepeatingTimer(std::function<void()> onTick);
    ~RepeatingTimer();
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;

    void Start(int periodMs);
    void Stop();
    bool IsRunning() const;

private:
    std::unique_ptr<RepeatingTimerImpl> impl_;
};
