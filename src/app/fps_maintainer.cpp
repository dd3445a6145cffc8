/*
 * Applies a graphics quality level to the whole app and remembers it per user. A level is turned
 * into a table of detail limits and a shader choice, which is stored, passed to the engine, the
 * characters and the listed materials, and then announced to listeners. The remembered level is
 * applied at the start and again when the user id changes, unless the override is set. Full-screen
 * switching runs beside this: a request records its target, and the per-frame update reports
 * completion once the screen has reached it.
 */
#include "app/fps_maintainer.h"

#include "app/brisdal_sim.h"
#include "app/js_mediator.h"
#include "app/settings.h"
#include "characters/character.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "engine/render/quality_settings.h"

namespace Core {
namespace {

// For an object named Main the result is like "Main.FPSMaintainer.highQShader", which leads from a
// message back to the scene field.
std::string FieldSource(const FPSMaintainer& maintainer, const char* field) {
  return maintainer.Owner().Name() + ".FPSMaintainer." + field;
}

engine::MaterialPtr SceneMaterial(const FPSMaintainer& maintainer, const char* field,
                                  const nlohmann::json& value) {
  return engine::Materials::FromJson(value, FieldSource(maintainer, field));
}

const bool kRegistered = [] {
  using F = FPSMaintainer;
  engine::TypeRegistry::Register<FPSMaintainer>("Core.FPSMaintainer")
      .Field("highQualityLodLimitInFantastic", &F::highQualityLodLimitInFantastic)
      .Field("mediumQualityLodLimitInFantastic", &F::mediumQualityLodLimitInFantastic)
      .Field("lowQualityLodLimitInFantastic", &F::lowQualityLodLimitInFantastic)
      .Field("staticQualityLodLimitInFantastic", &F::staticQualityLodLimitInFantastic)
      .Field("highQualityLodLimitInGood", &F::highQualityLodLimitInGood)
      .Field("mediumQualityLodLimitInGood", &F::mediumQualityLodLimitInGood)
      .Field("lowQualityLodLimitInGood", &F::lowQualityLodLimitInGood)
      .Field("staticQualityLodLimitInGood", &F::staticQualityLodLimitInGood)
      .Field("highQualityLodLimitInFastest", &F::highQualityLodLimitInFastest)
      .Field("mediumQualityLodLimitInFastest", &F::mediumQualityLodLimitInFastest)
      .Field("lowQualityLodLimitInFastest", &F::lowQualityLodLimitInFastest)
      .Field("staticQualityLodLimitInFastest", &F::staticQualityLodLimitInFastest)
      .Field("debug", &F::debug)
      .Field("highQShader",
             [](F& f, const nlohmann::json& j) { f.highQShader = SceneMaterial(f, "highQShader", j); })
      .Field("lowQShader",
             [](F& f, const nlohmann::json& j) { f.lowQShader = SceneMaterial(f, "lowQShader", j); })
      .Field("highQMaterials",
             [](F& f, const nlohmann::json& j) {
               // The scene's list replaces the old one. A value that is no list leaves it empty,
               // and EnableSpecularAndBump then does nothing.
               f.highQMaterials.clear();
               if (!j.is_array()) {
                 engine::Debug::LogError(FieldSource(f, "highQMaterials") +
                                         ": a list of materials is expected");
                 return;
               }
               for (const auto& entry : j) {
                 f.highQMaterials.push_back(SceneMaterial(f, "highQMaterials", entry));
               }
             })
      .Field("IsQualitySettingOverride", &F::IsQualitySettingOverride);
  return true;
}();

// Guards the cast to Quality: the remembered number comes from the preferences and need not name a
// level. The range test relies on Low being the lowest enumerator and Ultra the highest.
bool IsLevel(int value) {
  return value >= static_cast<int>(FPSMaintainer::Quality::Low) &&
         value <= static_cast<int>(FPSMaintainer::Quality::Ultra);
}

}  // namespace

// Copies the fields a scene can set. The preference wrapper, the user id, the listeners and the
// full-screen state are left out and start fresh, so a copy looks up its own remembered level. A
// new scene field must be added to this list as well, or copies lose its value.
FPSMaintainer::FPSMaintainer(const FPSMaintainer& other)
    : Highlander<FPSMaintainer>(other),
      highQualityLodLimitInFantastic(other.highQualityLodLimitInFantastic),
      mediumQualityLodLimitInFantastic(other.mediumQualityLodLimitInFantastic),
      lowQualityLodLimitInFantastic(other.lowQualityLodLimitInFantastic),
      staticQualityLodLimitInFantastic(other.staticQualityLodLimitInFantastic),
      highQualityLodLimitInGood(other.highQualityLodLimitInGood),
      mediumQualityLodLimitInGood(other.mediumQualityLodLimitInGood),
      lowQualityLodLimitInGood(other.lowQualityLodLimitInGood),
      staticQualityLodLimitInGood(other.staticQualityLodLimitInGood),
      highQualityLodLimitInFastest(other.highQualityLodLimitInFastest),
      mediumQualityLodLimitInFastest(other.mediumQualityLodLimitInFastest),
      lowQualityLodLimitInFastest(other.lowQualityLodLimitInFastest),
      staticQualityLodLimitInFastest(other.staticQualityLodLimitInFastest),
      debug(other.debug),
      highQShader(other.highQShader),
      lowQShader(other.lowQShader),
      highQMaterials(other.highQMaterials),
      IsQualitySettingOverride(other.IsQualitySettingOverride) {}

// ---- The remembered level

Utilities::PlayerPrefsWrapper::Int& FPSMaintainer::QualityLevel() {
  // Made on first use, together with the user id it belongs to; FollowUser compares that id later,
  // so the two must be set together.
  if (!qualityLevel_) {
    keyedUserId_ = JSMediator::UserDataId();
    qualityLevel_.emplace(kPreferenceName, kNeverSet);
  }
  return *qualityLevel_;
}

// Returns true when a wrapper was made, whether for a changed user or for the first time. Update
// therefore checks that one exists before it takes true for a change of user.
bool FPSMaintainer::FollowUser() {
  if (qualityLevel_ && keyedUserId_ == JSMediator::UserDataId()) return false;
  // The wrapper takes the user id when it is made, so a new user needs a new wrapper.
  qualityLevel_.reset();
  QualityLevel();
  return true;
}

int FPSMaintainer::VisualQuality() {
  FollowUser();
  return QualityLevel().Value();
}

void FPSMaintainer::SetVisualQuality(int value) {
  FollowUser();
  // The stored value and the engine's level are compared separately, as they can differ: at the
  // start the remembered level may equal the stored one while the engine still runs at another.
  // Equal values are not written again.
  if (QualityLevel().Value() != value) QualityLevel().SetValue(value);
  if (engine::QualitySettings::GetQualityLevel() != value)
    engine::QualitySettings::SetQualityLevel(value, true);
}

void FPSMaintainer::ApplyRememberedLevel() {
  const int remembered = QualityLevel().Value();
  // A remembered number outside the levels falls back to medium, and SetQuality then stores medium
  // in its place.
  if (IsLevel(remembered)) {
    SetQuality(TableFor(static_cast<Quality>(remembered)));
  } else {
    SetQualityMedium();
  }
}

// ---- Levels

FPSMaintainer::Table FPSMaintainer::TableFor(Quality level) const {
  // High and Ultra share these limits and the full shaders, and differ only in level and log text.
  // Low takes the "Fastest" limits and Medium the "Good" ones; Low alone switches to the simple
  // shaders.
  const Table fantastic{level,
                        "",
                        {highQualityLodLimitInFantastic, mediumQualityLodLimitInFantastic,
                         lowQualityLodLimitInFantastic, staticQualityLodLimitInFantastic},
                        true};
  switch (level) {
    case Quality::Low:
      return {level,
              "Setting quality to low...",
              {highQualityLodLimitInFastest, mediumQualityLodLimitInFastest,
               lowQualityLodLimitInFastest, staticQualityLodLimitInFastest},
              false};
    case Quality::Medium:
      return {level,
              "Setting quality to medium...",
              {highQualityLodLimitInGood, mediumQualityLodLimitInGood, lowQualityLodLimitInGood,
               staticQualityLodLimitInGood},
              true};
    case Quality::High: {
      Table high = fantastic;
      high.logText = "Setting quality to high...";
      return high;
    }
    case Quality::Ultra:
      break;
  }
  Table ultra = fantastic;
  // The shared table carries the level passed in; setting it here makes any value outside the
  // enumeration end as Ultra too.
  ultra.level = Quality::Ultra;
  ultra.logText = "Setting quality to ultra...";
  return ultra;
}

void FPSMaintainer::SetQuality(const Table& table) {
  if (debug) engine::Debug::Log(table.logText);
  SetVisualQuality(static_cast<int>(table.level));
  SetLodLevels(table.lod[0], table.lod[1], table.lod[2], table.lod[3]);
  EnableSpecularAndBump(table.highQualityShaders);
  // Comes last, so listeners find the level stored and the limits and shaders already changed. It
  // fires on every call, even when the level stays the same.
  onQualityChanged_.Invoke(VisualQuality());
}

void FPSMaintainer::SetQualityLow() { SetQuality(TableFor(Quality::Low)); }
void FPSMaintainer::SetQualityMedium() { SetQuality(TableFor(Quality::Medium)); }
void FPSMaintainer::SetQualityHigh() { SetQuality(TableFor(Quality::High)); }
void FPSMaintainer::SetQualityUltra() { SetQuality(TableFor(Quality::Ultra)); }

void FPSMaintainer::SetLodLevels(float lod1, float lod2, float lod3, float lod4) {
  // Reaches the characters found at this moment; one that appears later keeps its own limits until
  // a level is set again.
  for (Character* character : engine::Scenes::FindObjectsOfType<Character>(false)) {
    character->HighLodLimit = lod1;
    character->MediumLodLimit = lod2;
    character->LowLodLimit = lod3;
    character->StaticLodLimit = lod4;
  }
}

void FPSMaintainer::EnableSpecularAndBump(bool enable) {
  // Only an editor would leave its materials alone here, and this app always runs.
  if (highQMaterials.empty()) return;
  // Only the shader name is taken from the source material; the listed materials keep their other
  // settings. Without a source nothing is changed, so no material is left with an empty shader.
  const engine::MaterialPtr& source = enable ? highQShader : lowQShader;
  if (!source) {
    engine::Debug::LogError(std::string("No ") + (enable ? "highQShader" : "lowQShader") +
                                " material to take the shader from; the quality materials keep "
                                "their shaders",
                            this);
    return;
  }
  for (const engine::MaterialPtr& material : highQMaterials) {
    // Entries without a material are skipped.
    if (material) material->SetShaderName(source->shaderName());
  }
}

void FPSMaintainer::AutoAdjust() {
  engine::Debug::LogError("AutoAdjustment of quality level is no longer supported!");
}

// ---- Full screen

engine::Screen::Resolution FPSMaintainer::NativeScreenResolution() {
  const auto resolutions = engine::Screen::resolutions();
  // With no list to choose from, the current size stands in, so entering full screen still has a
  // width and height to ask for.
  if (resolutions.empty()) return {engine::Screen::width(), engine::Screen::height(), 0};
  return resolutions.back();
}

void FPSMaintainer::SetFullScreen(bool enableFullScreen) {
  if (engine::Screen::fullScreen() == enableFullScreen) return;
  // Target and flag are set before the event and the request, so that Update can recognise the end
  // of the switch however soon it comes. If the screen is already in the wanted state, no event is
  // sent.
  fullscreenTargetEnabledState_ = enableFullScreen;
  isSwitchingFullscreenState_ = true;
  onBeforeFullscreenStateChange_.Invoke(enableFullScreen);
  if (!enableFullScreen) {
    engine::Screen::SetFullScreen(false);
  } else {
    // Entering full screen also changes the resolution to the last one listed, while leaving it
    // only switches the mode.
    const engine::Screen::Resolution native = NativeScreenResolution();
    engine::Screen::SetResolution(native.width, native.height, true);
  }
}

// ---- Lifecycle

void FPSMaintainer::OnStart() {
  // Runs even with the override set, so that the wrapper exists and Update can notice a later
  // change of user.
  FollowUser();
  if (!IsQualitySettingOverride) ApplyRememberedLevel();
}

void FPSMaintainer::Update() {
  // Sign-in may come after the start: the user's own level then takes over.
  if (qualityLevel_ && FollowUser() && !IsQualitySettingOverride) ApplyRememberedLevel();
  if (BrisdalSim::Exists() && BrisdalSim::Settings().AutoAdjustQuality && !autoAdjustReported_) {
    // Said once: the switch stays on for the whole session and the line would repeat every frame.
    autoAdjustReported_ = true;
    AutoAdjust();
  }
  if (isSwitchingFullscreenState_ &&
      engine::Screen::fullScreen() == fullscreenTargetEnabledState_) {
    // Cleared before the event, so completion is reported once and a listener that starts another
    // switch does not have its new request wiped out.
    isSwitchingFullscreenState_ = false;
    const bool state = engine::Screen::fullScreen();
    engine::Debug::Log(std::string("Switched to ") + (state ? "fullscreen" : "windowed"));
    onFullscreenStateChangeComplete_.Invoke(state);
  }
}

void FPSMaintainer::OnOnDestroy() {
  // Saves the preferences, the quality level among them, before the listeners are dropped.
  Utilities::PlayerPrefsWrapper::Persist();
  onQualityChanged_.RemoveAllListeners();
  onBeforeFullscreenStateChange_.RemoveAllListeners();
  onFullscreenStateChangeComplete_.RemoveAllListeners();
}

}  // namespace Core
