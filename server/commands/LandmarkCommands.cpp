// The landmarks: the income-doubling academy and the land-upgrade challenge.

#include "protocol/tables/LandmarkConfig.h"
#include "server/commands/CommandHelpers.h"
#include "server/commands/CommandTable.h"
#include "server/commands/Views.h"
#include "server/rules/Landmarks.h"

namespace server {

namespace {

// Both the panel and the win handler answer through this copy, so a change to the step's fields
// reaches the client the same way from either.
net::OpenUpgradeLandPanelData StepView(const UpgradeStep& step) {
    net::OpenUpgradeLandPanelData data;
    data.land_id = step.land_id;
    data.percent = step.percent;
    data.play_total = step.play_total;
    data.add_percent = step.add_percent;
    data.remain_num = step.remain_num;
    return data;
}

// OpenUpgradeChallenge works on ctx.me directly and returns either a step or a refusal; the
// refusal goes back unchanged, so StepView is reached only with a real step.
Outcome<net::OpenUpgradeLandPanelData> OpenUpgradeLandPanel(CommandContext& ctx,
                                                            const net::SendForm&) {
    Outcome<UpgradeStep> step = OpenUpgradeChallenge(ctx.me, ctx.game, ctx.now);
    if (auto* r = std::get_if<Refusal>(&step)) return *r;
    return StepView(std::get<UpgradeStep>(step));
}

Outcome<net::UpgradeLandRebornData> UpgradeLandReborn(CommandContext& ctx,
                                                      const net::UpgradeLandRebornForm& form) {
    // Checked before the challenge is touched, so a form with another reduce_type is turned away
    // with the player's state unchanged.
    if (form.reduce_type != 0) {
        return Refuse(ErrorCode::BadArgument, "Continues by video need no payment.");
    }
    // Success carries no value here; the energy in the answer is read from ctx.me afterwards, so
    // it reflects whatever the continue did.
    Outcome<std::monostate> paid = ContinueUpgradeChallenge(ctx.me, ctx.game, ctx.now);
    if (auto* r = std::get_if<Refusal>(&paid)) return *r;
    return net::UpgradeLandRebornData{EnergyView(ctx.me, ctx.game, ctx.now)};
}

Outcome<net::OpenUpgradeLandPanelData> UpgradeLandSuccess(CommandContext& ctx,
                                                          const net::SendForm&) {
    // The step returned is the one that follows the win, so the client can go on from this answer
    // without opening the panel again.
    Outcome<UpgradeStep> next = WinUpgradeChallenge(ctx.me, ctx.game, ctx.now);
    if (auto* r = std::get_if<Refusal>(&next)) return *r;
    return StepView(std::get<UpgradeStep>(next));
}

Outcome<net::LandmarkInfo> OpenLandmarkPanel(CommandContext& ctx,
                                             const net::OpenLandmarkPanelForm& form) {
    // Ownership is tested before the view is built, so the client's land_mark_id reaches
    // LandmarkView only when ctx.me has that landmark.
    if (!ctx.me.HasLandmark(form.land_mark_id)) {
        return Refuse(ErrorCode::NotAvailable, "Your town does not have that landmark yet.");
    }
    return LandmarkView(ctx.me, ctx.game, form.land_mark_id, ctx.now);
}

Outcome<net::DoubleBuildIncomeData> DoubleBuildIncome(CommandContext& ctx,
                                                      const net::DoubleBuildIncomeForm& form) {
    if (auto bad = CheckMap(form.map_id)) return *bad;
    // The returned DoublingState is used just to detect a refusal. Energy and landmark are both
    // viewed from ctx.me after the activation, so the views must stay below this call.
    Outcome<DoublingState> started = ActivateDoubling(ctx.me, ctx.game, ctx.now, form.start_type);
    if (auto* r = std::get_if<Refusal>(&started)) return *r;
    net::DoubleBuildIncomeData data;
    data.energy = EnergyView(ctx.me, ctx.game, ctx.now);
    data.land_mark_info =
        LandmarkView(ctx.me, ctx.game, config::LandmarkConfig::kDoubleIncome, ctx.now);
    return data;
}

}  // namespace

void AddLandmarkCommands(CommandTable& table) {
    // Add deduces the form and answer types from each handler's signature. Registering a second
    // handler under the same CmdEnum would silently replace the first.
    table.Add(net::CmdEnum::OPEN_UPGRADE_LAND_PANEL, &OpenUpgradeLandPanel);
    table.Add(net::CmdEnum::UPGRADE_LAND_REBORN, &UpgradeLandReborn);
    table.Add(net::CmdEnum::UPGRADE_LAND_SUCCESS, &UpgradeLandSuccess);
    table.Add(net::CmdEnum::OPEN_LANDMARK_PANEL, &OpenLandmarkPanel);
    table.Add(net::CmdEnum::DOUBLE_BUILD_INCODE, &DoubleBuildIncome);
}

}  // namespace server
