#pragma once

// Every server record, form and answer, for files that use many of them.

#include "client/net/records/CmdEnum.h"
#include "client/net/records/Envelope.h"
#include "client/net/records/Forms.h"
#include "client/net/records/LandmarkRecords.h"
#include "client/net/records/LoginRecords.h"
#include "client/net/records/PlayerRecords.h"
#include "client/net/records/RewardRecords.h"
#include "client/net/records/SlotRecords.h"
#include "client/net/records/SocialRecords.h"
#include "client/net/records/TownRecords.h"
