#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "foundation/bool_observable.h"
#include "foundation/observable_behaviour.h"

namespace engine::ui {
class RectTransform;
}

namespace Core {

class AchievementManager;
class AdvancedDialogFeedback;
class ArrowNav;
class Disorder;
class GameEventManagerDriver;
class GameInteractionManager;
class GUIManager;
class InfoBoxManager;
class MapBase;
class MissionManager;
class NavigationNodes;
class NavPointIcon;
class SceneLoader;
class ScoreUi;
class Settings;
class SimDescription;
class Storyline;
class AudioManager;
class FPSMaintainer;
class IAudioClipProvider;
namespace ConsoleSystem {
class Console;
}
namespace Dialogs {
class RequirementsManager;
}

// The hub of a game scene: the component on the scene object named "BrisdalSim", through which
// the scene's managers find each other. Managers register themselves on it when they wake or
// start; everything else reads them through Instance(). It also carries the simulation's running
// state, which pauses clocks, spawners, NPC behaviour and interaction while false, and the
// interface and dialog languages. It belongs to its scene: it is looked up by object name, not a
// singleton. Manager references are not cleared when a manager goes; they read as absent then.
// Main thread only.
class BrisdalSim : public PropertyBindingSystem::ObservableBehaviour {
 public:
  static constexpr const char* kObjectName = "BrisdalSim";

  BrisdalSim() = default;
  // A copy is a hub of its own: the settings of the original, none of its state.
  BrisdalSim(const BrisdalSim& other);

  // Scene setting: the hub's own log lines.
  bool debug = true;

  // The hub of the loaded scenes, found by object name on first use (and again once the cached
  // one is destroyed); null, with an error line, when there is none.
  static BrisdalSim* Instance();
  // True once any hub has woken, for the rest of the process.
  static bool Exists() { return s_exists; }

  bool IsRunning() const { return isRunning_.Value(); }
  // On a change: logs (with debug), notifies PropertyChanged, then IsRunningChanged.
  void SetIsRunning(bool value);
  int AddIsRunningChanged(std::function<void(bool)> listener);
  void RemoveIsRunningChanged(int id);
  PropertyBindingSystem::BoolObservable& IsRunningObservable() { return isRunning_; }

  const std::string& CurrentLanguage() const { return currentLanguage_; }
  // On a change, a non-empty language also switches the localization table (no forced reload).
  void SetCurrentLanguage(const std::string& value);
  const std::string& DialogLanguage() const { return dialogLanguage_; }
  void SetDialogLanguage(std::string value) { dialogLanguage_ = std::move(value); }

  // The scene's managers, empty until they register. Types are qualified: the accessors bear
  // the managers' type names.
  engine::Ref<Core::AchievementManager> AchievementManager() const { return achievementManager_; }
  void SetAchievementManager(engine::Ref<Core::AchievementManager> value) {
    achievementManager_ = std::move(value);
  }
  engine::Ref<Core::Storyline> Storyline() const { return storyline_; }
  void SetStoryline(engine::Ref<Core::Storyline> value) { storyline_ = std::move(value); }
  engine::Ref<Core::InfoBoxManager> InfoBoxManager() const { return infoBoxManager_; }
  void SetInfoBoxManager(engine::Ref<Core::InfoBoxManager> value) {
    infoBoxManager_ = std::move(value);
  }
  engine::Ref<Core::SceneLoader> SceneLoader() const { return sceneLoader_; }
  void SetSceneLoader(engine::Ref<Core::SceneLoader> value) { sceneLoader_ = std::move(value); }
  engine::Ref<Core::AdvancedDialogFeedback> AdvancedDialogFeedback() const {
    return advancedDialogFeedback_;
  }
  void SetAdvancedDialogFeedback(engine::Ref<Core::AdvancedDialogFeedback> value) {
    advancedDialogFeedback_ = std::move(value);
  }
  engine::Ref<Core::ArrowNav> ArrowNav() const { return arrowNav_; }
  void SetArrowNav(engine::Ref<Core::ArrowNav> value) { arrowNav_ = std::move(value); }
  engine::Ref<Core::NavigationNodes> NavNodeManager() const { return navNodeManager_; }
  void SetNavNodeManager(engine::Ref<Core::NavigationNodes> value) {
    navNodeManager_ = std::move(value);
  }
  engine::Ref<Core::MissionManager> MissionManager() const { return missionManager_; }
  void SetMissionManager(engine::Ref<Core::MissionManager> value) {
    missionManager_ = std::move(value);
  }
  engine::Ref<Core::GUIManager> GUIManager() const { return guiManager_; }
  void SetGUIManager(engine::Ref<Core::GUIManager> value) { guiManager_ = std::move(value); }
  engine::Ref<engine::ui::RectTransform> UIRoot() const { return uiRoot_; }
  void SetUIRoot(engine::Ref<engine::ui::RectTransform> value) { uiRoot_ = std::move(value); }
  engine::Ref<Core::GameEventManagerDriver> GameEventManager() const { return gameEventManager_; }
  void SetGameEventManager(engine::Ref<Core::GameEventManagerDriver> value) {
    gameEventManager_ = std::move(value);
  }
  engine::Ref<Core::MapBase> MiniMap() const { return miniMap_; }
  void SetMiniMap(engine::Ref<Core::MapBase> value) { miniMap_ = std::move(value); }
  engine::Ref<Core::Disorder> DisorderManager() const { return disorderManager_; }
  void SetDisorderManager(engine::Ref<Core::Disorder> value) {
    disorderManager_ = std::move(value);
  }
  engine::Ref<Core::ScoreUi> ScoreUi() const { return scoreUi_; }
  void SetScoreUi(engine::Ref<Core::ScoreUi> value) { scoreUi_ = std::move(value); }
  engine::Ref<Core::NavPointIcon> NavPointIcon() const { return navPointIcon_; }
  void SetNavPointIcon(engine::Ref<Core::NavPointIcon> value) { navPointIcon_ = std::move(value); }
  // Plain objects of the hub: the dialog chooser and the registry of requirement functions.
  const std::shared_ptr<Core::GameInteractionManager>& GameInteractionManager() const {
    return gameInteractionManager_;
  }
  void SetGameInteractionManager(std::shared_ptr<Core::GameInteractionManager> value) {
    gameInteractionManager_ = std::move(value);
  }
  const std::shared_ptr<Dialogs::RequirementsManager>& RequirementsManager() const {
    return requirementsManager_;
  }
  void SetRequirementsManager(std::shared_ptr<Dialogs::RequirementsManager> value) {
    requirementsManager_ = std::move(value);
  }

