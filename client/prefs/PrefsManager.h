#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/app/core/SingletonInstance.h"

namespace engine {
class PrefStore;
class CredentialStore;
}  // namespace engine

namespace client {

// The device's preferences between runs: the login, the Facebook account, the cached ad
// configuration, the sound switch, and counters and time stamps that pace ads and events. Every
// value is read once by `Setup` and then served from memory; every change is written through to
// the store at once. The two tokens live in the protected credential store, never in the log.
// Starting against another server than last time erases everything.
class PrefsManager : public SingletonInstance<PrefsManager> {
  public:
    // Key names, as stored.
    static constexpr std::string_view HOST = "HOST";
    static constexpr std::string_view USER_ID = "USER_ID";
    static constexpr std::string_view TOKEN = "TOKEN";
    static constexpr std::string_view FB_ID = "FB_ID";
    static constexpr std::string_view FB_NAME = "FB_NAME";
    static constexpr std::string_view FB_EMAIL = "FB_EMAIL";
    static constexpr std::string_view FB_PICTURE = "FB_PICTURE";
    static constexpr std::string_view FB_USER_TOKEN = "FB_USER_TOKEN";
    static constexpr std::string_view FB_SIGNED_IN = "FB_SIGNED_IN";
    static constexpr std::string_view AD_CONFIG = "AD_CONFIG";
    static constexpr std::string_view IS_SOUND_ON = "IS_SOUND_ON";
    static constexpr std::string_view IS_NOTIFY_ON = "IS_NOTIFY_ON";
    static constexpr std::string_view CLOSE_SLOT_RESULT_COUNT = "CLOSE_SLOT_RESULT_COUNT";
    static constexpr std::string_view CLOSE_NEW_BUILD_COUNT = "CLOSE_NEW_BUILD_COUNT";
    static constexpr std::string_view BUILD_MERGE_COUNT = "BUILD_MERGE_COUNT";
    static constexpr std::string_view SPLASH_AD_SHOW_INTERVAL = "SPLASH_AD_SHOW_INTERVAL";
    static constexpr std::string_view SPLASH_AD_TIME_INTERVAL = "SPLASH_AD_TIME_INTERVAL";
    static constexpr std::string_view FIRST_ENTER_GAME_TIME = "FIRST_ENTER_GAME_TIME";
    static constexpr std::string_view AUTO_MERGE_TIME_STAMP = "AUTO_MERGE_TIME_STAMP";
    static constexpr std::string_view GIFT_RAIN_COUNT = "GIFT_RAIN_COUNT";
    static constexpr std::string_view SPECIAL_GIFT_RAIN_COUNT = "SPECIAL_GIFT_RAIN_COUNT";
    static constexpr std::string_view COIN_RAIN_COUNT = "COIN_RAIN_COUNT";
    static constexpr std::string_view SLOT_BEFORE_SKIN_ID = "SLOT_BEFORE_SKIN_ID";
    static constexpr std::string_view UPGRADE_LAND_REBORN_AD_COUNT = "UPGRADE_LAND_REBORN_AD_COUNT";
    static constexpr std::string_view UPGRADE_LAND_REBORN_POWER_COUNT =
        "UPGRADE_LAND_REBORN_POWER_COUNT";
    static constexpr std::string_view REQ_RANK_TIME = "REQ_RANK_TIME";
    static constexpr std::string_view HANDBOOK_CONFIG = "HANDBOOK_CONFIG";

    PrefsManager();
    ~PrefsManager();

    // The server address this run talks to; a different one from last run's wipes the store.
    // Until the host bridge provides it, it is the default settings' "server_host" unless set.
    void SetServerHost(std::string host) { serverHost_ = std::move(host); }
    const std::string& ServerHost() const;

    // Keeps the preferences in `dataDir`: "prefs.db", and the credentials in "credentials.db"
    // (readable by the owner only). Until this is called the values live in memory only.
    void OpenStores(const std::string& dataDir);

    // Reads every value once (called at start, before the panel manager and any request).
    void Setup();

