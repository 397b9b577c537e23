#pragma once

namespace client {

// The boosts that speed up every building's coin production, and the one factor they make
// (`BuildComponent::productCoinRate`, the factor on every production period): a coin rain
// divides periods by five, the income landmark's doubling by its multiple. Both may run at once;
// their factors multiply, and the end of one leaves the other in force. Whoever changes a boost
// dispatches CHANGE_PRODUCT_COIN afterwards so the buildings restart their timers.
class ProductionBoost {
  public:
    static constexpr float kCoinRainFactor = 0.2f;

    static void SetCoinRain(bool falling);
    // The doubling's speed factor; 1 (or anything below 1, which is not a speed-up) ends it.
    static void SetIncomeMultiple(float multiple);
    // Some boost is running.
    [[nodiscard]] static bool IsBoosted();
    // No boost (a fresh run).
    static void Reset();

  private:
    static void Apply();
};

}  // namespace client
