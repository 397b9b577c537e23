#pragma once

// The four static tables of the game, read from their binary files. Plain C++: the client's
// ConfigManager and the reference server both build on it.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "protocol/tables/BuildConfig.h"
#include "protocol/tables/ConfigTable.h"
#include "protocol/tables/GiftRainConfig.h"
#include "protocol/tables/LandConfig.h"
#include "protocol/tables/LandType.h"
#include "protocol/tables/LandmarkConfig.h"

namespace config {

struct ConfigTables {
    ConfigTable<BuildConfig> build;
    ConfigTable<LandConfig> land;
    ConfigTable<GiftRainConfig> giftRain;
    ConfigTable<LandmarkConfig> landmark;

    // Every building record of the map, in table order.
    std::vector<const BuildConfig*> BuildListByMapID(int32_t mapID) const;
    // Every landmark record of the map, in table order.
    std::vector<const LandmarkConfig*> LandmarksByMapID(int32_t mapID) const;

    // Reads "build", "land", "gift_rain" and "landmark" (each with no extension or ".bytes") from
    // a folder. Returns the problems found, one sentence each; an unreadable file leaves its
    // table empty and the others are still read.
    std::vector<std::string> LoadDirectory(const std::filesystem::path& dir);
};

// The whole content of a file, or nothing (with `error` set) when it cannot be read.
bool ReadFileBytes(const std::filesystem::path& file, std::vector<uint8_t>& out,
                   std::string& error);

}  // namespace config
