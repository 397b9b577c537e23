#pragma once

// Answers of the landmark commands: the land upgrade challenge and the income-doubling landmark.

#include <cstdint>

#include "protocol/records/Envelope.h"
#include "protocol/records/PlayerRecords.h"
#include "protocol/records/Record.h"

namespace net {

// The answer of OPEN_UPGRADE_LAND_PANEL and UPGRADE_LAND_SUCCESS.
struct OpenUpgradeLandPanelData {
    int32_t land_id = 0;
    int32_t percent = 0;
    int32_t play_total = 0;
    int32_t add_percent = 0;
    int32_t remain_num = 0;
    BRASSMOOR_RECORD(OpenUpgradeLandPanelData, land_id, percent, play_total, add_percent,
                     remain_num);
};
using OpenUpgradeLandPanel = Answer<OpenUpgradeLandPanelData>;

struct UpgradeLandRebornData {
    Energy energy;
    BRASSMOOR_RECORD(UpgradeLandRebornData, energy);
};
using UpgradeLandReborn = Answer<UpgradeLandRebornData>;

// OPEN_LANDMARK_PANEL answers with the landmark itself as data.
using OpenLandmarkPanel = Answer<LandmarkInfo>;

}  // namespace net
