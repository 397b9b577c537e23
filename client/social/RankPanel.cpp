/*
 * Shows the ranking that HttpManager holds, as a scroll list plus one separate row for the player.
 * OnAwake wires the template and names the command, AddEventListener sends the request, and OnShow
 * reads the result, sizes the list and fills the own row. The list's fill callback creates
 * RankItem objects on demand and keeps them in rows_.
 */
#include "client/social/RankPanel.h"

#include <fmt/format.h>

#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/net/HttpManager.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/PanelButtons.h"
#include "engine/core/Log.h"
#include "engine/ui/ScrollList.h"

namespace client {

void RankPanel::OnAwake() {
    CommonAppModule::OnAwake();
    isDialog = true;
    cmdEnum = net::CmdEnum::RANK_LIST;
    engine::Node* base = BaseUI();
    if (base == nullptr) {
        engine::Log::Error("RankPanel: the template has no baseUI");
        return;
    }
    closeBtn = engine::NodeRef(base->Find("closeBtn"));
    viewport = engine::NodeRef(base->Find("scrollView/Viewport"));
    if (engine::Node* mine = base->Find("myRankItem")) myRank_ = std::make_unique<RankItem>(*mine);
    if (!closeBtn || viewport.GetComponent<engine::ScrollList>() == nullptr || !myRank_)
        engine::Log::Error("RankPanel: the template misses a widget");
    // The callback fetches the ranking again on each call instead of capturing it, and checks the
    // index, so a list that is gone or has become shorter leaves the node untouched.
    if (engine::ScrollList* list = viewport.GetComponent<engine::ScrollList>())
        list->SetFill([this](int index, engine::Node& node) {
            const net::RankList* ranking = HttpManager::Instance().RankList();
            if (!ranking || index < 0 || static_cast<size_t>(index) >= ranking->rank_list.size())
                return;
            // One RankItem per node, not per rank: when the node comes back with another index,
            // the same object gets new data and its button is not bound a second time.
            std::unique_ptr<RankItem>& row = rows_[&node];
            if (!row) row = std::make_unique<RankItem>(node);
            row->SetInfo(ranking->rank_list[static_cast<size_t>(index)]);
        });
}

void RankPanel::AddEventListener() {
    CommonAppModule::AddEventListener();
    HttpManager::Instance().ReqRankList();
}

void RankPanel::OnShow() {
    CommonAppModule::OnShow();
    PanelButtons::Bind(closeBtn.Get(), this,
                       [] { ModuleManager::Instance().Hide(ModuleType::RankPanel); });
    // With no ranking the list is set to 0 rows, the own entry is left as it was and no
    // congratulation appears.
    const net::RankList* ranking = HttpManager::Instance().RankList();
    if (engine::ScrollList* list = viewport.GetComponent<engine::ScrollList>())
        list->SetCount(ranking ? static_cast<int>(ranking->rank_list.size()) : 0);
    if (myRank_ && ranking) myRank_->SetInfo(ranking->my_rank);
    HostCallUtil::Instance().ReportEvent(Category::Leaderboardpage, EventName::tm_pv,
                                         ReportEventType::pv, WayType::None);
    const bool* risen = data.As<bool>();
    if (risen != nullptr && *risen && ranking)
        PopMessageUtil::Instance().ShowSimpleItem(
            fmt::format("Congratulations\xEF\xBC\x81Your rank has got higher as {}!",
                        ranking->my_rank.rank),
            PopMessageUtil::POPTYPE::normal, 1.5f);
    GlobalDispatcher::Instance().DispatchEvent(EventType::RANK_LEVEL_UP, false);
}

// Only the close button is released; rows_ stays, so the rows and their visit bindings last until
// the panel is destroyed.
void RankPanel::OnHide() {
    PanelButtons::Unbind(closeBtn.Get(), this);
}

// Returns null for a node the list has not filled yet; the panel keeps ownership of the result.
const RankItem* RankPanel::ItemOn(const engine::Node* node) const {
    const auto it = rows_.find(node);
    return it != rows_.end() ? it->second.get() : nullptr;
}

}  // namespace client
