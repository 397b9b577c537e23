#pragma once

#include <cstdint>
#include <string_view>

#include "client/app/core/SingletonInstance.h"

namespace host {
class SocialLoginSdk;
}

namespace client {

class BaseEvent;

// Drives the Facebook sign-in through the social-login SDK and hands its result to the server as
// FB_LOGIN. The sign-in stores the account's id and token (the token in protected storage, and
// never in the log), then asks for the profile: its name becomes the mayor's name and its
// picture the avatar. A result without an id or token, or refused, shows "Login Failed." and
// leaves the stored login as it was; nothing is sent.
class FBLoingManager : public SingletonInstance<FBLoingManager> {
  public:
    static constexpr std::string_view kProfileQuery = "me?fields=name,picture,email";

    // The SDK the game runs with; not owned (nullptr before destroying it). Also makes it the
    // Facebook link share of HostCallUtil.
    void SetSdk(host::SocialLoginSdk* sdk);
    host::SocialLoginSdk* Sdk() const { return sdk_; }

    // Once at start: activate the app when the SDK is up, otherwise start it.
    void InitFB();
    // Starts a sign-in; one at a time (a second tap while one runs is ignored).
    void ReqFbLogin();
    bool IsLoggingIn() const { return loggingIn_; }

  private:
    friend class SingletonInstance<FBLoingManager>;
    FBLoingManager() = default;
    ~FBLoingManager() = default;

    void InitCallback();
    static void OnHideUnity(bool shown);
    void OnLoginResult(std::string_view raw);
    void OnGraphAnswer(std::string_view raw);
    void SendFbLogin();
    void Fail(std::string_view toast);
    void OnLogin(const BaseEvent& e);
    void OnServerReturn(const BaseEvent& e);
    void StopWaitingForLogin();

    host::SocialLoginSdk* sdk_ = nullptr;
    uint64_t attempt_ = 0;  // tells a late SDK answer of an abandoned sign-in from the current one
    bool loggingIn_ = false;
    bool waitingForLogin_ = false;
    int32_t userIdBefore_ = 0;  // the stored user id when FB_LOGIN went out
};

}  // namespace client
