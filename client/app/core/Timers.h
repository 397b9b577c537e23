#pragma once

#include <cstdint>
#include <vector>

#include "client/app/core/Delegate.h"

namespace client {

namespace detail {
// Callback -> engine timer, for one of the two timer kinds. Timers run on the game clock of the
// running App and belong to Main: they end with it.
class TimerMap {
  public:
    void Start(Callback callback, float delay, bool isIgnoreTimeScale, bool repeat);
    void Clear(Callback callback);
    void ClearAll();
    bool Has(Callback callback) const;

  private:
    struct Entry {
        Callback callback;
        uintptr_t id;
    };
    void Fire(uintptr_t id, bool repeat);
    std::vector<Entry> entries_;
    uintptr_t nextId_ = 1;
};
}  // namespace detail

// Runs a callback once, `delay` seconds from now. Starting it again for an equal callback
// replaces the old timer; a callback that starts itself again while running keeps the new one.
// Nothing happens without Main or with a null callback.
class SetTimeout {
  public:
    // With `isIgnoreTimeScale` false the delay is first multiplied by the time scale.
    static void Start(Callback callback, float delay, bool isIgnoreTimeScale = true);
    static void Clear(Callback callback);
    static bool Has(Callback callback);
    static void ClearAll();
};

// Runs a callback every `delay` seconds, first after one delay, until cleared. Keyed by callback
// like SetTimeout; a cleared interval's pending run does nothing.
class SetInterval {
  public:
    static void Start(Callback callback, float delay, bool isIgnoreTimeScale = true);
    static void Clear(Callback callback);
    static bool Has(Callback callback);
    static void ClearAll();
};

}  // namespace client
