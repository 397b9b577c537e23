// Logins and the start of play: guest and Facebook logins hand out a login token; the profile
// and GAME_INIT answer the whole town.

#include <string>

#include "server/commands/CommandTable.h"
#include "server/commands/NewTown.h"
#include "server/commands/Views.h"
#include "server/http/Tokens.h"
#include "server/rules/LoginRewards.h"

namespace server {

namespace {

constexpr size_t kMaxIdLength = 200;
constexpr size_t kMaxNameLength = 64;
constexpr size_t kMaxAvatarLength = 1024;
constexpr int kSessionsKept = 5;

// At most `limit` bytes of the text, cut where a character starts: a name cut inside a
// multi-byte character would be shown to every other mayor with a broken last letter.
std::string CutText(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

net::LoginData IssueLogin(PublicContext& ctx, int32_t userId) {
    const std::string token = RandomHex(kLoginTokenBytes);
    const int64_t session =
        ctx.db.AddSession(HashToken(token), userId, ctx.now + int64_t{ctx.tokenDays} * 86400);
    ctx.db.PruneSessions(userId, ctx.now, kSessionsKept, session);
    return net::LoginData{token, userId};
}

Outcome<int32_t> CreatePlayer(PublicContext& ctx, PlayerKind kind) {
    if (!ctx.newTowns.Take(ctx.db, ctx.clientAddress, ctx.now)) {
        return Refuse(ErrorCode::TooManyNewTowns,
                      "Too many new towns were opened from your network. Please try again in a "
                      "minute.");
    }
    PlayerState p = NewTown(ctx.game, kind, ctx.now);
    const int32_t id = ctx.db.InsertPlayer(p);
    PlayerState named = p;
    named.nick_name = "Mayor " + std::to_string(id);
    ctx.db.SavePlayer(named, &p);
    return id;
}

Outcome<net::LoginData> GuestLogin(PublicContext& ctx, const net::LoginForm& form) {
    if (form.device_id.empty() || form.device_id.size() > kMaxIdLength) {
        return Refuse(ErrorCode::BadArgument, "A device id is needed to play as a guest.");
    }
    std::optional<int32_t> user = ctx.db.FindLogin(LoginKind::Device, form.device_id);
    // A town signed in with Facebook opens only with its Facebook sign-in: a device id is no
    // secret, so the guest of a device that signed in gets a guest town of its own.
    if (!user || ctx.db.HasLoginOfKind(*user, LoginKind::Facebook)) {
        Outcome<int32_t> created = CreatePlayer(ctx, PlayerKind::Guest);
        if (const auto* refusal = std::get_if<Refusal>(&created)) return *refusal;
        user = std::get<int32_t>(created);
        ctx.db.PutLogin(LoginKind::Device, form.device_id, *user, "");
    }
    return IssueLogin(ctx, *user);
}

Outcome<net::LoginData> FacebookLogin(PublicContext& ctx, const net::FBLoginForm& form) {
    if (form.facebook_id.empty() || form.facebook_id.size() > kMaxIdLength ||
        form.facebook_user_token.empty()) {
        return Refuse(ErrorCode::BadArgument, "The Facebook sign-in did not come through.");
    }
    // The account is bound to the sign-in's token when it is first seen; a later sign-in must
    // present the same one, so a Facebook id alone never opens someone's town.
    const std::string secret = HashToken(form.facebook_user_token);
    std::optional<int32_t> user = ctx.db.FindLogin(LoginKind::Facebook, form.facebook_id);
    if (user) {
        if (ctx.db.LoginSecretHash(LoginKind::Facebook, form.facebook_id) != secret) {
            return Refuse(ErrorCode::LoginRefused, "This Facebook sign-in could not be confirmed.");
        }
    } else {
        // A guest who signs in keeps their town: the login token they sent says which one.
        if (ctx.loggedIn && !ctx.db.HasLoginOfKind(*ctx.loggedIn, LoginKind::Facebook)) {
            user = *ctx.loggedIn;
        } else {
            Outcome<int32_t> created = CreatePlayer(ctx, PlayerKind::Facebook);
            if (const auto* refusal = std::get_if<Refusal>(&created)) return *refusal;
            user = std::get<int32_t>(created);
        }
        ctx.db.PutLogin(LoginKind::Facebook, form.facebook_id, *user, secret);
        if (!form.device_id.empty() && form.device_id.size() <= kMaxIdLength &&
            !ctx.db.FindLogin(LoginKind::Device, form.device_id)) {
            ctx.db.PutLogin(LoginKind::Device, form.device_id, *user, "");
        }
    }

    std::optional<PlayerState> loaded = ctx.db.LoadPlayer(*user);
    if (!loaded) return Refuse(ErrorCode::UnknownPlayer, "That town no longer exists.");
    PlayerState p = *loaded;
    p.kind = PlayerKind::Facebook;
    if (!form.nick_name.empty()) p.nick_name = CutText(form.nick_name, kMaxNameLength);
    if (form.avatar.size() <= kMaxAvatarLength) p.avatar = form.avatar;
    ctx.db.SavePlayer(p, &*loaded);
    return IssueLogin(ctx, *user);
}

Outcome<net::UserData> Profile(CommandContext& ctx, const net::SendForm&) {
    const PlayerState& p = ctx.me;
    net::UserData data;
    data.profile = ProfileView(p, ctx.game, ctx.now, ctx.db.HasUnreadMessages(p.id));
    data.login_reward = LoginRewardView(p, ctx.game, ctx.now, 0);
    data.tomorrow_login_reward = LoginRewardView(p, ctx.game, ctx.now, 1);
    data.game_map_info = TownView(p, ctx.game, ctx.now);
    data.app_config = AppConfigView(ctx.game);
    data.box_list = LevelBoxView(p, ctx.game);
    data.offline_earning.coin = RoundCoins(p.offline_coin);
    return data;
}

Outcome<net::ConfigData> GameInit(CommandContext& ctx, const net::ContinueBuildBoxForm& form) {
    if (form.map_id != kMapId) {
        return Refuse(ErrorCode::BadArgument,
                      "There is no town " + std::to_string(form.map_id) + ".");
    }
    return TownView(ctx.me, ctx.game, ctx.now);
}

}  // namespace

void AddLoginCommands(CommandTable& table) {
    table.AddPublic(net::CmdEnum::GUEST_LOGIN, &GuestLogin);
    table.AddPublic(net::CmdEnum::FB_LOGIN, &FacebookLogin);
    table.Add(net::CmdEnum::PROFILE, &Profile);
    table.Add(net::CmdEnum::GAME_INIT, &GameInit);
}

}  // namespace server
