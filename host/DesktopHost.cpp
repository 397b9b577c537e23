/*
 * Answers the game's calls to its native host by comparing the method name against one branch
 * after another. Create checks the options and loads the cipher and the ids first, so a host that
 * exists has both. The branches of Call return stored values, record what happened in started_ and
 * the analytics log, or hand the work to the host ads, the share sheet or the opener. Messages in
 * the other direction go through SendToGame, which the host ads share. The start report is posted
 * on the running App's timers, so an App must be current when the game connects.
 */
#include "host/DesktopHost.h"

#include <array>
#include <filesystem>
#include <utility>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/time/TimerService.h"
#include "host/DataDirectory.h"

namespace host {

namespace {

// Timer key within the owner `this`; the destructor clears by owner, so it needs no list of keys.
constexpr uintptr_t kEnterGameTimer = 1;

// The accepted set leaves out "?", "&" and "%", which is what lets ContactLink put the address
// into the link unencoded. The domain part is stricter: "_" and "+" pass only before the "@".
bool IsAddressChar(char c, bool domain) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    if (c == '.' || c == '-') return true;
    return !domain && (c == '_' || c == '+');
}

// Works byte by byte, so a space becomes "%20" and a two-byte UTF-8 character becomes two escapes.
// The loop variable must stay unsigned: a negative char would make `c >> 4` an index outside kHex.
void AppendPercentEncoded(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xf]);
        }
    }
}

}  // namespace

// Stops at the first step that fails, and the constructor runs only after all of them have
// succeeded. The folder comes first because the ids are stored in it.
std::unique_ptr<DesktopHost> DesktopHost::Create(DesktopHostOptions options, std::string* error) {
    auto fail = [error](std::string why) -> std::unique_ptr<DesktopHost> {
        if (error != nullptr) *error = std::move(why);
        return nullptr;
    };
    std::string why;
    if (!DataDirectory::Ensure(options.dataDir, &why)) return fail(why);
    std::optional<Cipher> cipher =
        Cipher::FromSettings(options.settings.cipher, options.settings.cipherKey, &why);
    if (!cipher) return fail("request cipher settings: " + why);
    std::optional<DeviceIds> ids = DeviceIds::LoadOrCreate(options.dataDir, &why);
    if (!ids) return fail(why);
    // Ids were obtained, but a reason may still be set when their file could not be written. The
    // host then runs with ids that last for this run, so this is a warning and not a failure.
    if (!why.empty()) engine::Log::Warn("host: {}", why);
    // The constructor is private, which std::make_unique cannot reach, hence the plain `new`.
    return std::unique_ptr<DesktopHost>(
        new DesktopHost(std::move(options), std::move(*cipher), std::move(*ids)));
}

// Members are initialised in the order the class declares them. options_ must stay first, since
// the later ones read from it and not from the moved-from parameter, and shareSheet_ must stay
// ahead of signIn_, which is given it. serverHost_ is a copy, so options_.serverHost still tells
// whether --server was given.
DesktopHost::DesktopHost(DesktopHostOptions options, Cipher cipher, DeviceIds ids)
    : options_(std::move(options)),
      cipher_(std::move(cipher)),
      ids_(std::move(ids)),
      serverHost_(options_.serverHost),
      analytics_((std::filesystem::path(options_.dataDir) / "analytics.jsonl").string()),
      opener_(options_.opener),
      rewardedAds_(options_.settings.ads, options_.settings.build.rewardedAdUnitId),
      hostAds_(options_.settings.ads, [this](std::string_view method,
                                             std::string_view text) { SendToGame(method, text); }),
      signIn_(options_.dataDir, options_.signInName, shareSheet_) {}

// A pending start report captures `this`, so it has to be cancelled before the object goes. The
// App may already be gone, in which case there is nothing to clear.
DesktopHost::~DesktopHost() {
    if (engine::App* app = engine::App::Current()) app->Timers().ClearOwner(this);
}

