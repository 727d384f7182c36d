/*
 * Adapts wxTimer to a plain callback: the impl overrides Notify to call the stored function, an
 * empty function makes ticks do nothing, and the destructor stops the timer before the impl goes.
 */
#include "shell/platform/RepeatingTimer.h"

#include <wx/timer.h>

struct RepeatingTimerImpl : wxTimer {
    explicit RepeatingTimerImpl(std::function<void()> tick) : onTick(std::move(tick)) {}
    void Notify() override {
        if (onTick) onTick();
    }
    std::function<void()> onTick;
};

RepeatingTimer::RepeatingTimer(std::function<void()> onTick)
    : impl_(std::make_unique<RepeatingTimerImpl>(std::move(onTick))) {}

RepeatingTimer::~RepeatingTimer() {
    impl_->Stop();
}

void RepeatingTimer::Start(int periodMs) {
    impl_->Start(periodMs, wxTIMER_CONTINUOUS);
}

void RepeatingTimer::Stop() {
    impl_->Stop();
}

bool RepeatingTimer::IsRunning() const {
    return impl_->IsRunning();
}
