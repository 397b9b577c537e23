#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "client/app/core/Delegate.h"

namespace client {

// An ordered multicast list of delegates. Adding appends; removing takes out the last entry equal
// to the given one; invoking calls every entry in order, on the list as it was when the call
// began, so entries added or removed by a callback take effect from the next invocation.
// The snapshot is copied into a buffer the list keeps, so steady-state invocation allocates
// nothing.
template <typename Sig>
class CallbackList;

template <typename... Args>
class CallbackList<void(Args...)> {
  public:
    using Entry = Delegate<void(Args...)>;

    void Add(Entry e) {
        if (e) items_.push_back(e);
    }
    // Removes the last entry equal to `e`; answers whether one was found.
    bool Remove(Entry e) {
        auto it = std::find(items_.rbegin(), items_.rend(), e);
        if (it == items_.rend()) return false;
        items_.erase(std::next(it).base());
        return true;
    }
    // Registers `e` at most once: an equal entry moves to the end.
    void AddOrMoveToEnd(Entry e) {
        if (!e) return;
        Remove(e);
        items_.push_back(e);
    }
    bool Contains(Entry e) const {
        return std::find(items_.begin(), items_.end(), e) != items_.end();
    }
    bool Empty() const { return items_.empty(); }
    size_t Size() const { return items_.size(); }
    void Clear() { items_.clear(); }
    const std::vector<Entry>& Entries() const { return items_; }
    // Hands every entry over to `out` (emptied first) and leaves the list empty. Both keep their
    // buffers, so taking the entries every frame allocates nothing.
    void MoveEntriesTo(std::vector<Entry>& out) {
        out.clear();
        items_.swap(out);
    }

    void Invoke(Args... args) {
        if (items_.empty()) return;
        if (invoking_) {
            // Re-entered from one of its own callbacks: the outer call owns the buffer.
            const std::vector<Entry> copy = items_;
            for (const Entry& e : copy) e(args...);
            return;
        }
        snapshot_.assign(items_.begin(), items_.end());
        Reentry guard{invoking_};
        for (const Entry& e : snapshot_) e(args...);
    }

  private:
    struct Reentry {
        explicit Reentry(bool& f) : flag(f) { flag = true; }
        ~Reentry() { flag = false; }
        bool& flag;
    };
    std::vector<Entry> items_;
    std::vector<Entry> snapshot_;
    bool invoking_ = false;
};

}  // namespace client
