/*
 * Reads a finger's two pictures from its node once, then switches the node's image between them.
 */
#include "client/rewards/FingerSprites.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"

namespace client {

// Call this before the first Show: the raised picture is whatever the image holds at this moment.
FingerSprites FingerSprites::Of(const engine::Node& finger) {
    FingerSprites out;
    if (const auto* image = finger.GetComponent<engine::Image>()) out.raised = image->picture;
    const engine::Node* pressed = finger.Find("pressed");
    const auto* image = pressed != nullptr ? pressed->GetComponent<engine::Image>() : nullptr;
    if (image != nullptr) {
        out.pressed = image->picture;
    } else {
        engine::Log::Warn("FingerSprites: {} has no pressed picture; it stays raised",
                          finger.Name());
        // With both pictures equal, Show(1) keeps the finger visible instead of setting an empty
        // name.
        out.pressed = out.raised;
    }
    return out;
}

void FingerSprites::Show(engine::Node& finger, int picture) const {
    auto* image = finger.GetComponent<engine::Image>();
    const std::string& wanted = picture == 1 ? pressed : raised;
    // FingerClickAnimation calls this every frame, so the picture is written only when it changes.
    if (image != nullptr && image->picture != wanted) image->picture = wanted;
}

}  // namespace client
