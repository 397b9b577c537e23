#include "client/slot/SlotController.h"

#include <cmath>

#include "client/app/Main.h"
#include "client/app/core/Timers.h"
#include "client/app/events/GamesManager.h"
#include "client/net/HttpManager.h"

namespace client {

namespace {

float PlayClock() {
    const Main* main = Main::Instance();
    return main != nullptr ? main->PlayTime() : 0.0f;
}

net::Energy* ProfileEnergy() {
    net::UserData* user = HttpManager::Instance().UserData();
    return user != nullptr ? &user->profile.energy : nullptr;
}

}  // namespace

void SlotController::Init() {
    const net::Energy* energy = ProfileEnergy();
    if (energy == nullptr || energy->cd < 0) return;
    lastPlayTime = PlayClock();
    SetInterval::Clear(tick_);
    SetInterval::Start(tick_, 1.0f, true);
}

void SlotController::RepConfig(const net::SlotConfigData& data) {
    (void)data;  // the handler has stored the energy in the profile already
    Init();
}

bool SlotController::IsCountingDown() const {
    return SetInterval::Has(tick_);
}

void SlotController::Reset() {
    SetInterval::Clear(tick_);
    lastPlayTime = 0;
}

void SlotController::Tick() {
    net::Energy* energy = ProfileEnergy();
    if (energy == nullptr) {
        Reset();
        return;
    }
    const float now = PlayClock();
    energy->cd -= static_cast<int32_t>(std::lround(now - lastPlayTime));
    lastPlayTime = now;
    GlobalDispatcher::Instance().DispatchEvent(EventType::UPDATE_POWER_CD, energy->cd);
    if (energy->cd > 0) return;
    SetInterval::Clear(tick_);
    HttpManager::Instance().ReqSlotConfig(false);
}

}  // namespace client
