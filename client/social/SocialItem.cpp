/*
 * Fills one row of the related-mayors list and asks for a visit when the row is tapped. The
 * constructor finds the widgets and binds the tap, SetInfo can be repeated as the row is reused,
 * and OnClick reads the record stored last.
 */
#include "client/social/SocialItem.h"

#include <string>

#include <fmt/format.h>

#include "client/app/util/CommonUtil.h"
#include "client/net/HttpManager.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/PanelButtons.h"
#include "client/social/AvatarImage.h"
#include "client/social/VisitController.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace client {

namespace {
void SetText(const engine::NodeRef& ref, std::string value) {
    engine::Node* n = ref.Get();
    if (auto* text = n != nullptr ? n->GetComponent<engine::Text>() : nullptr)
        text->text = std::move(value);
}
}  // namespace

SocialItem::SocialItem(engine::Node& node) : node_(node.Ref()) {
    auto find = [&](std::string_view path) { return engine::NodeRef(node.Find(path)); };
    headIcon = find("headIcon");
    nickText = find("nickText");
    levelText = find("levelText");
    emojiGroup = find("emojiGroup");
    canHelpTip = find("canHelpTip");
    if (!headIcon || !nickText || !levelText || !emojiGroup || !canHelpTip)
        engine::Log::Error("SocialItem: the row misses a widget");
    // The row node itself is the button, so a tap is not tied to a particular child widget.
    PanelButtons::Bind(&node, this, [this] { OnClick(); });
}

SocialItem::~SocialItem() {
    PanelButtons::Unbind(node_.Get(), this);
}

void SocialItem::SetInfo(const net::SocialItemData& info) {
    info_ = info;
    if (engine::Node* head = headIcon.Get()) AvatarImage::Show(*head, info.avatar, info.gender);
    SetText(nickText, CommonUtil::SetTextWithEllipsis(info.nick_name, kNameLength));
    // The record carries no level to show; it is worked out from the highest building's id.
    SetText(levelText, fmt::format("Lv.{}", VisitController::LevelOfBuild(info.max_build_id)));
    if (engine::Node* group = emojiGroup.Get())
        VisitController::RenderEmojiGroupByFriendship(*group, info.friendship);
    // With an own id of 7, a rubbish_producer of 0 (none) or 7 (the player) hides the tip and 12
    // shows it. Setting it both ways clears the mark when the row is reused.
    if (engine::Node* tip = canHelpTip.Get())
        tip->SetActive(info.rubbish_producer > 0 &&
                       info.rubbish_producer != VisitController::OwnUserId());
}

void SocialItem::OnClick() {
    HostCallUtil::Instance().ReportEvent(Category::Related_mayors,
                                         EventName::tm_related_mayors_vist, ReportEventType::tab,
                                         WayType::None);
    HttpManager::Instance().ReqVisitOtherPlayerScene(info_.other_id);
}

}  // namespace client
