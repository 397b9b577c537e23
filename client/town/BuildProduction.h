#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace client {

class BaseEvent;

// The coin production show of one building on the board: every `add_amount_cd` ms (times
// `BuildComponent::productCoinRate`, set by ProductionBoost) the picture bounces, up to three
// coins fly out (buildings within four levels of the highest) and the amount the building earns
// in one normal period floats up with its land's bonus. Nothing is ever added to a balance: the
// server's total comes with the coin ping. Runs only for a building on a land in NORMAL status;
// a firing while the building is dragged is skipped.
class BuildProduction : public engine::Behaviour {
  public:
    static constexpr int32_t kCoinsPerFiring = 3;
    static constexpr int32_t kCoinLevelsBelowTop = 4;
    static constexpr float kStepSeconds = 0.2f;

    std::string_view TypeName() const override { return "BuildProduction"; }

    // (Re)starts the timer when the building may produce, else stops it.
    void StartProductCoin();
    void StopProductCoin();

    bool IsRunning() const { return period > 0; }
    // Seconds between firings; 0 while stopped.
    float Period() const { return period; }
    // Routines played and firings skipped (the building was dragged) since the start.
    int32_t Played() const { return played; }
    int32_t Skipped() const { return skipped; }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;
    void OnDestroy() override;

  private:
    void Fire();
    // The second step: coins, the floating text and the stretch.
    void Produce();
    void OnChangeProductCoin(const BaseEvent& e);

    float period = 0;
    int32_t played = 0;
    int32_t skipped = 0;
    // The routine: -1 idle, else seconds since it started.
    float routineTime = -1;
    bool produced = false;
    std::string amountText;
    int32_t textBuildID = 0;
    int32_t textPercent = -1;
    bool listening_ = false;
};

}  // namespace client
