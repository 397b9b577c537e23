/*
 * Loads and saves the preferences through two stores, one for ordinary values and one for the
 * tokens. OpenStores picks the files, then Setup compares the server address, erases both stores
 * on a change and copies the stored values into fields. Ordinary setters change the field first
 * and then go through WriteInt, WriteText, WriteLong or WriteSecret, which create memory-only
 * stores if none are open and save at once. The handbook differs: it is held as a list, stored as
 * one joined text and set without a save of its own.
 */
#include "client/prefs/PrefsManager.h"

#include <nlohmann/json.hpp>

#include <filesystem>

#include "client/app/util/CommonUtil.h"
#include "client/app/util/SplitUtil.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/PrefStore.h"

namespace client {

// Defined here because the header only forward-declares the two store classes, and unique_ptr
// needs the complete type to destroy them.
PrefsManager::PrefsManager() = default;
PrefsManager::~PrefsManager() = default;

// Call this before Setup. A later call replaces the stores without reloading the fields, so memory
// would still hold values from the earlier stores.
void PrefsManager::OpenStores(const std::string& dataDir) {
    std::error_code ec;
    // The error_code overload reports a failure through `ec` instead of throwing.
    std::filesystem::create_directories(dataDir, ec);
    const std::filesystem::path dir(dataDir);
    prefs_ = std::make_unique<engine::PrefStore>((dir / "prefs.db").string());
    credentials_ = std::make_unique<engine::CredentialStore>((dir / "credentials.db").string());
}

// Fills only the pointers that are still null, so stores opened by OpenStores are kept. The write
// helpers call it too, which lets a setter run before Setup.
void PrefsManager::EnsureStores() {
    if (prefs_ == nullptr) {
        engine::Log::Warn("preferences: no data directory, values are kept for this run only");
        prefs_ = std::make_unique<engine::PrefStore>();
    }
    if (credentials_ == nullptr) credentials_ = std::make_unique<engine::CredentialStore>();
}

const std::string& PrefsManager::ServerHost() const {
    if (!serverHost_) {
        // The empty value is set before loading, so missing or unusable settings yield an empty
        // host and are not read again on the next call. A host given through SetServerHost skips
        // the settings altogether.
        serverHost_.emplace();
        if (auto text = engine::Resources::Instance().LoadText("settings.default")) {
            // With exceptions off, malformed JSON gives a discarded value, which fails the
            // is_object test below.
            const nlohmann::json settings = nlohmann::json::parse(*text, nullptr, false);
            if (settings.is_object() && settings.contains("server_host") &&
                settings["server_host"].is_string())
                *serverHost_ = settings["server_host"].get<std::string>();
        }
    }
    return *serverHost_;
}

std::string PrefsManager::ReadText(std::string_view key, std::string_view fallback) const {
    return prefs_->GetString(key, fallback);
}

// 64-bit values are stored as decimal text, the form WriteLong produces. An absent key becomes "0"
// and parses without a warning; text that does not parse is logged by key and also gives 0.
int64_t PrefsManager::ReadLong(std::string_view key) const {
    const std::string text = prefs_->GetString(key, "0");
    int64_t v = 0;
    if (!CommonUtil::ParseInt(text, v)) {
        engine::Log::Warn("preferences: {} is not a whole number; using 0", key);
        return 0;
    }
    return v;
}

void PrefsManager::Setup() {
    // Must come first, since everything below uses both store pointers without a null check.
    EnsureStores();
    const std::string& host = ServerHost();
    // HasKey tells a first run from a change of server. Both take the clean start, but only a
    // change logs the warning.
    if (prefs_->GetString(HOST, "") != host || !prefs_->HasKey(HOST)) {
        // Another server knows nothing of this device's login or counters: start clean.
        if (prefs_->HasKey(HOST)) engine::Log::Warn("preferences: new server address, erasing");
        // The new host is recorded last: DeleteAll would otherwise remove it, and a run that stops
        // before that point finds no matching host at the next start and erases again.
        prefs_->DeleteAll();
        credentials_->DeleteAll();
        credentials_->Save();
        prefs_->SetString(HOST, host);
        prefs_->Save();
    }
    // Runs after the host check, so entries that belong to another server are already gone.
    LoadHandbook();

    userId_ = prefs_->GetInt(USER_ID, 0);
    token_ = credentials_->GetString(TOKEN);
    fbId_ = ReadText(FB_ID);
    fbName_ = ReadText(FB_NAME);
    fbEmail_ = ReadText(FB_EMAIL);
    fbPicture_ = ReadText(FB_PICTURE);
    fbUserToken_ = credentials_->GetString(FB_USER_TOKEN);
    adConfig_ = ReadText(AD_CONFIG);
    // Only a stored 1 counts as true. The default decides a first run: signed out here, but sound
    // and notifications on.
    isFBSignedIn_ = prefs_->GetInt(FB_SIGNED_IN, 0) == 1;
    isSoundOn_ = prefs_->GetInt(IS_SOUND_ON, 1) == 1;
    isNotifyOn_ = prefs_->GetInt(IS_NOTIFY_ON, 1) == 1;
    closeSlotResultCount_ = prefs_->GetInt(CLOSE_SLOT_RESULT_COUNT, 0);
    closeNewBuildCount_ = prefs_->GetInt(CLOSE_NEW_BUILD_COUNT, 0);
    buildMergeCount_ = prefs_->GetInt(BUILD_MERGE_COUNT, 0);
    splashAdShowInterval_ = prefs_->GetInt(SPLASH_AD_SHOW_INTERVAL, 0);
    splashAdTimeInterval_ = ReadLong(SPLASH_AD_TIME_INTERVAL);
    firstEnterGameTime_ = ReadLong(FIRST_ENTER_GAME_TIME);
    autoMergeTS_ = ReadLong(AUTO_MERGE_TIME_STAMP);
    giftRainCount_ = prefs_->GetInt(GIFT_RAIN_COUNT, 0);
    specialGiftRainCount_ = prefs_->GetInt(SPECIAL_GIFT_RAIN_COUNT, 0);
    coinRainCount_ = prefs_->GetInt(COIN_RAIN_COUNT, 0);
    slotBeforeSkinID_ = prefs_->GetInt(SLOT_BEFORE_SKIN_ID, 0);
    upgradeLandRebornAdCount_ = prefs_->GetInt(UPGRADE_LAND_REBORN_AD_COUNT, 0);
    upgradeLandRebornPowerCount_ = prefs_->GetInt(UPGRADE_LAND_REBORN_POWER_COUNT, 0);
    reqRankCdTime_ = 0;  // kept only for the run
}

// Rebuilds the list from text such as "1001:1;1002:2", which gives (1001, 1) and (1002, 2). The
// split pieces are views, so `text` has to stay alive through the loop.
void PrefsManager::LoadHandbook() {
    handbook_.clear();
    const std::string text = ReadText(HANDBOOK_CONFIG);
    if (text.empty()) return;
    for (std::string_view entry : SplitUtil::Split(text, SplitUtil::SPLIT_3)) {
        const std::vector<std::string_view> pair = SplitUtil::Split(entry, SplitUtil::SPLIT_4);
        int32_t id = 0;
        int32_t state = 0;
        // The size test comes first because pair[1] exists only with two parts. A bad entry is
        // dropped alone and the others still load.
        if (pair.size() != 2 || !CommonUtil::ParseInt(pair[0], id) ||
            !CommonUtil::ParseInt(pair[1], state)) {
            engine::Log::Warn("preferences: skipped a damaged handbook entry");
            continue;
        }
        // Going through SetHandbookEntry keeps ids unique: for "1001:1;1001:2" the later state 2
        // wins.
        SetHandbookEntry(id, state);
    }
}

// Changes the list in memory only. A known id is updated in place and a new one goes to the end,
// so the stored order stays stable.
void PrefsManager::SetHandbookEntry(int32_t buildId, int32_t state) {
    for (auto& [id, s] : handbook_) {
        if (id == buildId) {
            s = state;
            return;
        }
    }
    handbook_.emplace_back(buildId, state);
}

// An id that was never set and one stored with 0 give the same answer.
int32_t PrefsManager::GetHandbookState(int32_t buildId) const {
    for (const auto& [id, state] : handbook_)
        if (id == buildId) return state;
    return 0;
}

void PrefsManager::SetHandbookState(int32_t buildId, int32_t state) {
    EnsureStores();
    SetHandbookEntry(buildId, state);
    std::string text;
    // Rewrites the whole text from the list. With (1001, 1) and (1002, 2) held, setting 1001 to 2
    // gives "1001:2;1002:2"; the separator is added only before the second and later entries.
    for (const auto& [id, s] : handbook_) {
        if (!text.empty()) text += SplitUtil::SPLIT_3;
        text += std::to_string(id);
        text += SplitUtil::SPLIT_4;
        text += std::to_string(s);
    }
    prefs_->SetString(HANDBOOK_CONFIG, text);  // reaches the disk with the next flushed write
}

void PrefsManager::WriteInt(std::string_view key, int32_t v) {
    EnsureStores();
    prefs_->SetInt(key, v);
    prefs_->Save();
}

void PrefsManager::WriteText(std::string_view key, const std::string& v) {
    EnsureStores();
    prefs_->SetString(key, v);
    prefs_->Save();
}

// Goes through text because WriteInt takes 32 bits, too few for a value such as 3000000000.
// ReadLong is the matching reader.
void PrefsManager::WriteLong(std::string_view key, int64_t v) {
    WriteText(key, std::to_string(v));
}

// Saves the credential store alone, so it does not flush a pending handbook text.
void PrefsManager::WriteSecret(std::string_view key, const std::string& v) {
    EnsureStores();
    credentials_->SetString(key, v);
    credentials_->Save();
}

void PrefsManager::SetUserId(int32_t v) {
    userId_ = v;
    WriteInt(USER_ID, v);
}
void PrefsManager::SetToken(std::string v) {
    token_ = std::move(v);
    // Passes the field, not `v`, which has already been moved from.
    WriteSecret(TOKEN, token_);
}
void PrefsManager::SetFBId(std::string v) {
    fbId_ = std::move(v);
    WriteText(FB_ID, fbId_);
}
void PrefsManager::SetFBName(std::string v) {
    fbName_ = std::move(v);
    WriteText(FB_NAME, fbName_);
}
void PrefsManager::SetFBEmail(std::string v) {
    fbEmail_ = std::move(v);
    WriteText(FB_EMAIL, fbEmail_);
}
void PrefsManager::SetFBPicture(std::string v) {
    fbPicture_ = std::move(v);
    WriteText(FB_PICTURE, fbPicture_);
}
void PrefsManager::SetFBUserToken(std::string v) {
    fbUserToken_ = std::move(v);
    WriteSecret(FB_USER_TOKEN, fbUserToken_);
}

bool PrefsManager::SetAdConfig(std::string_view profileAnswer) {
    // The checks below run from the outside in, because operator[] on a const object requires the
    // key to exist. For {"data":{"app_config":{"a":1}}} the text kept is {"a":1}.
    const nlohmann::json answer = nlohmann::json::parse(profileAnswer, nullptr, false);
    // Only a configuration replaces the stored one: an answer without one, or with `null` or any
    // other non-object in its place, keeps the copy of an earlier run.
    if (!answer.is_object() || !answer.contains("data") || !answer["data"].is_object() ||
        !answer["data"].contains("app_config") || !answer["data"]["app_config"].is_object()) {
        return false;
    }
    adConfig_ = answer["data"]["app_config"].dump();
    WriteText(AD_CONFIG, adConfig_);
    return true;
}

void PrefsManager::SetIsFBSignedIn(bool v) {
    isFBSignedIn_ = v;
    // Stored as 1 or 0 to match the comparison with 1 in Setup.
    WriteInt(FB_SIGNED_IN, v ? 1 : 0);
}

void PrefsManager::SetIsSoundOn(bool v) {
    isSoundOn_ = v;
    WriteInt(IS_SOUND_ON, v ? 1 : 0);
}
void PrefsManager::SetIsNotifyOn(bool v) {
    isNotifyOn_ = v;
    WriteInt(IS_NOTIFY_ON, v ? 1 : 0);
}
void PrefsManager::SetCloseSlotResultCount(int32_t v) {
    closeSlotResultCount_ = v;
    WriteInt(CLOSE_SLOT_RESULT_COUNT, v);
}
void PrefsManager::SetCloseNewBuildCount(int32_t v) {
    closeNewBuildCount_ = v;
    WriteInt(CLOSE_NEW_BUILD_COUNT, v);
}
void PrefsManager::SetBuildMergeCount(int32_t v) {
    buildMergeCount_ = v;
    WriteInt(BUILD_MERGE_COUNT, v);
}
void PrefsManager::SetSplashAdShowInterval(int32_t v) {
    splashAdShowInterval_ = v;
    WriteInt(SPLASH_AD_SHOW_INTERVAL, v);
}
void PrefsManager::SetSplashAdTimeInterval(int64_t v) {
    splashAdTimeInterval_ = v;
    // This key has to stay with WriteLong, since Setup reads it back with ReadLong.
    WriteLong(SPLASH_AD_TIME_INTERVAL, v);
}
void PrefsManager::SetFirstEnterGameTime(int64_t v) {
    firstEnterGameTime_ = v;
    WriteLong(FIRST_ENTER_GAME_TIME, v);
}
void PrefsManager::SetAutoMergeTS(int64_t v) {
    autoMergeTS_ = v;
    WriteLong(AUTO_MERGE_TIME_STAMP, v);
}
// Takes the new total, not a step: to go from 2 to 3 the caller passes 3.
void PrefsManager::SetGiftRainCount(int32_t v) {
    giftRainCount_ = v;
    WriteInt(GIFT_RAIN_COUNT, v);
}
void PrefsManager::SetSpecialGiftRainCount(int32_t v) {
    specialGiftRainCount_ = v;
    WriteInt(SPECIAL_GIFT_RAIN_COUNT, v);
}
void PrefsManager::SetCoinRainCount(int32_t v) {
    coinRainCount_ = v;
    WriteInt(COIN_RAIN_COUNT, v);
}
void PrefsManager::SetSlotBeforeSkinID(int32_t v) {
    slotBeforeSkinID_ = v;
    WriteInt(SLOT_BEFORE_SKIN_ID, v);
}
void PrefsManager::SetUpgradeLandRebornAdCount(int32_t v) {
    upgradeLandRebornAdCount_ = v;
    WriteInt(UPGRADE_LAND_REBORN_AD_COUNT, v);
}
void PrefsManager::SetUpgradeLandRebornPowerCount(int32_t v) {
    upgradeLandRebornPowerCount_ = v;
    WriteInt(UPGRADE_LAND_REBORN_POWER_COUNT, v);
}
void PrefsManager::SetReqRankCdTime(int64_t v) {
    reqRankCdTime_ = v;
    WriteLong(REQ_RANK_TIME, v);
}

}  // namespace client
