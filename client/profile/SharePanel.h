#pragma once

#include <vector>

#include "client/app/modules/AppModule.h"
#include "engine/core/Node.h"

namespace client {

// The share sheet of the player's menu: it slides up from below, and each of its buttons shares
// the game's store link on one channel (Facebook, Messenger, WhatsApp, Twitter) through the host,
// then slides the sheet away. Cancel only slides it away.
class SharePanel : public AppModule {
  public:
    static constexpr float SHARE_PANELY = -350;  // closed, below the screen
    static constexpr float kSlideSeconds = 0.3f;

    std::string_view TypeName() const override { return "SharePanel"; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;

  private:
    void OnButton(std::string_view name);
    void SlideAway();

    std::vector<engine::NodeRef> buttons_;
    engine::NodeRef mask_;
    bool closing_ = false;
};

}  // namespace client
