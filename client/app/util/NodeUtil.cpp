/*
 * Reports the screen size in UI units and places nodes or template copies under a parent. Both
 * size queries answer 0 without a current App, so positions computed from them collapse towards
 * the centre.
 */
#include "client/app/util/NodeUtil.h"

#include "engine/app/App.h"

namespace client {

float NodeUtil::ScreenWidth() {
    return engine::App::Current() != nullptr ? engine::kUiWidth : 0.0f;
}

float NodeUtil::ScreenHeight() {
    engine::App* app = engine::App::Current();
    if (app == nullptr) return 0.0f;
    return app->UiSize().y;
}

void NodeUtil::AddChild(engine::Node& parent, engine::Node& child) {
    child.SetParent(&parent);
    // Reset after the move, so the child's placement under its former parent does not carry over.
    child.SetPosition({0, 0});
    child.SetScale(1.0f);
}

engine::Node* NodeUtil::AddChildCopy(engine::Node& parent, const engine::Node& templateNode) {
    engine::Node* copy = parent.AddChild(templateNode.Clone());
    copy->SetPosition({0, 0});
    copy->SetScale(1.0f);
    return copy;
}

engine::Node* NodeUtil::CloneNode(const engine::Node& templateNode, engine::Node& parent) {
    engine::Node* copy = parent.AddChild(templateNode.Clone());
    copy->SetActive(true);
    copy->SetRotation(0);
    copy->SetScale(1.0f);
    return copy;
}

}  // namespace client
