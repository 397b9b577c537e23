// The mayor's account: gender, the daily login reward, tasks and the count of watched videos.

#include "server/Clock.h"
#include "server/commands/CommandTable.h"
#include "server/commands/Views.h"
#include "server/rules/Counters.h"
#include "server/rules/LoginRewards.h"
#include "server/rules/Tasks.h"

namespace server {

namespace {

// Far more videos than any task asks for; the count is only a task's progress.
constexpr int64_t kVideosCountedDaily = 100;

Outcome<net::GenderData> SelectGender(CommandContext& ctx, const net::SelectGenderForm& form) {
    // Any other value is answered with 0 and changes nothing; it is not a refusal, so the request
    // itself still succeeds.
    if (form.gender != 1 && form.gender != 2) return net::GenderData{0};
    ctx.me.gender = form.gender;
    return net::GenderData{1};
}

// Looks at the coming reward before receiving it, because whether it may be doubled has to be
// settled before it is paid. That test relies on the order of the type constants: a type numbered
// above kPower is paid single even when the client asks for double.
Outcome<net::LoginRewardData> LoginReward(CommandContext& ctx, const net::LoginRewardForm& form) {
    const DayReward today = LoginRewardAhead(ctx.me, ctx.game, 0);
    // Only coins and energy can be doubled by video.
    const bool isDouble = form.is_double == 1 && today.type <= login_reward::kPower;
    const LoginPay pay = ReceiveLoginReward(ctx.me, ctx.game, ctx.now, isDouble, ctx.rng);

    net::LoginRewardData data;
    data.success = pay.success;
    // Reward fields are filled only after a successful payment. Energy is sent as the full view
    // after paying, while coins are sent as the amount gained. The box depends on its own optional
    // index, not on the reward type.
    if (pay.success == 1) {
        const DayReward& r = pay.reward;
        if (r.type == login_reward::kCoin) data.coins = r.amount;
        if (r.type == login_reward::kPower) data.power = EnergyView(ctx.me, ctx.game, ctx.now);
        if (pay.box_index) data.build_box.push_back(BoxView(ctx.me, *pay.box_index));
        if (r.type == login_reward::kLandmark) {
            data.land_mark_info = LandmarkView(ctx.me, ctx.game, r.landmark, ctx.now);
        }
    }
    // Sent in either case, so a failed claim still carries the current offer.
    data.pre_build_info = OfferView(ctx.me, ctx.game);
    return data;
}

Outcome<net::TaskData> TaskList(CommandContext& ctx, const net::SendForm&) {
    net::TaskData data;
    for (const TaskView& t : DailyTasks(ctx.me, ctx.game, ctx.now)) {
        data.mission_day_data.push_back(TaskRecord(t));
    }
    for (const TaskView& t : MainTasks(ctx.me, ctx.game)) {
        data.mission_main_data.push_back(TaskRecord(t));
    }
    return data;
}

Outcome<net::TaskRewardData> TaskReward(CommandContext& ctx, const net::TaskRewardForm& form) {
    Outcome<TaskPay> paid =
        ClaimTask(ctx.me, ctx.game, ctx.now, form.mission_id, form.mission_type);
    // Passing the refusal on makes the pipeline roll back whatever the claim had changed.
    if (auto* r = std::get_if<Refusal>(&paid)) return *r;
    const TaskPay& pay = std::get<TaskPay>(paid);
    net::TaskRewardData data;
    data.reward_coin = pay.coins;
    if (pay.energy > 0) data.energy = EnergyView(ctx.me, ctx.game, ctx.now);
    // The main tasks are listed again after the claim, so the answer shows them as the payment
    // left them. Daily tasks are not part of this answer.
    for (const TaskView& t : MainTasks(ctx.me, ctx.game)) {
        data.mission_main_data.push_back(TaskRecord(t));
    }
    return data;
}

// Counts one video for the current day until the daily cap: 99 becomes 100, and 100 stays. Calls
// beyond the cap still succeed, so the client sees no difference.
Outcome<std::monostate> TaskAdTime(CommandContext& ctx, const net::SendForm&) {
    const int64_t day = DayOf(ctx.now);
    if (counters::GetDaily(ctx.me, counters::kDayVideos, day) < kVideosCountedDaily) {
        counters::AddDaily(ctx.me, counters::kDayVideos, day, 1);
    }
    return std::monostate{};
}

}  // namespace

// The handlers are local to their namespace, so this registration is what makes them reachable; a
// new one needs its line here.
void AddAccountCommands(CommandTable& table) {
    table.Add(net::CmdEnum::SELECT_GENDER, &SelectGender);
    table.Add(net::CmdEnum::LOGIN_REWARD, &LoginReward);
    table.Add(net::CmdEnum::TASK_LIST, &TaskList);
    table.Add(net::CmdEnum::TASK_REWARD, &TaskReward);
    table.Add(net::CmdEnum::TASK_AD_TIME, &TaskAdTime);
}

}  // namespace server
