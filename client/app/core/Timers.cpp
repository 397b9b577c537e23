/*
 * Implements SetTimeout and SetInterval as two separate TimerMaps over the engine's timer service.
 * Each map ties a callback to a numeric id, and the engine timer carries only that id, which Fire
 * looks up again when the timer is due. The maps are static and outlive Main, so Main::OnDestroy
 * has to empty them.
 */
#include "client/app/core/Timers.h"

#include <algorithm>

#include "client/app/Main.h"
#include "engine/app/App.h"
#include "engine/time/GameClock.h"
#include "engine/time/TimerService.h"

namespace client {

namespace detail {

namespace {
engine::TimerService* Service() {
    engine::App* app = engine::App::Current();
    return app != nullptr ? &app->Timers() : nullptr;
}
}  // namespace

void TimerMap::Start(Callback callback, float delay, bool isIgnoreTimeScale, bool repeat) {
    // Done before the checks, so a Start that is then refused for lack of Main still ends the old
    // timer.
    Clear(callback);
    engine::TimerService* timers = Service();
    if (!callback || Main::Instance() == nullptr || timers == nullptr) return;
    // The scale is read once, here: a delay of 2 at scale 0.5 becomes 1, and later scale changes
    // do not alter it.
    if (!isIgnoreTimeScale) delay *= engine::App::Current()->Clock().TimeScale();
    const uintptr_t id = nextId_++;
    entries_.push_back({callback, id});
    auto run = [this, id, repeat] { Fire(id, repeat); };
    // The map's address is part of the key, so equal ids in the two maps do not collide.
    const engine::CallbackKey key{this, id};
    if (repeat) {
        timers->Every(key, delay, run);
    } else {
        timers->Once(key, delay, run);
    }
}

void TimerMap::Fire(uintptr_t id, bool repeat) {
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    // No entry means the timer was cleared or replaced, so a late run ends here.
    if (it == entries_.end()) return;
    // Copied because the erase below, or a Start or Clear made by the callback itself, can
    // invalidate the iterator.
    const Callback callback = it->callback;
    // A one-shot timer is over before its callback runs, so a callback that starts itself again
    // keeps its new timer.
    if (!repeat) entries_.erase(it);
    callback();
}

void TimerMap::Clear(Callback callback) {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& e) { return e.callback == callback; });
    if (it == entries_.end()) return;
    // The key is built before the erase, which invalidates the iterator.
    const engine::CallbackKey key{this, it->id};
    entries_.erase(it);
    if (engine::TimerService* timers = Service()) timers->Clear(key);
}

void TimerMap::ClearAll() {
    // Only this map's timers go; the other map keeps its own.
    if (engine::TimerService* timers = Service()) timers->ClearOwner(this);
    entries_.clear();
}

bool TimerMap::Has(Callback callback) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.callback == callback; });
}

}  // namespace detail

namespace {
detail::TimerMap& Timeouts() {
    static detail::TimerMap map;
    return map;
}
detail::TimerMap& Intervals() {
    static detail::TimerMap map;
    return map;
}
}  // namespace

void SetTimeout::Start(Callback callback, float delay, bool isIgnoreTimeScale) {
    Timeouts().Start(callback, delay, isIgnoreTimeScale, false);
}
void SetTimeout::Clear(Callback callback) {
    Timeouts().Clear(callback);
}
bool SetTimeout::Has(Callback callback) {
    return Timeouts().Has(callback);
}
void SetTimeout::ClearAll() {
    Timeouts().ClearAll();
}

void SetInterval::Start(Callback callback, float delay, bool isIgnoreTimeScale) {
    Intervals().Start(callback, delay, isIgnoreTimeScale, true);
}
void SetInterval::Clear(Callback callback) {
    Intervals().Clear(callback);
}
bool SetInterval::Has(Callback callback) {
    return Intervals().Has(callback);
}
void SetInterval::ClearAll() {
    Intervals().ClearAll();
}

}  // namespace client
