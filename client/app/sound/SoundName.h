#pragma once

#include <string_view>

namespace client {

// The clips under "Sound/", by the moment they are played.
struct SoundName {
    static constexpr std::string_view BG_MUSIC = "BGM";    // the town's music
    static constexpr std::string_view LAB_BGM = "labBGM";  // the land upgrade challenge
    static constexpr std::string_view PLANE = "plane";     // the gift-rain plane appears
    static constexpr std::string_view OPEN_BUILD_BOX = "openBuildBox";
    static constexpr std::string_view BUY_BUILD = "buyBuild";
    static constexpr std::string_view UPGRADE = "upgrade";     // the new-level panel opens
    static constexpr std::string_view MERGE = "merge";         // a merge animation ends
    static constexpr std::string_view GET_POWER = "getPower";  // energy rises in the HUD
    static constexpr std::string_view GET_BIG_COIN = "getBigCoin";
    static constexpr std::string_view Get_LITTLE_COIN = "getLittleCoin";
    static constexpr std::string_view SLOT_START = "slotStart";
    static constexpr std::string_view SLOT_ROLL = "slotRoll";
    static constexpr std::string_view NO_GIFT = "noGift";      // a spin wins nothing
    static constexpr std::string_view LAB_CLICK = "labClick";  // a tap in the challenge

    // Every clip, for the asset checks.
    static constexpr std::string_view kAll[] = {
        BG_MUSIC,  LAB_BGM,      PLANE,           OPEN_BUILD_BOX, BUY_BUILD, UPGRADE, MERGE,
        GET_POWER, GET_BIG_COIN, Get_LITTLE_COIN, SLOT_START,     SLOT_ROLL, NO_GIFT, LAB_CLICK};
};

}  // namespace client