// Also runs when the target is taken away, hence the null test. Nothing is marked as reported
// here; ReportEnterGame does that when the timer fires.
void DesktopHost::OnCallbackTargetChanged() {
    if (CallbackTarget() == nullptr || enterGameReported_) return;
    engine::App* app = engine::App::Current();
    if (app == nullptr) {
        engine::Log::Warn("host: no running app; the game's start is not reported");
        return;
    }
    // On the next frame: the game's entry object exists by then and has started its services.
    app->Timers().Once(
        {this, kEnterGameTimer}, 0, [this] { ReportEnterGame(); }, true);
}

// Checks again because the game may have disconnected between the scheduling and this frame. In
// that case the flag stays false and a later connection schedules the report anew. The flag is set
// before sending, so a target change caused by the message itself cannot schedule a second one.
void DesktopHost::ReportEnterGame() {
    if (enterGameReported_ || CallbackTarget() == nullptr) return;
    enterGameReported_ = true;
    SendToGame("OnEnterGameReport", "");
}

// Tests the option and not serverHost_, so without --server a later call replaces the address set
// by an earlier one.
void DesktopHost::SetServerHost(std::string host) {
    if (options_.serverHost.empty()) serverHost_ = std::move(host);
}

std::optional<std::string> DesktopHost::ContactLink(std::string_view userId,
                                                    std::string_view address) {
    // Needs exactly one "@" with something on both sides: "@b.org", "a@" and "a@b@c" are all
    // refused. A missing "@" gives npos, which has to be tested before `at + 1` is used, as the
    // addition would wrap to 0.
    const size_t at = address.find('@');
    if (address.size() > 254 || at == 0 || at == std::string_view::npos ||
        at + 1 >= address.size() || address.find('@', at + 1) != std::string_view::npos)
        return std::nullopt;
    for (size_t i = 0; i < address.size(); ++i)
        if (i != at && !IsAddressChar(address[i], i > at)) return std::nullopt;
    std::string link = "mailto:";
    link += address;
    link += "?subject=";
    AppendPercentEncoded(link, "Brassmoor support");
    link += "&body=";
    AppendPercentEncoded(link, "Player id: ");
    // The user id is not checked, so it must be encoded: "7&cc=x" becomes "7%26cc%3Dx" and stays
    // inside the body instead of adding a field to the link.
    AppendPercentEncoded(link, userId);
    return link;
}

