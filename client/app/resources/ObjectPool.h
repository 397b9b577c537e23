#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/Node.h"

namespace client {

// A bounded pool of spare objects, handed out oldest first. The pool does not own them: pooled
// nodes stay in the scene, inactive, and the caller destroys what the pool refuses. A pool of
// nodes holds them weakly (NodeRef): a node freed behind the pool's back is skipped, never handed
// out.
template <typename T>
class ObjectPool {
    static constexpr bool kNodes = std::is_same_v<std::remove_cv_t<T>, engine::Node>;
    using Slot = std::conditional_t<kNodes, engine::NodeRef, T*>;
    static T* Get(const Slot& slot) {
        if constexpr (kNodes)
            return slot.Get();
        else
            return slot;
    }
    static Slot Hold(T* obj) {
        if constexpr (kNodes)
            return engine::NodeRef(obj);
        else
            return obj;
    }

  public:
    explicit ObjectPool(int32_t max) : max_(std::max<int32_t>(max, 0)) {
        lst_.reserve(static_cast<size_t>(max_));
    }

    // The oldest spare object, or nullptr when there is none.
    T* GetObject() {
        DropFreed();
        if (lst_.empty()) return nullptr;
        T* obj = Get(lst_.front());
        lst_.erase(lst_.begin());
        return obj;
    }

    // 1 when `obj` was taken in; 0 when it is null or the pool is full (the caller then destroys
    // it); -1 when it is in the pool already. The repeat is told first: a full pool answering 0
    // for one of its own objects would have the caller destroy it and the pool hand it out later.
    int FreeObject(T* obj) {
        if (obj == nullptr) return 0;
        DropFreed();
        if (Contains(obj)) return -1;
        if (static_cast<int32_t>(lst_.size()) >= max_) return 0;
        lst_.push_back(Hold(obj));
        return 1;
    }

    // Forgets `obj` if it is pooled (an object destroyed behind the pool's back).
    void Forget(T* obj) {
        std::erase_if(lst_, [obj](const Slot& s) { return Get(s) == obj; });
    }

    int32_t Max() const { return max_; }
    size_t Count() const {
        return static_cast<size_t>(std::count_if(lst_.begin(), lst_.end(),
                                                 [](const Slot& s) { return Get(s) != nullptr; }));
    }

  private:
    bool Contains(T* obj) const {
        return std::any_of(lst_.begin(), lst_.end(),
                           [obj](const Slot& s) { return Get(s) == obj; });
    }
    void DropFreed() {
        if constexpr (kNodes) std::erase_if(lst_, [](const Slot& s) { return s.Get() == nullptr; });
    }

    std::vector<Slot> lst_;
    int32_t max_;
};

}  // namespace client
