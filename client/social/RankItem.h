#pragma once

#include <cstdint>

#include "engine/core/Node.h"
#include "protocol/records/SocialRecords.h"

namespace client {

// One entry of the ranking on its node: rank (a medal for the first three, the number up to 100,
// else "NO\nRANK"), picture, name (at most fifteen characters shown), level, highest building and
// the visit button (the player's own entry answers with a toast).
class RankItem {
  public:
    static constexpr int32_t PRE_THREE_RANK = 3;
    static constexpr int32_t RANK_IN_LEVEL = 100;
    static constexpr int kNameLength = 15;

    explicit RankItem(engine::Node& node);
    ~RankItem();
    RankItem(const RankItem&) = delete;
    RankItem& operator=(const RankItem&) = delete;

    void SetInfo(const net::RankData& info);
    void OnVisit();
    const net::RankData& Info() const { return info_; }

  private:
    engine::NodeRef node_;
    engine::NodeRef rankText;
    engine::NodeRef nameText;
    engine::NodeRef levelText;
    engine::NodeRef rankIcon;
    engine::NodeRef headIcon;
    engine::NodeRef buildLvlIcon;
    engine::NodeRef visiteBtn;
    net::RankData info_;
};

}  // namespace client
