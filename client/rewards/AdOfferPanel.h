#pragma once

#include "client/app/modules/AppModule.h"
#include "client/platform/AdTypes.h"
#include "client/platform/ReportEventTypes.h"

namespace client {

// A dialog that offers one rewarded video: "baseUI/watchBtn" requests the video of `adName`,
// "baseUI/closeBtn" closes. The dialog closes when that video has been watched to the end; the
// main screen hears the same success and sends the reward's command. An ad that is not shown or
// not finished leaves the dialog open with its buttons active.
class AdOfferPanel : public AppModule {
  public:
    AdName OfferedAd() const { return adName_; }

  protected:
    AdOfferPanel(AdName adName, EventName showEvent, EventName clickEvent)
        : adName_(adName), showEvent_(showEvent), clickEvent_(clickEvent) {}

    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

  private:
    void OnWatch();
    void OnAdDisplaySuccess(const BaseEvent& e);
    void StopListening();

    AdName adName_;
    EventName showEvent_;
    EventName clickEvent_;
    engine::NodeRef watchBtn_;
    engine::NodeRef closeBtn_;
};

// The first offer of automatic merging in a run: the video "AutoMergeBuild".
class AutoMergePanel : public AdOfferPanel {
  public:
    AutoMergePanel()
        : AdOfferPanel(AdName::AutoMergeBuild, EventName::tm_automerge_window_show,
                       EventName::tm_automerge_window_click) {}
    std::string_view TypeName() const override { return "AutoMergePanel"; }
};

// The first offer of the level box in a run: the video "MainRewardBox" (the ad manager refuses
// it with a toast unless the box can be opened).
class LevelBoxPanel : public AdOfferPanel {
  public:
    LevelBoxPanel()
        : AdOfferPanel(AdName::MainRewardBox, EventName::tm_boxgift_window_show,
                       EventName::tm_boxgift_window_click) {}
    std::string_view TypeName() const override { return "LevelBoxPanel"; }
};

}  // namespace client
