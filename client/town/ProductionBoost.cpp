/*
 * The boosts live in one function-local static, and each change recomputes the shared coin factor
 * from all of them.
 */
#include "client/town/ProductionBoost.h"

#include "client/town/BuildComponent.h"

namespace client {

namespace {

struct Boosts {
    bool coinRain = false;
    float incomeMultiple = 1.0f;
};

Boosts& State() {
    static Boosts boosts;
    return boosts;
}

}  // namespace

void ProductionBoost::SetCoinRain(bool falling) {
    State().coinRain = falling;
    Apply();
}

void ProductionBoost::SetIncomeMultiple(float multiple) {
    State().incomeMultiple = multiple > 1.0f ? multiple : 1.0f;
    Apply();
}

bool ProductionBoost::IsBoosted() {
    return State().coinRain || State().incomeMultiple > 1.0f;
}

void ProductionBoost::Reset() {
    State() = Boosts{};
    Apply();
}

void ProductionBoost::Apply() {
    const Boosts& b = State();
    // Rain with a multiple of 2 gives 0.2 / 2 = 0.1; SetIncomeMultiple keeps the divisor at 1 or
    // more.
    BuildComponent::productCoinRate = (b.coinRain ? kCoinRainFactor : 1.0f) / b.incomeMultiple;
}

}  // namespace client
