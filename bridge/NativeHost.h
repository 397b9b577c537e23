#pragma once

// The contract between the game and the native host it runs in. The game calls host methods by
// name with text arguments ("encryption", "getTKString", "showAd", ...) and the host calls the
// game's entry object back by method name with one text ("OnAdCallback", ...). Both sides see
// only these two interfaces, so a test can stand a recording host in for the real one.
// Plain C++ on purpose: neither side needs the other's headers.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

// The game's entry object as the host sees it: methods reached by name with one text argument.
// Called on the main thread only.
class HostCallbackTarget {
  public:
    virtual ~HostCallbackTarget() = default;
    virtual void SendMessage(std::string_view method, std::string_view text) = 0;
};

// The native host. Every call is synchronous and made on the main thread.
class NativeHost {
  public:
    using Args = std::vector<std::string>;
    using Reply = std::function<void(std::string_view)>;

    virtual ~NativeHost() = default;

    // Calls a host method by name. Answers the method's result as text ("true"/"false" for a
    // boolean, "" for a method without result), or nothing when the host has no such method or
    // could not do it (a failed encryption answers nothing, never the plaintext).
    virtual std::optional<std::string> Call(std::string_view method, const Args& args) = 0;

    // A method whose result may come later (a share sheet waits for the player). The reply is
    // called exactly once, on the main thread, possibly before this returns; an unknown method
    // or a failure replies "". By default the reply is `Call`'s result at once.
    virtual void CallWithReply(std::string_view method, const Args& args, Reply reply) {
        std::optional<std::string> result = Call(method, args);
        if (reply) reply(result ? std::string_view(*result) : std::string_view());
    }

    // Where the host's callbacks go; nullptr drops them. Not owned.
    void SetCallbackTarget(HostCallbackTarget* target) {
        target_ = target;
        OnCallbackTargetChanged();
    }
    HostCallbackTarget* CallbackTarget() const { return target_; }

  protected:
    // The game connected (or, with no target now, disconnected): a host that tells the game about
    // its own start does so from here.
    virtual void OnCallbackTargetChanged() {}

    // Calls the game back by name; nothing happens while no target is set.
    void SendToGame(std::string_view method, std::string_view text) const {
        if (target_ != nullptr) target_->SendMessage(method, text);
    }

  private:
    HostCallbackTarget* target_ = nullptr;
};

}  // namespace host
