#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

namespace engine {

// Identifies a registered callback so that it can be replaced or removed later: the owning object
// plus a number the owner chooses (0 when it registers one callback only). Equal keys mean "the
// same callback", the way the game compares a target object and a method.
struct CallbackKey {
    const void* owner = nullptr;
    uintptr_t id = 0;
    constexpr bool operator==(const CallbackKey&) const = default;
};

// An ordered list of callbacks. Adding appends (a key may be added more than once); removing takes
// out the last entry with that key. Callbacks may add and remove entries while the list is being
// invoked: an entry removed before its turn is skipped, an entry added during the run is not called
// until the next run. Invoking allocates nothing.
template <typename... Args>
class HookList {
  public:
    using Callback = std::function<void(Args...)>;

    void Add(CallbackKey key, Callback fn) {
        if (!fn) return;
        entries_.push_back({key, std::move(fn), true});
        ++live_;
    }
    // Adds the callback unless one with the same key is registered already.
    void AddUnique(CallbackKey key, Callback fn) {
        if (!Contains(key)) Add(key, std::move(fn));
    }
    // Removes the last entry with that key; false when there is none.
    bool Remove(CallbackKey key) {
        for (size_t i = entries_.size(); i-- > 0;) {
            if (entries_[i].alive && entries_[i].key == key) {
                Kill(i);
                return true;
            }
        }
        return false;
    }
    // Removes every entry of that owner.
    void RemoveOwner(const void* owner) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].alive && entries_[i].key.owner == owner) Kill(i);
    }
    void Clear() {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].alive) Kill(i);
    }
    bool Contains(CallbackKey key) const {
        for (const auto& e : entries_)
            if (e.alive && e.key == key) return true;
        return false;
    }
    size_t Size() const { return live_; }
    bool Empty() const { return live_ == 0; }

    // Calls every entry present when the call starts, in order.
    void Invoke(Args... args) { Run(false, args...); }
    // Like Invoke, but each entry is removed just before it is called: a callback that adds
    // itself again runs once more in the next call, not in this one.
    void InvokeOnce(Args... args) { Run(true, args...); }

  private:
    struct Entry {
        CallbackKey key;
        Callback fn;
        bool alive;
    };

    void Kill(size_t i) {
        entries_[i].alive = false;
        --live_;
        // Freed now unless a run is iterating; then the run compacts the list when it ends.
        if (depth_ == 0) Compact();
    }

    void Run(bool once, Args... args) {
        // A deque keeps every entry in place when callbacks append, and nothing is erased while
        // a run is going on, so the entry being called stays valid.
        const size_t n = entries_.size();
        ++depth_;
        for (size_t i = 0; i < n; ++i) {
            Entry& e = entries_[i];
            if (!e.alive) continue;
            if (once) {
                e.alive = false;
                --live_;
            }
            e.fn(args...);
        }
        if (--depth_ == 0) Compact();
    }

    void Compact() {
        size_t w = 0;
        for (size_t r = 0; r < entries_.size(); ++r) {
            if (!entries_[r].alive) continue;
            if (w != r) entries_[w] = std::move(entries_[r]);
            ++w;
        }
        entries_.resize(w);
    }

    std::deque<Entry> entries_;
    size_t live_ = 0;
    int depth_ = 0;
};

}  // namespace engine