// An empty string means the call was carried out and has no value to give; nullopt means it was
// refused, failed or is unknown. New branches should keep the two apart. Surplus arguments are
// ignored, since `need` sets only a minimum.
std::optional<std::string> DesktopHost::Call(std::string_view method, const Args& args) {
    auto need = [&](size_t n) {
        if (args.size() >= n) return true;
        engine::Log::Warn("host: \"{}\" needs {} arguments, got {}", method, n, args.size());
        return false;
    };
    // Evaluated before any branch has checked the count, so it must cope with no arguments. It is
    // a view into `args`, which is why the branches copy it before storing it in started_.
    const std::string_view uid = args.empty() ? std::string_view() : std::string_view(args[0]);

    if (method == "encryption") {
        if (!need(1)) return std::nullopt;
        // On failure the empty optional is returned as it is; the unencrypted text is not handed
        // back in its place.
        std::optional<std::string> body = cipher_.Encrypt(args[0]);
        if (!body) engine::Log::Error("host: the request cipher failed; the request is dropped");
        return body;
    }
    if (method == "getDeviceId") return ids_.DeviceId();
    if (method == "getTKString") return ids_.Token();
    // Empty until SetServerHost has run when --server was not given. The argument is not looked
    // at.
    if (method == "getServerHost") return serverHost_;
    if (method == "isDebug") return std::string(options_.debug ? "true" : "false");
    if (method == "getVersionName") return options_.versionName;
    if (method == "getGoogleAdId") return ids_.AdvertisingId();
    if (method == "getAppsFlyerUID") return ids_.AttributionId();

    if (method == "startByAntiSpamSdk") {
        if (!need(3)) return std::nullopt;
        started_.antiFraudStarted = true;
        // The user id is the second argument here, so `uid`, which views the first, would store
        // the wrong value.
        started_.userId = args[1];
        analytics_.Append(method, {{"cid", args[0]}, {"user_id", args[1]}, {"channel", args[2]}});
        return std::string();
    }
    if (method == "loginByAntiSpamSdk" || method == "initAppsFlyerSDK") {
        if (!need(1)) return std::nullopt;
        if (method == "loginByAntiSpamSdk")
            ++started_.antiFraudLogins;
        else
            started_.attributionStarted = true;
        started_.userId = std::string(uid);
        analytics_.Append(method, {{"user_id", uid}});
        return std::string();
    }
    if (method == "initAdSDK") {
        if (!need(2)) return std::nullopt;
        started_.adSdkStarted = true;
        started_.userId = std::string(uid);
        // The configuration goes to the host ads only; the analytics line records just the user
        // id.
        hostAds_.Configure(args[1]);
        analytics_.Append(method, {{"user_id", uid}});
        return std::string();
    }
    if (method == "reportEvent") {
        if (!need(3)) return std::nullopt;
        analytics_.Append(method, {{"category", args[0]}, {"event", args[1]}, {"params", args[2]}});
        return std::string();
    }
    if (method == "sendAppsFlyer") {
        if (!need(1)) return std::nullopt;
        analytics_.Append(method, {{"event", args[0]}});
        return std::string();
    }

    if (method == "showAd" || method == "hideAd" || method == "preloadAd") {
        if (!need(2)) return std::nullopt;
        const bool ok = method == "showAd"   ? hostAds_.Show(args[0], args[1])
                        : method == "hideAd" ? hostAds_.Hide(args[0])
                                             : hostAds_.Preload(args[0], args[1]);
        // Success means the request was accepted, not that an ad was seen: the outcome of a show
        // arrives later through "OnAdCallback". A refused placement name gives nullopt.
        return ok ? std::optional<std::string>("") : std::nullopt;
    }
    if (method == "hideBanner") {
        if (!need(1)) return std::nullopt;
        return hostAds_.Hide(args[0]) ? std::optional<std::string>("") : std::nullopt;
    }
    if (method == "share") {
        // The answer comes when the player has chosen: only CallWithReply delivers it.
        CallWithReply(method, args, nullptr);
        return std::string();
    }
    if (method == "contactUs") {
        if (!need(2)) return std::nullopt;
        const std::optional<std::string> link = ContactLink(args[0], args[1]);
        if (!link) {
            engine::Log::Warn("host: the support address is not a plain e-mail address");
            return std::nullopt;
        }
        // Without an opener the call still counts as answered; the address is logged so that the
        // player can write to it by hand.
        if (!opener_.Open(*link))
            engine::Log::Warn("host: no desktop opener; write to {}", args[1]);
        return std::string();
    }
    engine::Log::Warn("host: no method \"{}\"", method);
    return std::nullopt;
}

// Only "share" has an answer that waits for the player; other methods go to the base class.
// `reply` may be null, as it is when Call forwards a share, so it is tested before use.
void DesktopHost::CallWithReply(std::string_view method, const Args& args, Reply reply) {
    if (method != "share") return NativeHost::CallWithReply(method, args, std::move(reply));
    if (args.size() < 4) {
        engine::Log::Warn("host: \"share\" needs 4 arguments, got {}", args.size());
        // Answers even on refusal, so a caller waiting for the reply is not left hanging; the
        // empty text differs from the sheet's "true" and "false".
        if (reply) reply("");
        return;
    }
    shareSheet_.Open(args[0], args[1], args[2], args[3], std::move(reply));
}

}  // namespace host
