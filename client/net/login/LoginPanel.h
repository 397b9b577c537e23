#pragma once

#include <cstdint>
#include <functional>

#include "client/app/modules/AppModule.h"
#include "engine/core/Node.h"

namespace client {

// The first screen: the logo with a Facebook and a guest login button on a new device, or the
// loading bar while a stored login loads the profile. Once the profile is in it decides whether
// the start-up advertisement is due and then enters the game (or, for a player who never played,
// starts the picture story). A stored login the server refuses brings the buttons back.
class LoginPanel : public AppModule {
  public:
    static constexpr float kEnterDelay = 0.5f;  // seconds between the profile and the game
    static constexpr float kBarSeconds = 1.0f;  // the loading bar fills in this time

    // Entering the game after the login panel has hidden: the town controller's Init plugs in
    // here. Without one, entering the game ends with the panel hidden.
    static void SetEnterGame(std::function<void()> enterGame);
    // Enters the town through that hook (the picture story does, when it ends).
    static void EnterTown();

    bool IsShowLogin() const { return isShowLogin; }
    float Process() const { return process; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnUpdate() override;
    void OnDestroy() override;

  private:
    void ShowState();
    void StopListening();
    void OnGuestLoginClick();
    void OnFbLoginClick();
    void OnLogin(const BaseEvent& e);
    void OnUserProfile(const BaseEvent& e);
    void OnServerReturn(const BaseEvent& e);
    void OnAdLoadSuccess(const BaseEvent& e);
    void OnAdDisplayFail(const BaseEvent& e);
    void ShowSplashOrEnter();
    void EnterGame();
    void RenderProcess();

    engine::NodeRef login_;
    engine::NodeRef fbLoginBtn_;
    engine::NodeRef guestLoginBtn_;
    engine::NodeRef loading_;
    engine::NodeRef processImg_;   // carries the bar's Image
    engine::NodeRef processText_;  // carries the percentage's Text

    bool isShowLogin = true;
    float process = 0;
    float deltaTime = 0;
    bool profileReceived_ = false;
};

}  // namespace client
