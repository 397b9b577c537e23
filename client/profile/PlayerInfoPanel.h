#pragma once

#include <string_view>
#include <vector>

#include "client/app/modules/AppModule.h"
#include "engine/core/Node.h"

namespace client {

// The player's own menu, opened from the avatar: the mayor's name and the game's version, the
// Facebook sign-in (while the mayor has no portrait), the sound switch, the handbook, sharing,
// the support contact, the terms, the privacy policy and the gender choice. It slides in from
// the left and slides out before it hides; tapping beside it closes it. Tapping the version three
// times turns the diagnostic log on and shows the user id.
class PlayerInfoPanel : public AppModule {
  public:
    static constexpr float PLAYER_INFO_PANELX1 = -500;  // closed, off to the left
    static constexpr float PLAYER_INFO_PANELX2 = -150;  // open
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr int kVersionTapsForLog = 3;

    std::string_view TypeName() const override { return "PlayerInfoPanel"; }
    int VersionClickCount() const { return versionClickCount; }

  protected:
    void OnAwake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

  private:
    void Refresh();
    void OnClickNode(std::string_view name);
    void Close();
    void ShowSoundMark();
    void OnVersionClick();
    void OnLogin(const BaseEvent& e);
    void StopListening();

    std::vector<engine::NodeRef> buttons_;  // every node the click handler answers
    engine::NodeRef nameText_;
    engine::NodeRef versionText_;
    engine::NodeRef fbLoginBtn_;
    engine::NodeRef soundCheckmark_;
    int versionClickCount = 0;
    bool closing_ = false;
};

}  // namespace client
