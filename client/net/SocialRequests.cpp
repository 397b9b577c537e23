// The request layer's commands about other mayors: the interactions of a visit, the related-mayors
// list and the visit itself.
#include <nlohmann/json.hpp>
#include "client/app/core/Debug.h"
#include "client/app/util/CommonUtil.h"
#include "client/net/HttpManager.h"
#include "client/prefs/PrefsManager.h"
#include "client/social/VisitController.h"
#include "client/social/VisitType.h"
#include "protocol/records/SocialRecords.h"

namespace client {

namespace {

// The interaction kind of the form being answered; the reusable form may have been written again
// since it was sent, so the sent text decides.
int32_t SentInteractType(std::string_view sent) {
    // The last argument turns exceptions off: broken text yields a discarded value, which is not
    // an object and so ends as -1.
    const nlohmann::json form = nlohmann::json::parse(sent, nullptr, false);
    if (!form.is_object()) return -1;
    const auto it = form.find("interact_type");
    // A missing or non-integer kind also gives -1, so the caller never has to handle a conversion
    // error.
    return it != form.end() && it->is_number_integer() ? it->get<int32_t>() : -1;
}

}  // namespace

// Trouble, clearing and healing share one command, one form and one handler. Only interact_type
// tells them apart, which is why OnSocialInteract reads it back from the sent text.
void HttpManager::ReqTroubler(int32_t otherID) {
    socialEventForm_.other_id = otherID;
    socialEventForm_.interact_type = static_cast<int32_t>(SocialInteractType::TROUBLE);
    Send(net::CmdEnum::SOCIAL_INTERACT, &socialEventForm_,
         ResultHandler::Bind<&HttpManager::OnSocialInteract>(this));
}

void HttpManager::ReqClearRubbish(int32_t otherID) {
    // land_id keeps the last heal's value, as the form is shared.
    socialEventForm_.other_id = otherID;
    socialEventForm_.interact_type = static_cast<int32_t>(SocialInteractType::CLEAR);
    Send(net::CmdEnum::SOCIAL_INTERACT, &socialEventForm_,
         ResultHandler::Bind<&HttpManager::OnSocialInteract>(this));
}

void HttpManager::ReqHealBuild(int32_t otherID, int32_t landID) {
    socialEventForm_.other_id = otherID;
    socialEventForm_.interact_type = static_cast<int32_t>(SocialInteractType::HEAL);
    // Only healing writes land_id. The value stays in the shared form and goes out again with
    // later trouble or clear commands.
    socialEventForm_.land_id = landID;
    Send(net::CmdEnum::SOCIAL_INTERACT, &socialEventForm_,
         ResultHandler::Bind<&HttpManager::OnSocialInteract>(this));
}

bool HttpManager::OnSocialInteract(std::string_view text) {
    net::Trouble answer;
    if (!net::ParseText(text, answer)) return false;
    const net::TroubleData& data = answer.data;
    // Read from the sent form, not from socialEventForm_: if a heal is requested while a trouble
    // command waits for its answer, the member already says HEAL, but the answer must still raise
    // TROUBLE.
    switch (static_cast<SocialInteractType>(SentInteractType(SentForm()))) {
        case SocialInteractType::TROUBLE:
            // The pointer leads into this handler's local answer, so a listener that needs the
            // data after the handler returns has to copy it.
            DispatchEvent(EventType::TROUBLE, &data);
            return true;
        case SocialInteractType::CLEAR:
            DispatchEvent(EventType::CLEAR_RUBBISH, &data);
            return true;
        case SocialInteractType::HEAL:
            DispatchEvent(EventType::HEAL_BUILD, &data);
            return true;
    }
    // Reached when the sent text has no readable kind or one without a case. No event is raised,
    // yet the result is true, because the answer itself parsed and is not a failed transfer.
    Debug::LogWarning("HttpManager: an interaction answer for a kind that was not sent");
    return true;
}

void HttpManager::ReqGetSocialList() {
    Send(net::CmdEnum::GET_SOCIAL_LIST, nullptr,
         ResultHandler::Bind<&HttpManager::OnGetSocialList>(this));
}

bool HttpManager::OnGetSocialList(std::string_view text) {
    net::Social answer;
    if (!net::ParseText(text, answer)) return false;
    // The controller receives the list directly; nothing is kept in the request layer and no event
    // is dispatched here.
    VisitController::Instance().SetSocialPanelData(answer.data);
    return true;
}

void HttpManager::ReqVisitOtherPlayerScene(int32_t otherID) {
    // A visit has its own form, so it leaves the fields of the shared interaction form untouched.
    visitOtherPlayerSceneForm_.other_id = otherID;
    Send(net::CmdEnum::VISIT_OTHER_PLAYER_SCENE, &visitOtherPlayerSceneForm_,
         ResultHandler::Bind<&HttpManager::OnVisitOhterPlayerScene>(this));
}

bool HttpManager::OnVisitOhterPlayerScene(std::string_view text) {
    net::VisitOtherPlayerScene answer;
    if (!net::ParseText(text, answer)) return false;
    // The visited town's record is moved out of the local answer, so other_attack_info must not be
    // read after this call.
    VisitController::Instance().VisitOtherPlayerScene(std::move(answer.data.other_attack_info),
                                                      VisitType::NORMAL);
    return true;
}

}  // namespace client