    int32_t UserId() const { return userId_; }
    void SetUserId(int32_t v);
    const std::string& Token() const { return token_; }
    void SetToken(std::string v);
    const std::string& FBId() const { return fbId_; }
    void SetFBId(std::string v);
    const std::string& FBName() const { return fbName_; }
    void SetFBName(std::string v);
    const std::string& FBEmail() const { return fbEmail_; }
    void SetFBEmail(std::string v);
    const std::string& FBPicture() const { return fbPicture_; }
    void SetFBPicture(std::string v);
    const std::string& FBUserToken() const { return fbUserToken_; }
    void SetFBUserToken(std::string v);
    // The `app_config` object of the last profile answer, as JSON text.
    const std::string& AdConfig() const { return adConfig_; }
    // Takes the whole profile answer text and keeps the `data.app_config` object from it; an
    // answer without one (absent, null or not an object), or one that is not JSON, changes
    // nothing. Answers whether a configuration was kept.
    bool SetAdConfig(std::string_view profileAnswer);
    // The login held is a Facebook one (the server took FB_LOGIN; a guest login clears it).
    bool IsFBSignedIn() const { return isFBSignedIn_; }
    void SetIsFBSignedIn(bool v);
    bool IsSoundOn() const { return isSoundOn_; }
    void SetIsSoundOn(bool v);
    bool IsNotifyOn() const { return isNotifyOn_; }
    void SetIsNotifyOn(bool v);
    int32_t CloseSlotResultCount() const { return closeSlotResultCount_; }
    void SetCloseSlotResultCount(int32_t v);
    int32_t CloseNewBuildCount() const { return closeNewBuildCount_; }
    void SetCloseNewBuildCount(int32_t v);
    int32_t BuildMergeCount() const { return buildMergeCount_; }
    void SetBuildMergeCount(int32_t v);
    int32_t SplashAdShowInterval() const { return splashAdShowInterval_; }
    void SetSplashAdShowInterval(int32_t v);
    int64_t SplashAdTimeInterval() const { return splashAdTimeInterval_; }
    void SetSplashAdTimeInterval(int64_t v);
    int64_t FirstEnterGameTime() const { return firstEnterGameTime_; }
    void SetFirstEnterGameTime(int64_t v);
    int64_t AutoMergeTS() const { return autoMergeTS_; }
    void SetAutoMergeTS(int64_t v);
    int32_t GiftRainCount() const { return giftRainCount_; }
    void SetGiftRainCount(int32_t v);
    int32_t SpecialGiftRainCount() const { return specialGiftRainCount_; }
    void SetSpecialGiftRainCount(int32_t v);
    int32_t CoinRainCount() const { return coinRainCount_; }
    void SetCoinRainCount(int32_t v);
    int32_t SlotBeforeSkinID() const { return slotBeforeSkinID_; }
    void SetSlotBeforeSkinID(int32_t v);
    int32_t UpgradeLandRebornAdCount() const { return upgradeLandRebornAdCount_; }
    void SetUpgradeLandRebornAdCount(int32_t v);
    int32_t UpgradeLandRebornPowerCount() const { return upgradeLandRebornPowerCount_; }
    void SetUpgradeLandRebornPowerCount(int32_t v);
    // Written to the store but, by design, never read back: every run starts at 0.
    int64_t ReqRankCdTime() const { return reqRankCdTime_; }
    void SetReqRankCdTime(int64_t v);

    // Handbook states by building id: 0 when an id has none. Setting rewrites the stored text
    // ("1001:1;1002:2"); it reaches the disk with the next flushed write.
    int32_t GetHandbookState(int32_t buildId) const;
    void SetHandbookState(int32_t buildId, int32_t state);

  private:
    void EnsureStores();
    void LoadHandbook();
    void SetHandbookEntry(int32_t buildId, int32_t state);
    std::string ReadText(std::string_view key, std::string_view fallback = {}) const;
    int64_t ReadLong(std::string_view key) const;
    void WriteInt(std::string_view key, int32_t v);
    void WriteText(std::string_view key, const std::string& v);
    void WriteLong(std::string_view key, int64_t v);
    void WriteSecret(std::string_view key, const std::string& v);

    mutable std::optional<std::string> serverHost_;
    std::unique_ptr<engine::PrefStore> prefs_;
    std::unique_ptr<engine::CredentialStore> credentials_;

    int32_t userId_ = 0;
    std::string token_;
    std::string fbId_, fbName_, fbEmail_, fbPicture_, fbUserToken_;
    std::string adConfig_;
    bool isFBSignedIn_ = false;
    bool isSoundOn_ = true;
    bool isNotifyOn_ = true;
    int32_t closeSlotResultCount_ = 0;
    int32_t closeNewBuildCount_ = 0;
    int32_t buildMergeCount_ = 0;
    int32_t splashAdShowInterval_ = 0;
    int64_t splashAdTimeInterval_ = 0;
    int64_t firstEnterGameTime_ = 0;
    int64_t autoMergeTS_ = 0;
    int32_t giftRainCount_ = 0;
    int32_t specialGiftRainCount_ = 0;
    int32_t coinRainCount_ = 0;
    int32_t slotBeforeSkinID_ = 0;
    int32_t upgradeLandRebornAdCount_ = 0;
    int32_t upgradeLandRebornPowerCount_ = 0;
    int64_t reqRankCdTime_ = 0;
    // Building id -> state, in the order the ids were first set (the stored text keeps it).
    std::vector<std::pair<int32_t, int32_t>> handbook_;
};

}  // namespace client
