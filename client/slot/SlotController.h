#pragma once

#include <cstdint>

#include "client/app/core/Delegate.h"
#include "client/app/core/SingletonInstance.h"
#include "protocol/records/SlotRecords.h"

namespace client {

// The slot machine's controller. For now it owns the energy countdown: the seconds until the
// next energy refill (`Energy.cd` of the player's profile) tick down once a second on the play
// clock and are announced with UPDATE_POWER_CD (GlobalDispatcher, int32); at 0 the energy is
// asked for again (SLOT_CONFIG, without the busy indicator), whose answer restarts the countdown.
class SlotController : public SingletonInstance<SlotController> {
  public:
    // Restarts the countdown from the profile's current energy. A negative cd starts nothing; a
    // countdown already running then keeps running on the new value.
    void Init();
    // The SLOT_CONFIG answer has replaced the energy: the countdown restarts.
    void RepConfig(const net::SlotConfigData& data);
    // Whether the one-second countdown is running.
    bool IsCountingDown() const;
    // Stops the countdown (a fresh run; tests).
    void Reset();

    // The play clock at the last tick.
    float lastPlayTime = 0;

  private:
    friend class SingletonInstance<SlotController>;
    SlotController() = default;

    void Tick();

    // The countdown's timer key.
    const Callback tick_ = Callback::Bind<&SlotController::Tick>(this);
};

}  // namespace client
