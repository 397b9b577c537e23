/*
 * Shows energy as current over maximum and reacts only to POWER announcements. A gain pops and
 * plays a sound first; a loss, such as addNum -5, goes straight to the redraw.
 */
#include "client/profile/EnergyComponent.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "client/app/dialogs/PopIconUtil.h"
#include "client/app/sound/SoundManager.h"
#include "client/app/sound/SoundName.h"
#include "client/profile/ResType.h"
#include "engine/ui/Text.h"
#include "protocol/records/PlayerRecords.h"

namespace client {

std::string EnergyComponent::GainText(double addNum) {
    // Infinity and NaN are ruled out before the cast. Below 1e15 a whole double is exact and fits
    // int64_t, so 5.0 prints as "+5", while 2.5 takes the other branch and prints as "+2.5".
    if (std::isfinite(addNum) && addNum == std::floor(addNum) && std::fabs(addNum) < 1e15)
        return fmt::format("+{}", static_cast<int64_t>(addNum));
    return fmt::format("+{}", addNum);
}

void EnergyComponent::Render(const net::UserData* user) {
    if (numText == nullptr) return;
    if (user == nullptr) {
        numText->text = "0/0";
        return;
    }
    const net::Energy& energy = user->profile.energy;
    // An answer without energy (-1) shows an empty store rather than a negative count.
    numText->text = fmt::format("{}/{}", std::max(energy.energy, 0), energy.max_energy);
}

void EnergyComponent::OnResChange(const net::ResData& res) {
    if (res.type != ResType::POWER) return;
    if (res.addNum > 0) {
        PopIconUtil::Instance().ShowPopIconItem(GainText(res.addNum), IconType::POWER, kPopSeconds);
        SoundManager::Instance().PlaySound(SoundName::GET_POWER);
    }
    Redraw();
}

}  // namespace client
