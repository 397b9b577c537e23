#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/Platform.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"

namespace engine::test {

// A headless frame loop on a 720 × 1280 pixel screen (one pixel per UI unit), with helpers to
// build small scenes and drive the pointer.
class SceneFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60;

    SceneFixture()
        : app_(std::make_unique<App>(std::make_unique<HeadlessPlatform>(IntSize{720, 1280}, 320),
                                     nullptr)) {}

    App& app() { return *app_; }
    Node& root() { return app_->Root(); }

    // A node with a tappable plain Image.
    Node* Box(Node& parent, std::string name, Vec2 position, Vec2 size = {100, 100}) {
        Node* n = parent.CreateChild(std::move(name));
        n->SetPosition(position);
        n->SetSize(size);
        n->AddComponent<Image>()->drawWhenEmpty = true;
        return n;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) app_->Step(kFrame);
    }
    // Press and release at one point, one frame each.
    void Tap(Vec2 p) {
        app_->InjectPointerDown(p);
        Frames(1);
        app_->InjectPointerUp(p);
        Frames(1);
    }
    // Press at `from`, move in `steps` frames to `to`, release there.
    void Drag(Vec2 from, Vec2 to, int steps = 10) {
        app_->InjectPointerDown(from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            app_->InjectPointerMove(from + (to - from) * (static_cast<float>(i) / steps));
            Frames(1);
        }
        app_->InjectPointerUp(to);
        Frames(1);
    }

    std::unique_ptr<App> app_;
};

}  // namespace engine::test
