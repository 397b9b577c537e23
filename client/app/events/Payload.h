#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace client {

// The object carried by an event or handed to a panel: any value, or nothing. Values up to 32
// bytes that move without throwing (numbers, enums, pointers, small records, short strings) are
// kept inline, so an event with such a payload allocates nothing; larger ones live on the heap.
// Read it back with `As<T>()`, which answers nullptr when the payload holds another type — the way
// a listener ignores a payload it does not expect. Records that belong to someone else travel as
// pointers (`Payload(&data)`, read with `As<const Data*>()`), valid for the dispatch only.
class Payload {
  public:
    Payload() = default;
    Payload(std::nullptr_t) {}
    // Text literals are stored as strings, so a kept payload never points at a temporary.
    Payload(const char* text) : Payload(std::string(text != nullptr ? text : "")) {}

    template <typename T, typename D = std::decay_t<T>,
              typename = std::enable_if_t<
                  !std::is_same_v<D, Payload> && !std::is_same_v<D, std::nullptr_t> &&
                  !std::is_same_v<D, const char*> && !std::is_same_v<D, char*>>>
    Payload(T&& value) {
        Emplace<D>(std::forward<T>(value));
    }

    Payload(const Payload& o) {
        if (o.ops_ != nullptr) o.ops_->copy(*this, o);
    }
    Payload(Payload&& o) noexcept {
        if (o.ops_ != nullptr) o.ops_->move(*this, o);
    }
    Payload& operator=(const Payload& o) {
        if (this != &o) {
            Payload tmp(o);
            Reset();
            if (tmp.ops_ != nullptr) tmp.ops_->move(*this, tmp);
        }
        return *this;
    }
    Payload& operator=(Payload&& o) noexcept {
        if (this != &o) {
            Reset();
            if (o.ops_ != nullptr) o.ops_->move(*this, o);
        }
        return *this;
    }
    ~Payload() { Reset(); }

    bool HasValue() const { return ops_ != nullptr; }
    void Reset() {
        if (ops_ != nullptr) ops_->destroy(*this);
        ops_ = nullptr;
    }

    template <typename T>
    bool Is() const {
        return ops_ == &kOps<std::decay_t<T>>;
    }
    template <typename T>
    const T* As() const {
        using D = std::decay_t<T>;
        if (ops_ != &kOps<D>) return nullptr;
        return static_cast<const D*>(ops_->get(*this));
    }
    // A `std::string` or `std::string_view` payload as text; empty for anything else.
    std::string_view AsText() const {
        if (auto* s = As<std::string>()) return *s;
        if (auto* v = As<std::string_view>()) return *v;
        return {};
    }
    // The payload's text form: text as it is, numbers and booleans written out, "" otherwise.
    std::string ToText() const { return ops_ != nullptr ? ops_->text(ops_->get(*this)) : ""; }

  private:
    static constexpr size_t kInline = 32;

    struct Ops {
        const void* (*get)(const Payload&);
        void (*copy)(Payload& dst, const Payload& src);
        void (*move)(Payload& dst, Payload& src);
        void (*destroy)(Payload&);
        std::string (*text)(const void*);
    };

    template <typename T>
    static constexpr bool kFitsInline =
        sizeof(T) <= kInline &&
        alignof(T) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<T>;

    template <typename T>
    static std::string TextOf(const void* p) {
        const T& v = *static_cast<const T*>(p);
        if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
            return std::string(v);
        } else if constexpr (std::is_same_v<T, bool>) {
            return v ? "true" : "false";
        } else if constexpr (std::is_arithmetic_v<T>) {
            return std::to_string(v);
        } else {
            return {};
        }
    }

    template <typename T>
    static constexpr Ops MakeOps() {
        if constexpr (kFitsInline<T>) {
            return Ops{[](const Payload& p) -> const void* {
                           return std::launder(reinterpret_cast<const T*>(p.buf_));
                       },
                       [](Payload& d, const Payload& s) {
                           ::new (d.buf_) T(*std::launder(reinterpret_cast<const T*>(s.buf_)));
                           d.ops_ = s.ops_;
                       },
                       [](Payload& d, Payload& s) {
                           T* src = std::launder(reinterpret_cast<T*>(s.buf_));
                           ::new (d.buf_) T(std::move(*src));
                           d.ops_ = s.ops_;
                           src->~T();
                           s.ops_ = nullptr;
                       },
                       [](Payload& p) { std::launder(reinterpret_cast<T*>(p.buf_))->~T(); },
                       &TextOf<T>};
        } else {
            return Ops{[](const Payload& p) -> const void* { return p.heap_; },
                       [](Payload& d, const Payload& s) {
                           d.heap_ = std::make_unique<T>(*static_cast<const T*>(s.heap_)).release();
                           d.ops_ = s.ops_;
                       },
                       [](Payload& d, Payload& s) {
                           d.heap_ = s.heap_;
                           d.ops_ = s.ops_;
                           s.heap_ = nullptr;
                           s.ops_ = nullptr;
                       },
                       [](Payload& p) {
                           std::unique_ptr<T> owned(static_cast<T*>(p.heap_));
                           p.heap_ = nullptr;
                       },
                       &TextOf<T>};
        }
    }

    template <typename T>
    static constexpr Ops kOps = MakeOps<T>();

    template <typename T, typename Arg>
    void Emplace(Arg&& value) {
        if constexpr (kFitsInline<T>) {
            ::new (buf_) T(std::forward<Arg>(value));
        } else {
            heap_ = std::make_unique<T>(std::forward<Arg>(value)).release();
        }
        ops_ = &kOps<T>;
    }

    union {
        alignas(std::max_align_t) unsigned char buf_[kInline];
        void* heap_;
    };
    const Ops* ops_ = nullptr;
};

}  // namespace client
