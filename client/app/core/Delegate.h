#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/core/Hooks.h"

namespace client {

// A callback that can be compared: two delegates are equal when they call the same method on the
// same object (or the same free function). Listener lists and timers are keyed by that identity,
// so a callback created afresh for removal finds the one that was registered. Holds no state of
// its own and never allocates.
template <typename Sig>
class Delegate;

template <typename R, typename... Args>
class Delegate<R(Args...)> {
  public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    // A method of `target`: Delegate<void()>::Bind<&Main::Tick>(this).
    template <auto Method, typename T>
    static Delegate Bind(T* target) {
        if (target == nullptr) return {};
        return Delegate(const_cast<void*>(static_cast<const void*>(target)),
                        &CallMethod<Method, T>);
    }
    // A free (or static) function.
    template <auto Fn>
    static Delegate Bind() {
        return Delegate(nullptr, &CallFunction<Fn>);
    }
    // A callable object that outlives the delegate (a named lambda, a functor member). Its address
    // is its identity.
    template <typename F>
    static Delegate Of(F& callable) {
        return Delegate(static_cast<void*>(&callable), &CallObject<F>);
    }
    template <typename F>
    static Delegate Of(F&&) = delete;  // a temporary would be gone before the call

    explicit operator bool() const { return invoke_ != nullptr; }
    R operator()(Args... args) const { return invoke_(target_, std::forward<Args>(args)...); }

    bool operator==(const Delegate& o) const {
        return target_ == o.target_ && invoke_ == o.invoke_;
    }
    const void* Target() const { return target_; }
    // The identity as a key of the engine's callback lists: equal delegates, equal keys.
    engine::CallbackKey Key() const { return {target_, reinterpret_cast<uintptr_t>(invoke_)}; }

  private:
    using Invoker = R (*)(void*, Args...);
    Delegate(void* target, Invoker invoke) : target_(target), invoke_(invoke) {}

    template <auto Method, typename T>
    static R CallMethod(void* target, Args... args) {
        return (static_cast<T*>(target)->*Method)(std::forward<Args>(args)...);
    }
    template <auto Fn>
    static R CallFunction(void*, Args... args) {
        return Fn(std::forward<Args>(args)...);
    }
    template <typename F>
    static R CallObject(void* target, Args... args) {
        return (*static_cast<F*>(target))(std::forward<Args>(args)...);
    }

    void* target_ = nullptr;
    Invoker invoke_ = nullptr;
};

// A parameterless callback, as held by the frame lists and the timers.
using Callback = Delegate<void()>;

}  // namespace client
