/*
 * Shows the percent gained by a won land upgrade and leads on to the next step or out of the
 * challenge. The widgets are looked up once on awake; every show then fills the text, sets the
 * continue button from the step held in UpgradeLandPanel::info and binds both buttons, and hiding
 * unbinds them.
 */
#include "client/landmark/UpgradeLandWinPanel.h"

#include <fmt/format.h>

#include "client/app/modules/ModuleManager.h"
#include "client/landmark/UpgradeLandPanel.h"
#include "client/net/HttpManager.h"
#include "client/rewards/PanelButtons.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"

namespace client {

void UpgradeLandWinPanel::OnAwake() {
    isDialog = true;
    engine::Node* root = GetNode();
    closeBtn = engine::NodeRef(root->Find("baseUI/closeBtn"));
    continueBtn = engine::NodeRef(root->Find("baseUI/continueBtn"));
    if (engine::Node* n = root->Find("baseUI/goldLand/coinGroup/incomeRateText"))
        incomeRateText = n->GetComponent<engine::Text>();
    // A missing widget is only logged, so later code still meets a null text and tests for it.
    if (!closeBtn || !continueBtn || incomeRateText == nullptr)
        engine::Log::Error("UpgradeLandWinPanel: the template misses a widget");
}

void UpgradeLandWinPanel::OnShow() {
    const int32_t* percent = data.As<int32_t>();
    if (percent == nullptr) engine::Log::Warn("UpgradeLandWinPanel: shown without a percent");
    // A percent of 15 reads "+15%"; without data the text falls back to "+0%".
    if (incomeRateText != nullptr)
        incomeRateText->text = fmt::format("+{}%", percent != nullptr ? *percent : 0);
    const net::OpenUpgradeLandPanelData& next = UpgradeLandPanel::info;
    // Both conditions must hold: land_id 5 with remain_num 0 still leaves the button unusable.
    PanelButtons::SetUsable(continueBtn.Get(), next.land_id != -1 && next.remain_num != 0);
    PanelButtons::Bind(closeBtn.Get(), this, [] {
        ModuleManager& modules = ModuleManager::Instance();
        modules.Hide(ModuleType::UpgradeLandWinPanel);
        modules.Hide(ModuleType::UpgradeLandPanel);
    });
    PanelButtons::Bind(continueBtn.Get(), this, [this] {
        // The press is checked again here, so an unusable button neither hides the panel nor sends
        // a request.
        if (!PanelButtons::IsUsable(continueBtn.Get())) return;
        ModuleManager::Instance().Hide(ModuleType::UpgradeLandWinPanel);
        HttpManager::Instance().ReqOpenUpgradeLandPanel();
    });
}

void UpgradeLandWinPanel::OnHide() {
    PanelButtons::Unbind(closeBtn.Get(), this);
    PanelButtons::Unbind(continueBtn.Get(), this);
}

}  // namespace client
