/*
 * Splits the records into forms, data and answers, and BRASSMOOR_EVERY_RECORD runs the three lists
 * in that order as one. RecordJson.h expands the joined list into extern template declarations and
 * RecordText.cpp into the matching definitions, so both sides stay in step. The expansion puts
 * nothing between the entries, so X must bring its own semicolons. The names are unqualified, so
 * expand the list where they resolve, as both users do inside namespace net. A type must not
 * appear twice, because a second explicit instantiation definition of the same template is an
 * error.
 */
#pragma once

// The list of every distinct record type, as an X-macro: BRASSMOOR_EVERY_RECORD(X) expands to
// X(Type) once per record. RecordText.cpp compiles the text helpers for each; tests walk it to
// check every record at once. A new record goes here too. Aliases that name a type already listed
// (ReceiveWatchIntAdReward, OnlineBuildBox, ReceiveSlotReward) are left out.

#include "protocol/records/Records.h"

// clang-format off
#define BRASSMOOR_EVERY_FORM(X)                                                                   \
    X(SendForm) X(LoginForm) X(FBLoginForm) X(ContinueBuildBoxForm) X(BuyBuildForm)               \
    X(ComposeBuildForm) X(DestroyBuildForm) X(ReceiveUpgradeRewardForm) X(OpenBuildBoxForm)       \
    X(BuildProductCoinForm) X(DoubleBuildIncomeForm) X(OpenLandForm) X(WatchIntAdForm)            \
    X(StartGiftRainForm) X(MainBoxForm) X(LoginRewardForm) X(SlotForm) X(ReceiveSlotRewardForm)   \
    X(SocialEventForm) X(VisitOtherPlayerSceneForm) X(ReceiveShareRewardForm)                     \
    X(UpgradeLandRebornForm) X(OpenLandmarkPanelForm) X(SelectGenderForm) X(TaskRewardForm)       \
    X(MessageForm) X(DeleteMessageForm)

// Payloads and the records nested in them. A nested record is parsed through its parent even when
// it is not listed, since ReadFields is instantiated as needed: TaskData reads its TaskModel
// entries that way. The entry here gives a record its own compiled ParseText and ToText, which
// code that includes only RecordText.h needs in order to link.
#define BRASSMOOR_EVERY_DATA(X)                                                                   \
    X(Data) X(ServerReturn) X(ResData)                                                            \
    X(Energy) X(Profile) X(LoginReward) X(OfflineEarning) X(BoxList) X(BuildInfo)                 \
    X(SurplusBuyCountInfo) X(LandmarkSecond) X(LandMarkTimesInfo) X(LandmarkInfo) X(MapInfo)      \
    X(PreBuildInfo) X(Player) X(PlayerGame) X(ConfigData) X(SplashAdConfig) X(GameIntConfig)      \
    X(SingleBusinessConstParam) X(BusinessConstParam) X(SingleGameConstParam)                     \
    X(GameConstParamsConfig) X(AppConfig) X(UserData) X(ProfileAppConfigData)                     \
    X(LoginData) X(GenderData)                                                                    \
    X(RankInfo) X(UpgradeInfo) X(ShowAdInfo) X(UpdateLand) X(InteractEventData) X(BuyBuildData)   \
    X(ComposeData) X(DestroyBuildData) X(ReceiveUpgradeRewardData) X(OpenBuildBoxData)            \
    X(ContinueBuildBoxData) X(HeartData) X(DoubleBuildIncomeData) X(OpenLandData) X(AbandonData)  \
    X(StartGiftRainData) X(StartCoinRainData) X(ReceiveCoinRainPigData) X(BoxReward)              \
    X(OfflineRewardData) X(OfflineCoinData) X(LoginRewardData) X(TaskModel) X(TaskData)           \
    X(TaskRewardData)                                                                             \
    X(SlotRewardInfo) X(SlotConfigData) X(SlotSubmitData) X(SlotReduceCDData)                     \
    X(AttackPlayerData) X(AttackData) X(VisitOtherPlayerSceneData) X(TroubleData)                 \
    X(SocialItemData) X(SocialData) X(ReceiveShareRewardData) X(MessageModel) X(MessageData)      \
    X(RankData) X(RankList)                                                                       \
    X(OpenUpgradeLandPanelData) X(UpgradeLandRebornData)

// These names are aliases such as Task = Answer<TaskData>, so each entry instantiates the codec
// for the whole answer, separately from its payload in the list above. Two aliases of one payload
// are the same type: ReceiveSlotReward and ReceiveUpgradeReward are both
// Answer<ReceiveUpgradeRewardData>, so only the second is listed.
#define BRASSMOOR_EVERY_ANSWER(X)                                                                 \
    X(UserProfile) X(ProfileAppConfig) X(Login) X(Config) X(SelectGender)                         \
    X(BuyBuild) X(Compose) X(DestroyBuild) X(ReceiveUpgradeReward) X(OpenBuildBox)                \
    X(ContinueBuildBox) X(Heart) X(DoubleBuildIncome) X(OpenLand) X(Abandon)                      \
    X(StartGiftRain) X(StartCoinRain) X(ReceiveCoinRainPig) X(MainBoxReward) X(OfflineReward)     \
    X(OfflineCoin) X(LoginReceiveReward) X(Task) X(TaskReward)                                    \
    X(SlotConfig) X(SlotSubmit) X(SlotReduceCD)                                                   \
    X(VisitOtherPlayerScene) X(Trouble) X(Social) X(ReceiveShareReward) X(Message) X(Rank)        \
    X(OpenUpgradeLandPanel) X(UpgradeLandReborn) X(OpenLandmarkPanel)
// clang-format on

#define BRASSMOOR_EVERY_RECORD(X) \
    BRASSMOOR_EVERY_FORM(X) BRASSMOOR_EVERY_DATA(X) BRASSMOOR_EVERY_ANSWER(X)
