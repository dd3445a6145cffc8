#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "foundation/highlander.h"
#include "foundation/int_observable.h"

namespace engine {
class Material;
namespace ui {
class Dropdown;
}
class SceneObject;
class Component;
class Transform;
class VignetteAndChromaticAberration;
}  // namespace engine

namespace Core {
class Model;
namespace Dialogs {
class AutonomeNpcConversation;
}
namespace Gui {
class ProgressBar;
}
namespace Utilities {
class IDeferredExecution;
}
}  // namespace Core

class ScenarioBase;

// The one scenario driver of the game scene: it owns the scenario scripts, knows which scenario
// type runs and which chapter is current, and switches from one scenario to the next behind the
// blackout, loading the new location scene additively and unloading the others.
class ScenarioMaster : public Core::Utilities::Highlander<ScenarioMaster> {
 public:
  enum class Chapters {
    None = 0,
    SignOn = 1,
    PreInspection = 2,
    JobPlanning = 3,
    Audit = 4,
    All = 5
  };
  enum class ChapterLockStatus { None = 0, Finished = 1, Open = 2, Closed = 3 };
  enum class SceneNames {
    None = 0,
    Bridge = 1,
    Conference = 2,
    Galley = 3,
    Mess = 4,
    Office = 5,
    Workshop = 6,
    Ship_Harbour = 7,
    ShipFront = 8,
    ShipCrash = 9,
  };
  static constexpr int kSceneNameCount = 10;
  enum class ScenarioCharacters {
    Bosun = 0,
    Lookout = 1,
    Cadet = 2,
    ChCook = 3,
    Captain = 4,
    CE = 5,
    CO = 6,
    VHF = 7,
    Auditor = 8,
    None = 9,
  };
  enum class ScenarioType {
    None = 0,
    Menu = 1,
    BridgeRadar = 2,
    BridgeStress = 3,
    Mess = 4,
    MorningMeeting = 5,
    CaptainsOffice = 6,
    ShipIsBurning = 7,
    SaftyInspectionGalley = 8,
    SaftyInspectionWorkshop = 9,
    MainMenu = 10,
    ScenarioGrounded = 11,
    Introduction = 12,
    SuccessScreen = 13,
    PreInspectionMeeting = 14,
    MessPartThree = 15,
    PlanJobMeeting = 16,
    OfficeWorkOrderReaction = 17,
    ScoreScreen = 18,
    GalleyBurning = 19,
    PreAuditMeeting = 20,
    SmokeInGalley = 21,
    OfficeLater = 22,
    InspectionSuccess = 23,
    WorkOrderSuccess = 24,
    FinalScoreScreen = 25,
    AuditWelcome = 26,
    Epilogue = 27,
    NotInUse = 28,
  };

  // The value names, which are also the names in texts, scenes and savegames.
  static std::string NameOf(Chapters value);
  static std::string NameOf(SceneNames value);
  static std::string NameOf(ScenarioCharacters value);
  static std::string NameOf(ScenarioType value);

  static constexpr const char* kMasterSceneName = "ScenarioMaster";
  static constexpr const char* kBlackOutPanel = "BlackOutManual";
  static constexpr const char* kDefaultScenarioToken = "c4f0b1";

  ScenarioMaster();

  // --- scene settings
  ScenarioType startScenarioType = ScenarioType::Menu;
  // The two auxiliary transforms, held through their objects (a transform is no engine object of
  // its own); TweakableTransform() and FrontShipCamTrans() give the transforms.
  engine::Ref<engine::SceneObject> tweakableTransform;
  engine::Ref<engine::SceneObject> frontShipCamTrans;
  engine::Ref<engine::SceneObject> advancedWater, simpleWater, skyLine, ripples;
  std::shared_ptr<engine::Material> defaultSkybox, alternativeSkybox;
  engine::Ref<engine::SceneObject> defualtDirectionals, alternativeDirectionals;
  engine::Ref<engine::SceneObject> birdsParticle;
  engine::Ref<engine::SceneObject> fireWorks, badWeather, rocks;
  engine::Ref<Core::Dialogs::AutonomeNpcConversation> autonomeNpcConversation;
  engine::Ref<Core::Gui::ProgressBar> scoreBar;
  // The course module's identifier on the training platform, the same for all four chapters.
  std::string scenarioToken = kDefaultScenarioToken;

