#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "client/app/core/SingletonInstance.h"
#include "client/social/VisitType.h"
#include "protocol/records/SocialRecords.h"

namespace engine {
class Node;
}

namespace client {

// Holds the town being visited and the related-mayors list. A visit starts here: the town is
// checked and made safe to draw (see `Sanitize`), stored, and the visit screen opens behind the
// cloud transition; the way home goes through the same transition.
class VisitController : public SingletonInstance<VisitController> {
  public:
    static constexpr size_t kCellCount = 20;

    // Starts a visit of `info`. A town that cannot be drawn at all (no cells) is not opened: the
    // player stays (or is brought back) home with a toast.
    void VisitOtherPlayerScene(net::AttackData info, VisitType visitType);
    // Closes the visit screen and shows the own town, behind the clouds.
    void GoHome();
    // The answer of GET_SOCIAL_LIST.
    void SetSocialPanelData(const net::SocialData& data);

    // Makes a visited town safe to draw, logging each repair: a cell list longer than the board
    // is cut, a shorter one is filled with locked cells, a building the tables do not know leaves
    // its cell empty. Returns false when nothing of the town can be shown (no cells at all).
    [[nodiscard]] static bool Sanitize(net::AttackData& info);

    const net::AttackData& GetPlayerInfo() const { return playerInfo; }
    const std::vector<net::BuildInfo>& GetBuildInfo() const {
        return playerInfo.map_info.build_info;
    }
    // The level of the visited mayor's highest building; 0 without one.
    int32_t GetMaxBuildLevel() const;
    static int32_t LevelOfBuild(int32_t buildID);
    bool HaveLandmark(int32_t id) const;
    int32_t GetLandAddPercentByLandID(int32_t landID) const;
    int32_t GetShieldCount() const { return playerInfo.user_info.shield; }
    int32_t GetTargetLandID() const { return playerInfo.user_info.land_id; }
    VisitType Type() const { return type; }

    // Paints the faces of `group` for a friendship value: each child i is "emojiNormal" while
    // |friendship| is below entry i of FRIENDSHIP_LVL, else "emojiLaugh" (positive) or
    // "emojiAngry".
    static void RenderEmojiGroupByFriendship(engine::Node& group, int32_t friendship);

    // The player's own user id (the stored login's).
    static int32_t OwnUserId();

    std::vector<net::SocialItemData> list;
    bool isShare = false;

    // Forgets the visit and the list (a fresh run; tests).
    void Reset();

  private:
    friend class SingletonInstance<VisitController>;
    VisitController() = default;

    net::AttackData playerInfo;
    VisitType type = VisitType::NORMAL;
};

}  // namespace client
