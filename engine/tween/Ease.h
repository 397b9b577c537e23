#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace engine {

// Named easing curves: f(0) = 0 and f(1) = 1; the Back and Elastic curves overshoot in between.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    OutBack,
    InBack,
    OutElastic,
    InElastic,
    OutBounce,
};

inline constexpr std::array<Ease, 12> kAllEases = {
    Ease::Linear,  Ease::InQuad,     Ease::OutQuad,    Ease::InOutQuad,
    Ease::InCubic, Ease::OutCubic,   Ease::InOutCubic, Ease::OutBack,
    Ease::InBack,  Ease::OutElastic, Ease::InElastic,  Ease::OutBounce};

// The eased progress for a linear progress `t` (clamped to 0..1).
float ApplyEase(Ease ease, float t);
// "Linear", "InQuad", ... as written above.
std::string_view EaseName(Ease ease);
// The ease of that name (case-sensitive, as EaseName writes it); nullopt for any other text.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
