#pragma once

// Every server record, form and answer, for files that use many of them.

#include "protocol/records/CmdEnum.h"
#include "protocol/records/Envelope.h"
#include "protocol/records/Forms.h"
#include "protocol/records/LandmarkRecords.h"
#include "protocol/records/LoginRecords.h"
#include "protocol/records/PlayerRecords.h"
#include "protocol/records/RewardRecords.h"
#include "protocol/records/SlotRecords.h"
#include "protocol/records/SocialRecords.h"
#include "protocol/records/TownRecords.h"
