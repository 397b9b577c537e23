#pragma once

#include <map>
#include <memory>
#include <string_view>

#include "client/app/modules/CommonAppModule.h"
#include "client/social/SocialItem.h"
#include "engine/core/Node.h"

namespace client {

class BaseEvent;

// The related mayors: a list fetched anew each time it opens (GET_SOCIAL_LIST first), a row per
// mayor that opens a visit of the town, and the share button whose reward is taken once.
class SocialPanel : public CommonAppModule {
  public:
    std::string_view TypeName() const override { return "SocialPanel"; }
    const SocialItem* ItemOn(const engine::Node* node) const;
    bool ShareEnabled() const;

  protected:
    void OnAwake() override;
    void AddEventListener() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

  private:
    void RenderShareBtn();
    void OnReceiveShareReward(const BaseEvent& e);
    void StopListening();

    engine::NodeRef emptyGroup;
    engine::NodeRef viewport;
    engine::NodeRef shareBtn;
    engine::NodeRef closeBtn;
    std::map<const engine::Node*, std::unique_ptr<SocialItem>> rows_;
    bool listening_ = false;
};

}  // namespace client
