/*
 * Ties one list row's widgets to one message at a time. The constructor looks up the widgets and
 * hooks the buttons and links once; SetInfo may then be called repeatedly to show another message,
 * and the handlers act on the copy it stored in info_. The destructor removes the hooks.
 */
#include "client/social/MessageItem.h"

#include "client/app/util/CommonUtil.h"
#include "client/net/HttpManager.h"
#include "client/rewards/PanelButtons.h"
#include "client/social/MessageMarkup.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace client {

namespace {
constexpr float kSlotIconScale = 0.2f;
}  // namespace

// The callbacks capture this, so the object must stay at one address while bound, which is why
// copying is deleted. A missing widget is logged and the later steps that need it skip it.
MessageItem::MessageItem(engine::Node& node) : node_(node.Ref()) {
    auto find = [&](std::string_view path) { return engine::NodeRef(node.Find(path)); };
    timeText = find("timeText");
    msgText = find("msgText");
    checkBtn = find("checkBtn");
    deleteBtn = find("deleteBtn");
    msgIcon = find("msgIcon");
    headIcon = find("headIcon/icon");
    newMsgIcon = find("newMsgIcon");
    if (!timeText || !msgText || !checkBtn || !deleteBtn || !msgIcon || !headIcon || !newMsgIcon)
        engine::Log::Error("MessageItem: the row misses a widget");
    PanelButtons::Bind(checkBtn.Get(), this, [this] { OnCheck(); });
    PanelButtons::Bind(deleteBtn.Get(), this, [this] { OnDelete(); });
    if (engine::Node* n = msgText.Get())
        if (auto* text = n->GetComponent<engine::Text>())
            text->onLinkClicked = [this](const std::string& id) { OnLink(id); };
}

// Without this, a click on a node that outlives the row object would call into freed memory.
MessageItem::~MessageItem() {
    PanelButtons::Unbind(checkBtn.Get(), this);
    PanelButtons::Unbind(deleteBtn.Get(), this);
    if (engine::Node* n = msgText.Get())
        if (auto* text = n->GetComponent<engine::Text>()) text->onLinkClicked = nullptr;
}

std::string_view MessageItem::IconName(int32_t type) {
    return CommonUtil::GetMessageIconName(type);
}

float MessageItem::IconScale(int32_t type) {
    // Types 1 to 3 are drawn at a fifth of their size; the other types keep scale 1.
    return type >= 1 && type <= 3 ? kSlotIconScale : 1.0f;
}

void MessageItem::SetInfo(const net::MessageModel& info) {
    // Stored by value so that OnCheck and OnDelete use the message now on the row, not the one
    // shown when the buttons were bound.
    info_ = info;
    if (engine::Node* n = checkBtn.Get()) n->SetActive(info.interact_user_id != 0);
    if (engine::Node* n = msgText.Get())
        if (auto* text = n->GetComponent<engine::Text>()) {
            const bool rich = MessageMarkup::IsWellFormed(info.content);
            if (!rich)
                engine::Log::Warn(
                    "MessageItem: message {} has markup that does not parse; shown "
                    "as plain text",
                    info.message_id);
            // Assigned in both cases, because a reused row may still hold the setting of its
            // previous message.
            text->richText = rich;
            text->text = info.content;
        }
    if (engine::Node* n = timeText.Get())
        if (auto* text = n->GetComponent<engine::Text>())
            text->text = CommonUtil::GetTime(info.time_stamps);
    if (engine::Node* n = msgIcon.Get()) {
        if (auto* image = n->GetComponent<engine::Image>())
            if (auto path = CommonUtil::LoadImage(IconName(info.message_type_id))) {
                image->picture = *path;
                // Icons can differ in size, so the node takes on the new picture's size before the
                // scale for the type is applied.
                image->SetNativeSize();
            }
        n->SetScale(IconScale(info.message_type_id));
    }
    if (engine::Node* n = headIcon.Get())
        if (auto* image = n->GetComponent<engine::Image>())
            if (auto path = CommonUtil::LoadImage(HttpManager::Instance().IsMale()
                                                      ? "defaultMalePlayerIcon"
                                                      : "defaultFemalePlayerIcon"))
                image->picture = *path;
    if (engine::Node* n = newMsgIcon.Get()) n->SetActive(info.read == 0);
}

void MessageItem::OnCheck() {
    // An id of 0 means no player to visit; SetInfo hides the button then, and this check covers
    // direct calls.
    if (info_.interact_user_id != 0)
        HttpManager::Instance().ReqVisitOtherPlayerScene(info_.interact_user_id);
}

void MessageItem::OnDelete() {
    HttpManager::Instance().ReqDeleteMessage(info_.message_id);
}

void MessageItem::OnLink(const std::string& address) {
    if (!CommonUtil::OpenURL(address))
        engine::Log::Warn("MessageItem: a link that cannot be opened");
}

}  // namespace client
