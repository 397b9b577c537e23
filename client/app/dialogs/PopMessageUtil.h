#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "client/app/core/SingletonInstance.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace client {

// Text toasts: a short text floats up from the centre of the screen and vanishes. The same text
// is never shown twice at once; a text too wide for the screen wraps at 650 units.
class PopMessageUtil : public SingletonInstance<PopMessageUtil> {
  public:
    enum class POPTYPE { normal = 0, warning = 1 };

    static constexpr float maxFrameWidth = 650;
    static constexpr float kRise = 100;  // units the toast floats up
    static constexpr engine::Color kNormalColor{255, 255, 255, 255};
    static constexpr engine::Color kWarningColor{212, 0, 92, 255};

    // Takes the panel root (Main's UI layer) as the toasts' parent; called at start.
    void Setup();
    // Floats `text` for `time` seconds, unless the same text is floating already.
    void ShowSimpleItem(std::string text, POPTYPE type, float time);
    // The toast now floating with that text, or nullptr.
    engine::Node* FloatingToast(std::string_view text) const;

  private:
    struct Floating {
        std::string text;
        engine::NodeRef toast;
    };
    void Finish(engine::Node* toast);

    engine::NodeRef parent_;
    std::vector<Floating> floatTextLst_;
};

}  // namespace client