  // --- state
  ScenarioType currentScenarioType = ScenarioType::None;
  Chapters currentChapter = Chapters::None;
  bool lastchapterFailed = false;
  // Debug mode of the scenario tools: every switch then offers the skip buttons.
  bool debugButtons = false;
  std::vector<engine::Ref<ScenarioBase>> scenarios;

  // A destination the cinematic camera is given by placing and turning it; null when not set.
  engine::Transform* TweakableTransform() const;
  // A camera position in front of the ship; null when not set.
  engine::Transform* FrontShipCamTrans() const;
  bool LastchapterFailed() const { return lastchapterFailed; }
  void SetLastchapterFailed(bool value) { lastchapterFailed = value; }

  // --- start-up and switching
  // Collects the active scenario scripts below the driver, parks them and starts the first one.
  void InitializeNow();
  // Ends the running scenario and starts the one of `type` once the blackout covers the screen
  // and its location scene is the only one loaded. A later request replaces one still waiting.
  void StartScenarioByType(ScenarioType type);
  void EndCurrentScenario();
  // Starts a chapter: clears every character's tags and the unfinished chapters' results, opens a
  // playthrough, sets the scene and starts the chapter's first scenario. None and All only clear.
  void StartPart(Chapters chapter);
  // The chapter's first scenario type; None for None and All.
  static ScenarioType FirstScenarioOf(Chapters chapter);
  // The first scenario that runs, or null.
  ScenarioBase* GetCurrentScenario() const;
  ScenarioBase* GetScenarioByType(ScenarioType type) const;
  ScenarioType GetCurrentScenarioType() const { return currentScenarioType; }
  Chapters GetCurrentChapter() const { return currentChapter; }
  void SetCurrentChapter(Chapters chapter) { currentChapter = chapter; }

  // --- scene operations. Every asynchronous load and unload started here is kept while it runs.
  static std::shared_ptr<engine::AsyncOperation> LoadSceneAsync(const std::string& scene,
                                                                engine::LoadSceneMode mode);
  // The scene at that position of the list of loaded scenes.
  static std::shared_ptr<engine::AsyncOperation> LoadSceneAsync(int index,
                                                                engine::LoadSceneMode mode);
  static std::shared_ptr<engine::AsyncOperation> UnloadSceneAsync(const std::string& scene);
  static std::shared_ptr<engine::AsyncOperation> UnloadSceneAsync(int index);
  // True while any kept scene operation is not done.
  static bool IsLoading();
  // The operations still kept: finished ones are dropped, so the list never grows with the
  // process.
  static std::size_t PendingSceneOperations();

  void LoadScene(SceneNames scene);
  void UnloadScene(SceneNames scene);
  bool SceneIsLoaded(SceneNames scene) const;
  bool MasterSceneIsLoaded() const;
  void UnloadAllScenesExexpt(SceneNames keep);
  bool AllScenesIsUnloadedExexpt(SceneNames keep) const;
  void UnloadAllScenes();

  // Back to the menu after a chapter: the game storyline tears the scenes down and reloads the
  // driver's scene, so a fresh driver starts the menu scenario.
  void ResetAndGoHome();
  // Fades the ambience, covers the screen and loads the menu scene "InitialMenu" alone.
  void QuitToInitialMenu();
  // Reports the playthrough and fills the score screen, through the chapter state manager.
  void PopulateScoreScreen();

  // --- presentation switches shared by the scripts
  void ToggleMovieView(bool bordersOn);
  void HideReflection();
  void EnableEmailView(bool enable);
  void EndDialog();
  void PauseDialog();
  void UnPauseDialog();
  bool DialogPauseMode() const { return dialogPauseMode_; }
  void SetDialogPauseMode(bool value);
  int TotalScore() const { return totalScore_; }
  void SetTotalScore(int value);

