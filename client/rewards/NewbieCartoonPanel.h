#pragma once

#include <cstdint>
#include <vector>

#include "client/app/modules/AppModule.h"

namespace client {

// The picture story a new mayor sees before the town: every child of "baseUI" is one picture,
// waiting off screen to the right. One slides in at once and then one every 3 seconds, or at a
// tap on `mask` (the whole screen) or `nextBtn`; after the last, the next tap or tick hides the
// panel, and hiding it enters the town.
class NewbieCartoonPanel : public AppModule {
  public:
    static constexpr float SHOW_CARTOON_TIME = 3.0f;
    static constexpr float kSlideSeconds = 0.8f;

    std::string_view TypeName() const override { return "NewbieCartoonPanel"; }

    int32_t CartoonCount() const { return cartoonCount; }
    int32_t ShowCount() const { return showCount; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

  private:
    void ShowNext();
    void StopTimer();

    engine::NodeRef mask_;
    engine::NodeRef nextBtn_;
    std::vector<engine::NodeRef> imgList;
    std::vector<float> startX_;  // where each picture waits before it slides in
    int32_t cartoonCount = 0;
    int32_t showCount = 0;
};

}  // namespace client
