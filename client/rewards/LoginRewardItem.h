#pragma once

#include "engine/core/Node.h"
#include "protocol/records/PlayerRecords.h"

namespace client {

// One tile of the login reward panel (today's or tomorrow's): the reward's picture, its amount
// and its description. A reward of a type the game does not know is shown as coins (logged).
class LoginRewardItem {
  public:
    // LoginRewardType.
    static constexpr int32_t kCoin = 1;
    static constexpr int32_t kPower = 2;
    static constexpr int32_t kBuild = 3;
    static constexpr int32_t kLandmark = 4;

    // Finds the tile's widgets under `tile`.
    void Bind(engine::Node* tile);
    void SetInfo(const net::LoginReward& data);

    // The type a reward is shown as: its own, or coins for an unknown one.
    [[nodiscard]] static int32_t ShownType(int32_t type);

  private:
    engine::NodeRef coinText_;
    engine::NodeRef powerText_;
    engine::NodeRef tipText_;
    engine::NodeRef coinIcon_;
    engine::NodeRef powerIcon_;
    engine::NodeRef buildIcon_;
};

}  // namespace client
