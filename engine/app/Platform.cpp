/*
 * Supplies default timing from the steady clock, and a headless event source whose queue is handed
 * over whole at each poll.
 */
#include "engine/app/Platform.h"

#include <chrono>
#include <thread>

namespace engine {

double Platform::MonotonicSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Platform::SleepUntil(double seconds) {
    // A moment already past gives a negative wait, so a late frame goes on without sleeping.
    const double wait = seconds - MonotonicSeconds();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

void HeadlessPlatform::PollEvents(std::vector<InputEvent>& out) {
    out.insert(out.end(), queue_.begin(), queue_.end());
    queue_.clear();
}

void HeadlessPlatform::Resize(IntSize pixels) {
    if (pixels.w <= 0 || pixels.h <= 0) return;
    pixels_ = pixels;
    InputEvent e;
    e.type = InputEvent::Type::Resize;
    e.size = pixels;
    queue_.push_back(e);
}

}  // namespace engine
