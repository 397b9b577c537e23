#pragma once

#include <cstdint>

#include "client/landmark/LandmarkComponent.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace net {
struct LandmarkInfo;
}

namespace client {

// The income-doubling landmark (the academy, 20001) on its plot. A tap opens AcademyPanel once
// its command has answered. While a doubling runs it counts the seconds down on `countdownGroup`
// (`cdImg` fills as the time passes, `cdText` shows what is left) and every building produces
// `multiple` times as often (ProductionBoost, so a coin rain at the same time speeds it up
// further). While no doubling runs and the player is below SHOW_LANDMARK_TIP_MAX_LEVEL, `tipGroup`
// shows for LANDMARK_TIP_DURATION seconds every LANDMARK_TIP_CD seconds.
class DoubleIncomeComponent : public LandmarkComponent {
  public:
    static constexpr int32_t kType = 20001;

    DoubleIncomeComponent() : LandmarkComponent(kType) {}
    std::string_view TypeName() const override { return "DoubleIncomeComponent"; }

    // Seconds left of the running doubling (0 or less: none) and its whole length.
    int32_t Cd() const { return cd; }
    int32_t Max() const { return max; }
    bool IsDoubling() const { return doubling_; }
    bool TipsRunning();

    // A doubling answered or still running: its countdown and the faster production.
    void OnDoubleIncome(const net::LandmarkInfo& info);

  protected:
    void OnTap() override;
    void OnSetUp(bool held) override;
    void AddListeners() override;
    void RemoveListeners() override;
    void OnDestroy() override;

  private:
    void FindDoublingWidgets();
    void CountDownStep();
    void EndDoubling();
    void ShowFill();
    void StartTips();
    void StopTips();
    void TipStep();
    void HideTip();
    void OnDoubleIncomeEvent(const BaseEvent& e);
    void OnRemoveLandmarkTip(const BaseEvent& e);

    engine::NodeRef countdownGroup;
    engine::NodeRef tipGroup;
    engine::Image* cdImg = nullptr;
    engine::Text* cdText = nullptr;
    int32_t cd = 0;
    int32_t max = 0;
    double lastPlayTime_ = 0;
    bool doubling_ = false;
    bool listening_ = false;
};

}  // namespace client