  // Applies a game description: its session length, its game events and the dialogs characters
  // may offer. The text form parses it first; an empty text takes the description of the session
  // context, else the module's built-in "GameDescription" resource. A description that does not
  // parse, or a session length that is not a whole number, is logged and applies nothing more.
  void SetGameDescription(const std::string& text);
  void SetGameDescription(const Core::SimDescription& gameDescription);
  // A description made of the two lists, either of which may be absent; nothing when both are.
  void SetGameDescription(const std::vector<std::string>* gameEvents,
                          const std::vector<std::string>* availableDialogs);

  // The session's tuning values (the singleton).
  static Core::Settings& Settings();
  // Forward to the singletons' instances.
  static ConsoleSystem::Console& Console();
  static Core::AudioManager& AudioManager();
  static Core::FPSMaintainer& FPSMaintainer();
  // The scene's voice-clip provider: the one that started last while it lives,
  // else one that declines every request.
  static Core::IAudioClipProvider& AudioCollection();

 protected:
  void Awake() override;
  // Asks a registered storyline to configure the session.
  void Start() override;

 private:
  static inline engine::Ref<BrisdalSim> s_instance;
  static inline bool s_exists = false;

  PropertyBindingSystem::BoolObservable isRunning_{"IsRunning"};
  std::string currentLanguage_;
  std::string dialogLanguage_;
  engine::Event<bool> isRunningChanged_;

  engine::Ref<Core::AchievementManager> achievementManager_;
  engine::Ref<Core::Storyline> storyline_;
  engine::Ref<Core::InfoBoxManager> infoBoxManager_;
  engine::Ref<Core::SceneLoader> sceneLoader_;
  engine::Ref<Core::AdvancedDialogFeedback> advancedDialogFeedback_;
  engine::Ref<Core::ArrowNav> arrowNav_;
  engine::Ref<Core::NavigationNodes> navNodeManager_;
  engine::Ref<Core::MissionManager> missionManager_;
  engine::Ref<Core::GUIManager> guiManager_;
  engine::Ref<engine::ui::RectTransform> uiRoot_;
  engine::Ref<Core::GameEventManagerDriver> gameEventManager_;
  engine::Ref<Core::MapBase> miniMap_;
  engine::Ref<Core::Disorder> disorderManager_;
  engine::Ref<Core::ScoreUi> scoreUi_;
  engine::Ref<Core::NavPointIcon> navPointIcon_;
  std::shared_ptr<Core::GameInteractionManager> gameInteractionManager_;
  std::shared_ptr<Dialogs::RequirementsManager> requirementsManager_;
};

}  // namespace Core
