#pragma once

#include <cstdint>
#include <vector>

#include "client/app/core/SingletonInstance.h"
#include "client/config/GuideConfig.h"
#include "protocol/tables/ConfigTables.h"

namespace client {

// The game's static tables (building levels, land cells, gift rains, landmarks) and the
// tutorial's steps, read once at start through the resource loader ("Config/build", ...) and
// looked up for the rest of the run. A lookup of a missing id answers the table's first record;
// records stay where they are until the next Setup.
class ConfigManager : public SingletonInstance<ConfigManager> {
  public:
    // Reads "build", "land", "gift_rain" and "landmark", in this order, then "guide". A missing or
    // damaged file is logged and leaves what could be read of it.
    void Setup();

    // Files read over files started; 1 (and complete) once Setup has returned.
    float Progress() const;
    bool IsParseConfComplete() const;

    const config::BuildConfig* GetBuildConfig(int32_t id) const { return tables_.build.Get(id); }
    const config::LandConfig* GetLandConfig(int32_t id) const { return tables_.land.Get(id); }
    const config::GiftRainConfig* GetGiftRainConfig(int32_t id) const {
        return tables_.giftRain.Get(id);
    }
    const config::LandmarkConfig* GetLandmarkConfig(int32_t id) const {
        return tables_.landmark.Get(id);
    }
    std::vector<const config::BuildConfig*> GetBuildListByMapID(int32_t mapID) const {
        return tables_.BuildListByMapID(mapID);
    }
    std::vector<const config::LandmarkConfig*> GetLandmarkByMapID(int32_t mapID) const {
        return tables_.LandmarksByMapID(mapID);
    }

    const config::ConfigTable<config::BuildConfig>& BuildConfigMap() const { return tables_.build; }
    const config::ConfigTable<config::LandConfig>& LandConfigMap() const { return tables_.land; }
    const config::ConfigTable<config::GiftRainConfig>& GiftRainConfigMap() const {
        return tables_.giftRain;
    }
    const config::ConfigTable<config::LandmarkConfig>& LandmarkConfigMap() const {
        return tables_.landmark;
    }

    // The tutorial's steps in order; step n (from 1) is GuideSteps()[n - 1].
    const std::vector<GuideStepDef>& GuideSteps() const { return guide_; }
    // Step n from 1, or nullptr when the guide has no such step.
    const GuideStepDef* GetGuideStep(int32_t step) const;

  private:
    friend class SingletonInstance<ConfigManager>;
    ConfigManager() = default;

    template <class T>
    void ReadTable(config::ConfigTable<T>& table);
    void ReadGuide();

    config::ConfigTables tables_;
    std::vector<GuideStepDef> guide_;
    int filesStarted_ = 0;
    int filesRead_ = 0;
};

}  // namespace client
