#pragma once

// The game's dice: slot outcomes, box contents, raid targets and bot visits. One generator per
// request, seeded by the server (from the system's entropy, or from a fixed seed in tests), so the
// handlers keep no state between requests.

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>

namespace server {

class Random {
  public:
    explicit Random(uint64_t seed) : engine_(seed) {}

    // A whole number in [low, high]; low when high < low.
    int32_t Between(int32_t low, int32_t high) {
        if (high <= low) return low;
        return std::uniform_int_distribution<int32_t>(low, high)(engine_);
    }

    // True with the given probability (0..1).
    bool Chance(double probability) {
        if (probability <= 0) return false;
        if (probability >= 1) return true;
        return std::bernoulli_distribution(probability)(engine_);
    }

    // An index drawn in proportion to the weights; weights below 0 count as 0. Returns the size
    // of the span when every weight is 0.
    size_t Weighted(std::span<const int32_t> weights) {
        int64_t total = 0;
        for (const int32_t w : weights) total += w > 0 ? w : 0;
        if (total <= 0) return weights.size();
        int64_t roll = std::uniform_int_distribution<int64_t>(0, total - 1)(engine_);
        for (size_t i = 0; i < weights.size(); ++i) {
            const int64_t w = weights[i] > 0 ? weights[i] : 0;
            if (roll < w) return i;
            roll -= w;
        }
        return weights.size();
    }

    // An index in [0, count); 0 when count is 0.
    size_t Index(size_t count) {
        if (count <= 1) return 0;
        return std::uniform_int_distribution<size_t>(0, count - 1)(engine_);
    }

  private:
    std::mt19937_64 engine_;
};

}  // namespace server
