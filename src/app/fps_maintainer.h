#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/bool_event.h"
#include "app/int_event.h"
#include "backend/prefs/player_prefs_wrapper.h"
#include "engine/core/input.h"
#include "engine/render/material.h"
#include "foundation/highlander.h"

namespace Core {

// Sets the render quality (four levels) with the matching level-of-detail distances of every
// character, remembers the level per user in the device's preference store, and switches between
// full screen and a window. The remembered level is the signed-in user's: the key follows the
// session's user id, and when it changes (sign-in) the user's own level is read and applied.
// Main thread only.
class FPSMaintainer : public Utilities::Highlander<FPSMaintainer> {
 public:
  enum class Quality { Low = 0, Medium = 1, High = 2, Ultra = 3 };

  static constexpr const char* kPreferenceName = "RenderQuality";
  static constexpr int kNeverSet = -100;

  // Level-of-detail limits in world units: high, medium, low and static, per table.
  float highQualityLodLimitInFantastic = 30;
  float mediumQualityLodLimitInFantastic = 35;
  float lowQualityLodLimitInFantastic = 40;
  float staticQualityLodLimitInFantastic = 50;
  float highQualityLodLimitInGood = 10;
  float mediumQualityLodLimitInGood = 15;
  float lowQualityLodLimitInGood = 20;
  float staticQualityLodLimitInGood = 25;
  float highQualityLodLimitInFastest = 3;
  float mediumQualityLodLimitInFastest = 6;
  float lowQualityLodLimitInFastest = 10;
  float staticQualityLodLimitInFastest = 15;
  // Logs the level changes.
  bool debug = true;
  // Materials whose shaders are the high- and the low-quality shader, and the materials whose
  // shader follows the level.
  engine::MaterialPtr highQShader;
  engine::MaterialPtr lowQShader;
  std::vector<engine::MaterialPtr> highQMaterials;

  FPSMaintainer() = default;
  FPSMaintainer(const FPSMaintainer& other);

  // The level remembered for the current user; kNeverSet when none was.
  int VisualQuality();
  // Remembers the level (an equal value is not written again) and makes it the renderer's level.
  void SetVisualQuality(int value);

  void SetQualityLow();
  void SetQualityMedium();
  void SetQualityHigh();
  void SetQualityUltra();

  IntEvent& OnQualityChanged() { return onQualityChanged_; }
  BoolEvent& OnBeforeFullscreenStateChange() { return onBeforeFullscreenStateChange_; }
  BoolEvent& OnFullscreenStateChangeComplete() { return onFullscreenStateChangeComplete_; }

  void SetFullScreen(bool enableFullScreen);
  void FlipFullScreen() { SetFullScreen(!engine::Screen::fullScreen()); }
  // The largest supported resolution; the current screen size when none is listed.
  static engine::Screen::Resolution NativeScreenResolution();
  bool IsSwitchingFullscreenState() const { return isSwitchingFullscreenState_; }

  void SetLodLevels(float lod1, float lod2, float lod3, float lod4);
  // Gives every material of highQMaterials the shader of highQShader (enable) or of lowQShader.
  // A missing shader material is an error and changes nothing.
  void EnableSpecularAndBump(bool enable);
  // The storyline calls these on every level change; the render layer has no light or heavy
  // shader sets of its own, so they change nothing.
  void EnableLightShaders(bool /*enable*/) {}
  void EnableHeavyShaders(bool /*enable*/) {}
  void AutoAdjust();

  bool DisplaySettingsPanel = false;
  bool IsQualitySettingOverride = false;

  // The user whose level the preference holds now.
  std::int64_t KeyedUserId() const { return keyedUserId_; }

 protected:
  // Applies the remembered level, or Medium when none was remembered (unless overridden).
  void OnStart() override;
  void OnOnDestroy() override;
  void Update() override;

 private:
  struct Table {
    Quality level;
    const char* logText;
    float lod[4];
    bool highQualityShaders;
  };
  void SetQuality(const Table& table);
  Table TableFor(Quality level) const;
  // Re-keys the preference when the session's user changed; true when it did.
  bool FollowUser();
  void ApplyRememberedLevel();
  Utilities::PlayerPrefsWrapper::Int& QualityLevel();

  std::optional<Utilities::PlayerPrefsWrapper::Int> qualityLevel_;
  std::int64_t keyedUserId_ = 0;
  IntEvent onQualityChanged_;
  BoolEvent onBeforeFullscreenStateChange_;
  BoolEvent onFullscreenStateChangeComplete_;
  bool isSwitchingFullscreenState_ = false;
  bool fullscreenTargetEnabledState_ = false;
  bool autoAdjustReported_ = false;
};

}  // namespace Core
