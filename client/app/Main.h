#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "client/app/AppServices.h"
#include "client/app/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {
class ParticleBurst;
}  // namespace engine

namespace client {

// The entry object: one per run, on the scene's "Main" node. It fixes the frame settings, starts
// every service in order on the first frame, opens the login panel, and then drives the
// per-frame callback lists, the back key, focus changes and the play-time clock that countdowns
// read. Reached through `Main::Instance()` (nullptr while none exists).
class Main : public engine::Behaviour {
  public:
    Main();
    ~Main() override;
    std::string_view TypeName() const override { return "Main"; }

    static Main* Instance();

    // Builds the scene the entry object expects under `root` — "UICanvas" (the panel root),
    // "BezierCurveMoveObject", "jinbi1".."jinbi3" with their coin bursts, "coinRainEffect" — and
    // a "Main" node carrying the entry object, which it answers.
    static Main* CreateScene(engine::Node& root);

    // The services other subsystems provide; fill before the first frame.
    AppServices& Services() { return services_; }
    const AppServices& Services() const { return services_; }

    // Frame lists. A null callback is ignored; removing takes out the last equal entry. One
    // removed during the frame before its turn is not called (CallbackList).
    void RunInUpdate(Callback cb) { updateFrameList_.Add(cb); }
    void CancelRunInUpdate(Callback cb) { updateFrameList_.Remove(cb); }
    void RunInLateUpdate(Callback cb) { lateUpdateList_.Add(cb); }
    void CancelRunInLateUpdate(Callback cb) { lateUpdateList_.Remove(cb); }
    void RunInNextFrame(Callback cb) { nextFrameCall_.Add(cb); }
    void CancelInNextFrame(Callback cb) { nextFrameCall_.Remove(cb); }

    // Seconds since start, including time spent in the background; each second counts once,
    // whether frames ran while the application was away or not.
    double PlayTime() const { return playTime_; }
    bool IsDebug() const { return isDebug_; }
    engine::Node* UILayer() const { return uiLayer_.Get(); }
    // The flying-object template ("BezierCurveMoveObject"), hidden.
    engine::Node* FlyingObjectTemplate() const { return flyingObject_.Get(); }

    // Plays the coin burst of level 1, 2 or 3; any other level does nothing.
    void ShowGoldLevel(int level);
    void DisplayCoinRainEffect(bool isShow);

    // Called by the native host by method name, with one text argument.
    void OnEnterGameReport(std::string_view parms);
    void OnAdCallback(std::string_view parms);  // "adName,result"
    void OnAdLoadSuccessCallback(std::string_view adName);

    // Engine notices (wired in Awake; public so the automation driver and tests reach them the
    // same way the engine does).
    void OnBackKey();
    void OnApplicationFocus(bool hasFocus);
    void OnApplicationQuit();

    int32_t ExitClickCount() const { return exitClickCount_; }

  protected:
    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;

  private:
    void Start();
    void LateUpdate();
    void ResetExitClickCount();
    void Report(AnalyticsReport report);
    void KeepCoinRainFalling();

    CallbackList<void()> nextFrameCall_;
    CallbackList<void()> updateFrameList_;
    CallbackList<void()> lateUpdateList_;
    int32_t exitClickCount_ = 0;
    int64_t applicationPauseTime_ = 0;
    // Double: a float total stops moving by a frame's 1/60 s after about a week of play.
    double playTime_ = 0;
    double playTimeAtPause_ = 0;  // playTime_ when the focus was lost
    bool isDebug_ = false;
    bool started_ = false;
    // Nodes of the scene, held weakly: the scene may be torn down in any order.
    engine::NodeRef uiLayer_;
    engine::NodeRef flyingObject_;
    engine::NodeRef goldLevel1_;  // the nodes of the coin bursts
    engine::NodeRef goldLevel2_;
    engine::NodeRef goldLevel3_;
    engine::NodeRef coinRainEffect_;
    std::vector<engine::NodeRef> coinRainBursts_;
    AppServices services_;
};

}  // namespace client
