/*
 * Lets the fields of Settings be set by name. A static initialiser registers the type as
 * "Core.Settings" and pairs each key string with a member pointer. The last key goes through a
 * setter that takes JSON, because its target is an optional and null has a meaning of its own.
 */
#include "app/settings.h"

#include "engine/core/type_registry.h"

namespace Core {
namespace {

// The constant exists only to have an initialiser: the lambda runs during static initialisation,
// so nobody has to call a registration function.
const bool kRegistered = [] {
  using S = Settings;
  // The strings are the names that stored data uses, so renaming a member must leave its string as
  // it is.
  engine::TypeRegistry::Register<Settings>("Core.Settings")
      .Field("SpawnDisorderInterval", &S::SpawnDisorderInterval)
      .Field("StartTalkLimit", &S::StartTalkLimit)
      .Field("ReuseDialogs", &S::ReuseDialogs)
      .Field("PlayerHasVoice", &S::PlayerHasVoice)
      .Field("NpcsHaveVoices", &S::NpcsHaveVoices)
      .Field("SpawnGameEventInterval", &S::SpawnGameEventInterval)
      .Field("TalkZoomDistance", &S::TalkZoomDistance)
      .Field("DisorderSlowFixTime", &S::DisorderSlowFixTime)
      .Field("DurationSeconds", &S::DurationSeconds)
      .Field("NPCStopDistance", &S::NPCStopDistance)
      .Field("NPCDialogOffset", &S::NPCDialogOffset)
      .Field("NPCLayerMask", &S::NPCLayerMask)
      .Field("OverrideAchievementManager", &S::OverrideAchievementManager)
      .Field("AutoAdjustQuality", &S::AutoAdjustQuality)
      .Field("dialogSelectionBoxDelay", &S::dialogSelectionBoxDelay)
      .Field("minNPCDialogBoxDisplayWaitTime", &S::minNPCDialogBoxDisplayWaitTime)
      .Field("enableCamRotSanityCheck", &S::enableCamRotSanityCheck)
      .Field("camTiltAngle", &S::camTiltAngle)
      .Field("smoothDamping", &S::smoothDamping)
      .Field("useLauncherQualitySetting", &S::useLauncherQualitySetting)
      .Field("UseClickWalkOnEverything", &S::UseClickWalkOnEverything)
      .Field("useNavMarkerOnAllDestinations", &S::useNavMarkerOnAllDestinations)
      .Field("AddCustomCamera", &S::AddCustomCamera)
      .Field("ZoomInDuringDialog", &S::ZoomInDuringDialog)
      .Field("useCustomCameraPosition", &S::useCustomCameraPosition)
      .Field("displayCustomMousePointers", &S::displayCustomMousePointers)
      .Field("autoProgessPlayerDialog", &S::autoProgessPlayerDialog)
      .Field("useAnalyticsOnDialogs", &S::useAnalyticsOnDialogs)
      .Field("dialogLanguageOverride", [](S& s, const nlohmann::json& j) {
        if (j.is_null()) {
          // Null puts the field back to "no override", which also undoes a value set earlier.
          s.dialogLanguageOverride.reset();
        } else {
          // get throws nlohmann's type_error for anything but a string, such as 5.
          s.dialogLanguageOverride = j.get<std::string>();
        }
      });
  return true;
}();

}  // namespace
}  // namespace Core
