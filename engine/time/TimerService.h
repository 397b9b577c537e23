#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Hooks.h"

namespace engine {

// One-shot and repeating timers on the game clock. A timer is known by its key: starting a timer
// with a key that already has one replaces it, so restarting a countdown never doubles it.
// Timers follow the clock's time scale (time scale 0 stops them) unless started with
// `ignoreTimeScale`. Callbacks may start and clear timers, their own included: a one-shot timer
// is removed before its callback runs, so a callback that starts itself again keeps the new timer.
class TimerService {
  public:
    using Callback = std::function<void()>;

    // Runs `fn` once, `delay` seconds from now (0 or less: in the next Update).
    void Once(CallbackKey key, float delay, Callback fn, bool ignoreTimeScale = false);
    // Runs `fn` every `interval` seconds, first after one interval; an interval of 0 or less
    // runs it once per Update.
    void Every(CallbackKey key, float interval, Callback fn, bool ignoreTimeScale = false);
    // Removes the timer of that key; false when there is none. A timer cleared by another
    // callback in the same frame does not run.
    bool Clear(CallbackKey key);
    // Removes every timer whose key has that owner.
    void ClearOwner(const void* owner);
    void ClearAll();

    bool Has(CallbackKey key) const;
    // Seconds until the timer of that key runs next (on its own time base); negative when absent.
    float Remaining(CallbackKey key) const;
    size_t Count() const { return live_; }

    // Advances both time bases and runs every timer that is due, in due order. Timers started
    // during this call wait for the next one. A repeating timer that fell several intervals
    // behind runs once per interval it missed (at most kMaxCatchUp times in one call).
    void Update(float scaledDt, float unscaledDt);

    static constexpr int kMaxCatchUp = 64;

  private:
    struct Timer {
        CallbackKey key;
        Callback fn;
        double due = 0;
        double interval = 0;
        uint64_t order = 0;  // start order: ties of equal due times run in it
        uint32_t generation = 0;
        bool repeat = false;
        bool unscaled = false;
        bool alive = false;
    };
    struct Due {
        double due;
        uint64_t order;
        uint32_t slot;
        uint32_t generation;
    };

    void Start(CallbackKey key, float delay, Callback fn, bool repeat, bool ignoreTimeScale);
    int Find(CallbackKey key) const;
    void Free(size_t slot);
    double Base(const Timer& t) const { return t.unscaled ? unscaledNow_ : scaledNow_; }

    // A deque keeps each timer in place while callbacks start new ones; slots freed during Update
    // are reused only after it, so a running callback is never overwritten.
    std::deque<Timer> timers_;
    std::vector<uint32_t> freeSlots_;
    std::vector<uint32_t> freedDuringUpdate_;
    bool updating_ = false;
    std::vector<Due> due_;  // reused every Update
    double scaledNow_ = 0;
    double unscaledNow_ = 0;
    uint64_t nextOrder_ = 0;
    size_t live_ = 0;
};

}  // namespace engine
