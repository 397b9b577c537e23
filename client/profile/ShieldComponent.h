#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Image;
}

namespace client {

class BaseEvent;

// The shields of a player: the pictures of the template (every child with an Image, in child
// order), the first `count` full ("slotItem10"), the rest empty ("shieldEmptyIcon"). The own
// widget (`isSelf`) draws the player's record and follows "SHIELD" notices while active; a
// widget showing a visited player's shields draws the count it was given.
class ShieldComponent : public engine::Behaviour {
  public:
    static constexpr const char* kFullPicture = "slotItem10";
    static constexpr const char* kEmptyPicture = "shieldEmptyIcon";

    std::string_view TypeName() const override { return "ShieldComponent"; }

    // A template setting; false where the widget shows another player's shields.
    bool isSelf = true;

    // Shows another player's `count` shields (and stops following the player's own).
    void ShowVisitedShield(int32_t count);
    // Draws `count` full shields and the rest empty.
    void Render(int32_t count);

    const std::vector<engine::Image*>& ShieldImgLst() const { return shieldImgLst; }

  private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnUserProfile(const BaseEvent& e);
    void RenderOwn();
    void StopListening();

    std::vector<engine::Image*> shieldImgLst;
    int32_t visitedCount_ = 0;
    bool listening_ = false;
};

}  // namespace client
