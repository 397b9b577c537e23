#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace client {

// A bounded pool of spare objects, handed out oldest first. The pool does not own them: pooled
// nodes stay in the scene, inactive, and the caller destroys what the pool refuses.
template <typename T>
class ObjectPool {
  public:
    explicit ObjectPool(int32_t max) : max_(std::max<int32_t>(max, 0)) {
        lst_.reserve(static_cast<size_t>(max_));
    }

    // The oldest spare object, or nullptr when there is none.
    T* GetObject() {
        if (lst_.empty()) return nullptr;
        T* obj = lst_.front();
        lst_.erase(lst_.begin());
        return obj;
    }

    // 1 when `obj` was taken in; 0 when it is null or the pool is full (the caller then destroys
    // it); -1 when it is in the pool already. The repeat is told first: a full pool answering 0
    // for one of its own objects would have the caller destroy it and the pool hand it out later.
    int FreeObject(T* obj) {
        if (obj == nullptr) return 0;
        if (std::find(lst_.begin(), lst_.end(), obj) != lst_.end()) return -1;
        if (static_cast<int32_t>(lst_.size()) >= max_) return 0;
        lst_.push_back(obj);
        return 1;
    }

    // Forgets `obj` if it is pooled (an object destroyed behind the pool's back).
    void Forget(T* obj) { std::erase(lst_, obj); }

    int32_t Max() const { return max_; }
    size_t Count() const { return lst_.size(); }

  private:
    std::vector<T*> lst_;
    int32_t max_;
};

}  // namespace client
