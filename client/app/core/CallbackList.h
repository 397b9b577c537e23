#pragma once

#include <cstddef>

#include "client/app/core/Delegate.h"
#include "engine/core/Hooks.h"

namespace client {

// The game's name for the engine's callback list (engine::HookList), holding delegates: an entry's
// identity is its target and method, so a delegate created afresh removes the one registered.
// Adding appends; removing takes out the last equal entry; invoking calls the entries in order.
// During a call the list's own rules hold: an entry removed before its turn is not called, and an
// entry added is first called by the next invocation. Invoking allocates nothing.
template <typename Sig>
class CallbackList;

template <typename... Args>
class CallbackList<void(Args...)> {
  public:
    using Entry = Delegate<void(Args...)>;

    // A null entry is ignored.
    void Add(Entry e) {
        if (e) hooks_.Add(e.Key(), e);
    }
    // Removes the last entry equal to `e`; answers whether one was found.
    bool Remove(Entry e) { return e && hooks_.Remove(e.Key()); }
    // Registers `e` at most once: an equal entry moves to the end.
    void AddOrMoveToEnd(Entry e) {
        if (!e) return;
        hooks_.Remove(e.Key());
        hooks_.Add(e.Key(), e);
    }
    bool Contains(Entry e) const { return e && hooks_.Contains(e.Key()); }
    bool Empty() const { return hooks_.Empty(); }
    size_t Size() const { return hooks_.Size(); }
    void Clear() { hooks_.Clear(); }

    void Invoke(Args... args) { hooks_.Invoke(args...); }
    // Like Invoke, but each entry leaves the list just before it is called: one that adds itself
    // again runs in the next call, not in this one.
    void InvokeOnce(Args... args) { hooks_.InvokeOnce(args...); }

  private:
    engine::HookList<Args...> hooks_;
};

}  // namespace client
