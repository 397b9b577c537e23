#pragma once

#include <map>
#include <memory>
#include <string_view>

#include "client/app/modules/CommonAppModule.h"
#include "client/social/RankItem.h"
#include "engine/core/Node.h"

namespace client {

// The ranking: the leading mayors in a list and the player's own entry pinned below it. Opened
// with RANK_LIST first (fetched at most once a minute); shown with a bool, true when the rank
// had risen, which is congratulated. Opening clears the ranking button's red point.
class RankPanel : public CommonAppModule {
  public:
    std::string_view TypeName() const override { return "RankPanel"; }
    const RankItem* ItemOn(const engine::Node* node) const;
    const RankItem* MyRankItem() const { return myRank_.get(); }

  protected:
    void OnAwake() override;
    void AddEventListener() override;
    void OnShow() override;
    void OnHide() override;

  private:
    engine::NodeRef closeBtn;
    engine::NodeRef viewport;
    std::unique_ptr<RankItem> myRank_;
    std::map<const engine::Node*, std::unique_ptr<RankItem>> rows_;
};

}  // namespace client
