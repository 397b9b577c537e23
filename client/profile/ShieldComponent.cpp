/*
 * Turns one count into a row of full and empty pictures. Awake collects the pictures, and both
 * sources of the count, the player's own record and the number given for a visited player, end in
 * Render. The own widget listens for profile events between OnEnable and OnDisable and redraws
 * when one concerns shields.
 */
#include "client/profile/ShieldComponent.h"

#include "client/app/events/BaseEvent.h"
#include "client/app/util/CommonUtil.h"
#include "client/net/HttpManager.h"
#include "client/profile/ResType.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "protocol/records/PlayerRecords.h"

namespace client {

void ShieldComponent::Awake() {
    engine::Node* node = GetNode();
    for (size_t i = 0; i < node->ChildCount(); ++i)
        if (auto* image = node->Child(i)->GetComponent<engine::Image>())
            shieldImgLst.push_back(image);
}

void ShieldComponent::OnEnable() {
    // A visited widget enabled before its count arrives draws visitedCount_ at 0, all empty.
    if (!isSelf) {
        Render(visitedCount_);
        return;
    }
    RenderOwn();
    HttpManager::Instance().AddEventListener(
        EventType::USER_PROFILE, EventListener::Bind<&ShieldComponent::OnUserProfile>(this));
    listening_ = true;
}

void ShieldComponent::OnDisable() {
    StopListening();
}

void ShieldComponent::OnDestroy() {
    StopListening();
}

void ShieldComponent::StopListening() {
    // OnDisable, OnDestroy and ShowVisitedShield may follow one another; the flag lets the first
    // one remove the listener and the rest do nothing.
    if (!listening_) return;
    HttpManager::Instance().RemoveEventListener(
        EventType::USER_PROFILE, EventListener::Bind<&ShieldComponent::OnUserProfile>(this));
    listening_ = false;
}

void ShieldComponent::ShowVisitedShield(int32_t count) {
    isSelf = false;
    visitedCount_ = count;
    StopListening();
    Render(count);
}

void ShieldComponent::RenderOwn() {
    const net::UserData* user = HttpManager::Instance().UserData();
    Render(user != nullptr ? user->profile.shield : 0);
}

void ShieldComponent::Render(int32_t count) {
    for (size_t i = 0; i < shieldImgLst.size(); ++i) {
        // With five pictures, count 2 fills indices 0 and 1. The signed cast keeps a negative
        // count below index 0, so nothing is filled.
        const bool full = static_cast<int64_t>(i) < count;
        if (auto path = CommonUtil::LoadImage(full ? kFullPicture : kEmptyPicture))
            shieldImgLst[i]->picture = *path;
    }
}

void ShieldComponent::OnUserProfile(const BaseEvent& e) {
    const auto* res = e.EventObj().As<net::ResData>();
    if (res != nullptr && res->type == ResType::SHIELD && isSelf) RenderOwn();
}

}  // namespace client