  // The vignette and chromatic aberration effect of the learner's cinematic camera; null, with a
  // warning naming `who`, when the scene lacks it.
  static engine::VignetteAndChromaticAberration* CameraVignette(const engine::Component& who);

  // Run the running scenario's next story event at once, without waiting for a dialog to end.
  void GoToNextEventOnCurrentScenario();
  void GoToNextEventOnCurrentScenarioAnyway();

  // --- dialog camera and look-at: during a conversation the scenario's characters look at the
  // speaker and the cinematic camera turns to each new speaker, as the modes say. The modes stay
  // as set until the next call; nothing resets them at a dialog's or a scenario's end.
  bool EnableAutoCam() const { return enableAutoCam_; }
  void SetEnableAutoCam(bool value) { enableAutoCam_ = value; }
  bool EnableAutoLookAt() const { return enableAutoLookAt_; }
  void SetEnableAutoLookAt(bool value) { enableAutoLookAt_ = value; }
  // The speaker itself stops looking at anything while it speaks.
  bool stopLookAtForCurrentTalkingCharacter = false;
  // Seconds of the camera's blend to a new speaker.
  float blendTime = 5.0f;
  // Where the camera aims between the speaker's origin (0) and head (100).
  int headFocusPercent = 75;
  // The speaker of the node being handled, and the one the camera last aimed at.
  engine::Ref<Core::Model> currentTalkingCharacter, previousTalkingCharacter;

  void ToggleAutoCamPanMode(bool autoCamOn, bool autoLookatOn,
                            bool stopLookAtForCurrentTalkingCharacter, float blendTime,
                            int headFocusPercent);
  // DIALOG_NODE: the payload is the node being played.
  void NewDialogNodePlaying(const std::any& payload);
  // DIALOG_END: forgets the last speaker and closes the running scenario's mouths.
  void DialogEndHandler(const std::any& payload);

  // --- the testers' tools: a list of every scenario type to jump to, skip buttons, a jump to the
  // success screen and a time freeze. TurnDebugOn called debugUnlockCount times switches debug
  // mode on, and only where the scene allows the tools: a jump plays no chapter yet the score
  // screens after it store and report one, so shipped content keeps them off.
  bool debugToolsAllowed = false;
  int debugUnlockCount = 7;
  // TurnDebugOn calls since this driver was made.
  int debugCount = 0;
  // The list inside the panel "ScenarioDropdown", found when debug mode starts.
  engine::Ref<engine::ui::Dropdown> scenarioDropdown;
  // True means that the next SwitchTimeScale stops time.
  bool TimeScaleIsZero = true;

  void TurnDebugOn();
  // One option per scenario type in value order, so an option's index is its type's value.
  void PopulateScenarioDropdown();
  // Jumps to the scenario chosen in the list; only in debug mode.
  void OnDropdownChanged();
  // Ends the running conversation, if any.
  void ResetAll();
  // Jumps to the success screen; only in debug mode.
  void GoToENDScenario();
  // Stops time or lets it run again; only in debug mode. A driver that stopped time gives the
  // normal speed back when it goes, so the next driver's clocks run.
  void SwitchTimeScale();
  void DebugLog(const std::string& text);

  void OnOnDestroy() override;

 private:
  // Refuses a tool outside debug mode, with a warning naming it.
  bool InDebugMode(const char* tool) const;

  void CancelWaitingSwitch();
  void RegisterDialogCamera();
  void UnregisterDialogCamera();

  bool enableAutoCam_ = false;
  bool enableAutoLookAt_ = false;
  bool dialogCameraRegistered_ = false;

  Core::PropertyBindingSystem::IntObservable totalScore_{"TotalScore"};
  bool dialogPauseMode_ = false;
  // The two waits of the switch that has not started its scenario yet.
  std::shared_ptr<Core::Utilities::IDeferredExecution> waitForBlackOut_, waitForScenes_;
  // Counts the switches that reached their waits, so a switch can tell whether a newer one began.
  unsigned switchSerial_ = 0;
};
