#include "engine/time/TimerService.h"

#include <algorithm>
#include <cmath>

namespace engine {

void TimerService::Once(CallbackKey key, float delay, Callback fn, bool ignoreTimeScale) {
    Start(key, delay, std::move(fn), false, ignoreTimeScale);
}

void TimerService::Every(CallbackKey key, float interval, Callback fn, bool ignoreTimeScale) {
    Start(key, interval, std::move(fn), true, ignoreTimeScale);
}

void TimerService::Start(CallbackKey key, float delay, Callback fn, bool repeat,
                         bool ignoreTimeScale) {
    Clear(key);
    if (!fn) return;
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(timers_.size());
        timers_.emplace_back();
    }
    Timer& t = timers_[slot];
    t.key = key;
    t.fn = std::move(fn);
    t.unscaled = ignoreTimeScale;
    t.repeat = repeat;
    t.interval = delay;
    t.due = Base(t) + delay;
    t.order = nextOrder_++;
    t.alive = true;
    ++t.generation;
    ++live_;
    // Room for every timer falling due in one frame, so Update never allocates. Not while
    // Update walks the due list: a callback starting a timer must not move it; Update reserves
    // again when it is done.
    if (!updating_) due_.reserve(timers_.size());
}

int TimerService::Find(CallbackKey key) const {
    for (size_t i = 0; i < timers_.size(); ++i)
        if (timers_[i].alive && timers_[i].key == key) return static_cast<int>(i);
    return -1;
}

void TimerService::Free(size_t slot) {
    Timer& t = timers_[slot];
    t.alive = false;
    ++t.generation;  // a pending run of this slot in the current Update is void now
    // During Update the callback may be the one running; it is released when the Update ends.
    if (!updating_) t.fn = nullptr;
    --live_;
    (updating_ ? freedDuringUpdate_ : freeSlots_).push_back(static_cast<uint32_t>(slot));
}

bool TimerService::Clear(CallbackKey key) {
    const int i = Find(key);
    if (i < 0) return false;
    Free(static_cast<size_t>(i));
    return true;
}

void TimerService::ClearOwner(const void* owner) {
    for (size_t i = 0; i < timers_.size(); ++i)
        if (timers_[i].alive && timers_[i].key.owner == owner) Free(i);
}

void TimerService::ClearAll() {
    for (size_t i = 0; i < timers_.size(); ++i)
        if (timers_[i].alive) Free(i);
}

bool TimerService::Has(CallbackKey key) const {
    return Find(key) >= 0;
}

float TimerService::Remaining(CallbackKey key) const {
    const int i = Find(key);
    if (i < 0) return -1;
    const Timer& t = timers_[static_cast<size_t>(i)];
    return static_cast<float>(std::max(0.0, t.due - Base(t)));
}

void TimerService::Update(float scaledDt, float unscaledDt) {
    if (scaledDt > 0) scaledNow_ += scaledDt;
    if (unscaledDt > 0) unscaledNow_ += unscaledDt;

    // The timers due now are collected first, so timers started by a callback wait for the next
    // Update, and run in the order they fell due.
    due_.clear();
    for (size_t i = 0; i < timers_.size(); ++i) {
        const Timer& t = timers_[i];
        if (t.alive && t.due <= Base(t))
            due_.push_back({t.due, t.order, static_cast<uint32_t>(i), t.generation});
    }
    if (due_.empty()) return;
    std::sort(due_.begin(), due_.end(), [](const Due& a, const Due& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });

    updating_ = true;
    for (const Due& d : due_) {
        for (int run = 0; run < kMaxCatchUp; ++run) {
            Timer& t = timers_[d.slot];
            if (!t.alive || t.generation != d.generation) break;  // cleared or replaced meanwhile
            if (!t.repeat) {
                // Freed before the call, so the callback may start its own key again.
                Free(d.slot);
                t.fn();
                break;
            }
            // A repeating timer keeps its rhythm: the next run is one interval after this due
            // time, not after now.
            t.due = t.interval > 0 ? t.due + t.interval : Base(t);
            t.fn();
            if (!t.alive || t.generation != d.generation || t.interval <= 0) break;
            if (t.due > Base(t)) break;
            if (run == kMaxCatchUp - 1) t.due = Base(t) + t.interval;  // give up catching up
        }
    }
    updating_ = false;
    due_.reserve(timers_.size());
    for (uint32_t slot : freedDuringUpdate_) {
        timers_[slot].fn = nullptr;
        freeSlots_.push_back(slot);
    }
    freedDuringUpdate_.clear();
}

}  // namespace engine
