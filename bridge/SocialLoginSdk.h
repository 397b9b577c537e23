#pragma once

// The social-login and sharing SDK as the game uses it: start it, sign the player in with read
// permissions, ask for the signed-in profile and share a link. Answers arrive later, on the main
// thread, possibly before the call returns; each callback is called exactly once. Plain C++ so
// that the game's sign-in manager sees nothing else of the SDK.
//
// Texts are the provider's raw JSON:
//   sign-in result   {"user_id": "...", "access_token": "..."} on success,
//                    {"error": "..."} on a failure the provider explains,
//                    "" when there is no result at all (refused or cancelled)
//   profile answer   {"name": "...", "email": "...", "picture": {"data": {"url": "..."}}}
//                    (members the account lacks are left out; "" on failure)

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class SocialLoginSdk {
  public:
    using TextReply = std::function<void(std::string_view raw)>;
    // `shown`: true when the game is on screen again, false while the SDK's screens cover it.
    using HideHandler = std::function<void(bool shown)>;

    virtual ~SocialLoginSdk() = default;

    virtual bool IsInitialized() const = 0;
    // Starts the SDK; `initialized` runs once when it is ready (or has failed: check
    // IsInitialized). `hide` hears the SDK's screens covering and uncovering the game.
    virtual void Initialize(std::function<void()> initialized, HideHandler hide) = 0;
    // Tells the provider the app came up.
    virtual void ActivateApp() = 0;

    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          TextReply result) = 0;
    virtual bool IsLoggedIn() const = 0;
    // A profile query of the signed-in account, such as "me?fields=name,picture,email".
    virtual void GraphRequest(std::string_view path, std::string_view method, TextReply answer) = 0;

    // The link-share dialog. `done(shared)`: false when cancelled or failed.
    virtual void ShareLink(std::string_view link, std::string_view title,
                           std::string_view description, std::string_view picture,
                           std::function<void(bool shared)> done) = 0;
};

}  // namespace host
