#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

// The process-wide list of the objects of one kind that are active now (animators, trigger bodies,
// scroll lists, ...). Components add themselves when they become active and enabled and remove
// themselves when they stop; the frame loop walks the list. Removal during a walk only clears the
// slot, so a walk never skips or repeats an entry and never allocates.
template <typename T>
class ActiveList {
  public:
    static void Add(T* item) {
        auto& l = Items();
        if (std::find(l.begin(), l.end(), item) == l.end()) l.push_back(item);
    }
    static void Remove(T* item) {
        auto& l = Items();
        auto it = std::find(l.begin(), l.end(), item);
        if (it == l.end()) return;
        if (walking_ > 0) {
            *it = nullptr;
            holes_ = true;
        } else {
            l.erase(it);
        }
    }
    // Calls fn(T&) for every entry present when the walk starts and still there at its turn.
    template <typename Fn>
    static void ForEach(Fn&& fn) {
        auto& l = Items();
        const size_t n = l.size();
        ++walking_;
        for (size_t i = 0; i < n; ++i)
            if (T* item = l[i]) fn(*item);
        if (--walking_ == 0 && holes_) {
            l.erase(std::remove(l.begin(), l.end(), nullptr), l.end());
            holes_ = false;
        }
    }
    static size_t Count() {
        const auto& l = Items();
        return static_cast<size_t>(std::count_if(l.begin(), l.end(), [](T* p) { return p; }));
    }
    static T* At(size_t i) { return i < Items().size() ? Items()[i] : nullptr; }
    static size_t Slots() { return Items().size(); }

  private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
    static inline int walking_ = 0;
    static inline bool holes_ = false;
};

}  // namespace engine
