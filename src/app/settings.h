#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/highlander.h"

namespace Core {

// Tuning values of a session, set in the scene (times in seconds, distances in world units,
// angles in degrees). Fields that nothing reads are kept so scenes that set them stay valid.
class Settings : public Utilities::Highlander<Settings> {
 public:
  float SpawnDisorderInterval = 40;
  float StartTalkLimit = 0;
  bool ReuseDialogs = false;
  bool PlayerHasVoice = false;
  bool NpcsHaveVoices = true;
  float SpawnGameEventInterval = 1;
  float TalkZoomDistance = 1;
  float DisorderSlowFixTime = 90;
  std::int32_t DurationSeconds = 1800;
  float NPCStopDistance = 0.5f;
  float NPCDialogOffset = 0.5f;
  // Layer 8 only.
  std::int32_t NPCLayerMask = 256;
  bool OverrideAchievementManager = false;
  bool AutoAdjustQuality = false;
  std::int32_t dialogSelectionBoxDelay = 0;
  float minNPCDialogBoxDisplayWaitTime = 3;
  bool enableCamRotSanityCheck = false;
  float camTiltAngle = 0;
  float smoothDamping = 0.4f;
  bool useLauncherQualitySetting = false;
  bool UseClickWalkOnEverything = false;
  bool useNavMarkerOnAllDestinations = false;
  bool AddCustomCamera = false;
  bool ZoomInDuringDialog = true;
  bool useCustomCameraPosition = true;
  bool displayCustomMousePointers = true;
  bool autoProgessPlayerDialog = true;
  bool useAnalyticsOnDialogs = false;
  // When not empty, dialogs use this language instead of the session's.
  std::optional<std::string> dialogLanguageOverride;
};

}  // namespace Core
