/*
 * Fills one ranking row from a net::RankData record and turns taps on its visit button into visit
 * requests. The constructor looks up the widgets and binds the button, SetInfo may then run any
 * number of times, and the destructor releases the binding. SetInfo keeps a copy of the record, so
 * OnVisit acts on the mayor shown last. A widget that was not found is logged once at construction
 * and skipped afterwards.
 */
#include "client/social/RankItem.h"

#include <string>

#include <fmt/format.h>

#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/util/CommonUtil.h"
#include "client/net/HttpManager.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/PanelButtons.h"
#include "client/social/AvatarImage.h"
#include "client/social/VisitController.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace client {

namespace {
constexpr float kNumberSize = 30;
constexpr float kNoRankSize = 20;
constexpr const char* kNoRank = "NO\nRANK";
constexpr const char* kNoName = "Mayor";
}  // namespace

RankItem::RankItem(engine::Node& node) : node_(node.Ref()) {
    auto find = [&](std::string_view path) { return engine::NodeRef(node.Find(path)); };
    rankText = find("rankText");
    nameText = find("nameText");
    levelText = find("levelText");
    rankIcon = find("rankIcon");
    headIcon = find("headIcon");
    buildLvlIcon = find("buildLvlIcon");
    visiteBtn = find("visiteBtn");
    if (!rankText || !nameText || !levelText || !rankIcon || !headIcon || !buildLvlIcon ||
        !visiteBtn)
        engine::Log::Error("RankItem: the entry misses a widget");
    PanelButtons::Bind(visiteBtn.Get(), this, [this] { OnVisit(); });
}

// The bound handler holds this, so it must be released before the object goes, or a later tap
// would call into a destroyed row.
RankItem::~RankItem() {
    PanelButtons::Unbind(visiteBtn.Get(), this);
}

// Rows get reused for other mayors, so icons are switched both on and off here; otherwise a medal
// or building would linger from the previous record.
void RankItem::SetInfo(const net::RankData& info) {
    info_ = info;
    const bool medal = info.rank >= 1 && info.rank <= PRE_THREE_RANK;
    // Rank 2 gives a medal and no text, 57 gives the number, and 0 or 101 fails both tests and
    // gives kNoRank in the smaller font.
    const bool number = info.rank > PRE_THREE_RANK && info.rank <= RANK_IN_LEVEL;
    if (engine::Node* icon = rankIcon.Get()) {
        icon->SetActive(medal);
        if (medal)
            if (auto* image = icon->GetComponent<engine::Image>())
                if (auto path = CommonUtil::LoadImage(fmt::format("rankIcon{}", info.rank)))
                    image->picture = *path;
    }
    if (engine::Text* text = rankText.GetComponent<engine::Text>()) {
        text->fontSize = medal || number ? kNumberSize : kNoRankSize;
        text->text = medal ? "" : number ? std::to_string(info.rank) : kNoRank;
    }
    if (engine::Node* head = headIcon.Get()) AvatarImage::Show(*head, info.avatar, info.gender);
    if (engine::Text* text = nameText.GetComponent<engine::Text>()) {
        if (info.nick_name.empty())
            engine::Log::Warn("RankItem: mayor {} has no name; shown as \"{}\"", info.uid, kNoName);
        text->text = info.nick_name.empty()
                         ? kNoName
                         : CommonUtil::SetTextWithEllipsis(info.nick_name, kNameLength);
    }
    if (engine::Node* icon = buildLvlIcon.Get()) {
        // A build_id of 0 or less means no picture is looked up; the icon is then hidden without
        // the warning that a failed lookup gets.
        auto picture = info.build_id > 0 ? CommonUtil::LoadBuildImage(info.build_id) : std::nullopt;
        if (info.build_id > 0 && !picture)
            engine::Log::Warn("RankItem: no picture for building {}", info.build_id);
        icon->SetActive(picture.has_value());
        if (picture)
            if (auto* image = icon->GetComponent<engine::Image>()) image->picture = *picture;
    }
    if (engine::Text* text = levelText.GetComponent<engine::Text>())
        text->text = fmt::format("Lv.{}", info.level);
}

void RankItem::OnVisit() {
    // The player's own entry stops here: neither the visit event nor the request goes out.
    if (info_.uid == VisitController::OwnUserId()) {
        PopMessageUtil::Instance().ShowSimpleItem("You are already in your own town.",
                                                  PopMessageUtil::POPTYPE::normal, 1.5f);
        return;
    }
    HostCallUtil::Instance().ReportEvent(Category::Ranking, EventName::tm_ranking_visit,
                                         ReportEventType::tab, WayType::None);
    HttpManager::Instance().ReqVisitOtherPlayerScene(info_.uid);
}

}  // namespace client
