#pragma once

#include "dialogs/storyline.h"

namespace Tolvan::Pilot {

// The game's storyline component: the framework's story controller as it is.
class TolvanPilotStoryline : public Core::Storyline {};

// The story events of the first chapter's design; nothing reads them.
enum class StoryEvent {
  Welcome = 0,
  Intro = 1,
  CaptainEnters = 2,
  TalkToCaptainNow = 3,
  TalkToCaptainLater = 4,
  TalkToLookout = 5,
  EmailTheCaptain = 6,
  EmailHeadOffice = 7,
  TrustTheLookout = 8,
  SummaryScreen = 9,
  None = 10,
  BonusDialog = 11,
  TrustedLookout_Talk = 12,
  TrustedLookout_Trust = 13,
  Debriefing = 14,
};

}  // namespace Tolvan::Pilot
