#pragma once

#include "engine/core/Component.h"

namespace engine {
class Text;
}
namespace net {
struct ResData;
struct UserData;
}  // namespace net

namespace client {

class BaseEvent;

// The base of the HUD counters (coins, energy): a number in the child node "numText", drawn from
// the player's records when the widget becomes active and again on every resource notice
// (USER_PROFILE with a ResData on the request layer's dispatcher) while it is active. Notices
// with any other payload are ignored. `needAddlistener` is a template setting: whether a gain
// plays its effect.
class ResComponent : public engine::Behaviour {
  public:
    bool needAddlistener = false;

    engine::Text* NumText() const { return numText; }

  protected:
    // Writes the current value into numText; the records may be absent (before the profile).
    virtual void Render(const net::UserData* user) = 0;
    // A resource notice while active.
    virtual void OnResChange(const net::ResData& res) = 0;

    // Render with the request layer's records.
    void Redraw();

    engine::Text* numText = nullptr;

  private:
    void Awake() final;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;
    void OnUserProfile(const BaseEvent& e);
    void StopListening();
};

}  // namespace client
