#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/sprite.h"
#include "foundation/int_observable.h"
#include "foundation/observable_behaviour.h"
#include "foundation/string_observable.h"
#include "ui/panels/transition_state.h"

namespace engine {
class AudioClip;
class WebRequest;
class SceneObject;
class Transform;
}  // namespace engine

namespace Core {

class Character;
class GameEvent;
class IInteractable;
class Mission;
class MissionObjective;
class Model;
class ScoreModificator;
namespace PropertyBindingSystem {
class Texture;
}
namespace Dialogs::Models {
class Dialog;
class DialogNode;
}  // namespace Dialogs::Models

// The story controller of one play session. It registers on the hub when it wakes, keeps the
// session clock, reacts to the dialog engine's, the game events' and the triggers' bus messages,
// adds its developer commands to the console, reports the session to the older score service and
// ends it. Games derive their own storyline and change behaviour only through the virtual hooks;
// the rest of the system reaches it through the hub (BrisdalSim::Storyline). Main thread only.
class Storyline : public PropertyBindingSystem::ObservableBehaviour {
 public:
  using TraceLevel = Gui::PanelSupervision::TraceLevel;
  using DialogPtr = std::shared_ptr<Dialogs::Models::Dialog>;
  using NodePtr = std::shared_ptr<Dialogs::Models::DialogNode>;
  using GameEventPtr = std::shared_ptr<GameEvent>;
  using InteractionTest = std::function<bool(IInteractable*)>;
  using CharacterList = std::vector<engine::Ref<Core::Character>>;
  using TexturePtr = std::shared_ptr<PropertyBindingSystem::Texture>;

  static constexpr const char* kFullName = "Core.Storyline";

  // A switch for the game; the framework does not read it.
  static inline bool NeedsPlaythrough = true;

  Storyline();
  // A copy is a storyline of its own: the scene settings of the original, none of its state.
  Storyline(const Storyline& other);
  ~Storyline() override;

  // Scene settings.
  bool openUrlOnShutdown = false;
  std::string surveyUrl;
  std::vector<std::string> availableLanguages{"norwegian", "english"};
  bool supportsRecovery = false;
  engine::SpritePtr cursorTalk;
  engine::SpritePtr cursorEyeContactOpen;
  engine::SpritePtr cursorNoTalk;
  engine::SpritePtr cursorDefault;
  engine::SpritePtr cursorInteract;
  std::shared_ptr<engine::AudioClip> soundAmbience;
  TraceLevel debugLevel = TraceLevel::Info;
  // Template of the live log panel made on desktop builds.
  engine::Ref<engine::SceneObject> consolePlus;

  // The hub's storyline: the registered one while it lives, else null.
  static Storyline* HubStoryline();

  // --- observable state
  int SecondsRemaining() const { return secondsRemaining_.Value(); }
  void SetSecondsRemaining(int value);
  PropertyBindingSystem::IntObservable& SecondsRemainingObservable() { return secondsRemaining_; }
  // The clock as text. While nothing listens to it, it is made when read rather than every second.
  const std::string& TimeLeftString() const;
  PropertyBindingSystem::StringObservable& TimeLeftStringObservable();
  int SecondsElapsed() const;
  TraceLevel DebugLevel() const { return debugLevel; }
  const CharacterList& AllVisitors() const { return allVisitors_; }

  // --- stored properties
  engine::Ref<Core::Character> TalkingTo;
  std::string MapRequirement;
  GameEventPtr ActiveEvent;
  engine::Ref<Core::Model> DialogFocus;
  std::string LoadText;
  std::string CurrentLocation;
  bool UnderTest = false;
  std::int32_t PlaythroughId = 0;
  std::int32_t HighScore = 0;
  bool RenderTime = false;
  bool IsInteractingWithItem = false;
  bool IsTimedGame = false;
  std::vector<std::string> RecoveredAchievements;
  std::vector<std::string> RecoveredMoods;
  std::vector<std::string> RecoveredScores;
  bool ScoresSaved = false;
  bool MoodsSaved = false;
  bool AchievementsSaved = false;
  TexturePtr LoadScreen;
  bool Locked = false;
  std::int32_t TimeOffset = 0;
  bool IsDone = false;

  // Cursor images read by the behaviour states' cursor table and the software cursor.
  const engine::SpritePtr& CursorTalk() const { return cursorTalk; }
  const engine::SpritePtr& CursorEyeContactOpen() const { return cursorEyeContactOpen; }
  const engine::SpritePtr& CursorNoTalk() const { return cursorNoTalk; }
  const engine::SpritePtr& CursorDefault() const { return cursorDefault; }
  const engine::SpritePtr& CursorInteract() const { return cursorInteract; }
  const std::shared_ptr<engine::AudioClip>& SoundAmbience() const { return soundAmbience; }

  // Recovery state of an interrupted playthrough.
  bool IsRecoveryReady() const { return isRecoveryReady_; }
  bool IsShowingRecovery() const { return isShowingRecovery_; }
  bool IsSessionClosed() const { return sessionClosed_; }

  // --- hooks a game's storyline overrides
  virtual std::string TimeLeft() const;
  // Null when the storyline keeps no list; the base gives the registered characters.
  virtual const CharacterList* GetCharacters();
  virtual void OnAwake() {}
  virtual void OnGameEvent(const GameEventPtr& gameEvent);
  virtual DialogPtr GetDialogFor(IInteractable* interactable);
  virtual bool InsideShop(const engine::Vector3& position);
  virtual bool IsLocked() { return Locked; }
  virtual bool IsGuiBlockingMouse();
  virtual void QualityChanged(int level);
  virtual engine::Vector3 ViewPointOffset(const engine::Transform& transform);
  virtual engine::Vector3 LookAtAveragePositionOffset(const engine::Transform& transform);
  virtual void HandleDialogScoreFeedback(const std::string& type, int value);
  virtual void MissionBegin(Mission& mission);
  virtual void MissionEnd(Mission& mission);
  virtual void MissionUpdate(Mission& mission);
  virtual void MissionObjectiveEnd(MissionObjective& objective);
  virtual void MissionObjectiveUpdate(MissionObjective& objective);
  virtual void MissionObjectiveBegin(MissionObjective& objective);
  virtual void ActivateDialogForCharacter(Character* character);
  virtual void ShowReflection(bool show);
  virtual void HandleThoughtBubble(const std::string& npcTag, Character* character,
                                   const std::string& thought);
  virtual void MindsetsChanged() {}
  virtual void AboutToLoad(const std::string& scene);
  virtual void HandleDirt(const engine::Transform& transform);
  virtual void HandleFirstDisorder(const engine::Transform& transform);
  virtual void CustomScoreMapping(const Core::ScoreModificator& modificator);
  // Empty: keep the caller's test.
  virtual InteractionTest GetInteractionFor(IInteractable* interactable, InteractionTest test);
  // The minimap icon's name for the character (the hub's minimap's icon textures).
  virtual std::string GetIconForCharacter(Character* character);
  virtual void RegisterCharacter(Character* character);
  virtual bool DidPassSimulation() { return true; }
  // A present value is the player's answer to whether it may interact.
  virtual std::optional<bool> CanInteract() { return std::nullopt; }
  virtual float MaxScore(const std::string& score);
  virtual void ShowFeedback(const std::string& text);
  virtual void HandleDisorder(const engine::Transform& transform);
  virtual void ShowReflection(const NodePtr& node);
  virtual engine::Routine GoToSurveyAndQuit();
  virtual void PreStart() {}
  virtual void ConfigureForOfflineBuild() {}
  virtual void HandleShowRecovery() {}
  virtual void HandleHideRecovery(bool recover);
  virtual void TriggerHandler(const std::any& nameAndTransform);
  virtual void OnConfigureConsole() {}
  virtual void SessionClosed() {}
  virtual bool ShouldShowRecovery();
  virtual void DialogFeedbackHandler(const std::any& payload);
  virtual void DialogTagHandler(const std::any& payload);
  virtual void DialogContextFeedbackHandler(const std::any& payload);
  virtual void DialogStartHandler(const std::any& payload);
  virtual void DialogEndHandler(const std::any& payload);
  virtual void RestorePreviousState();
  virtual void OnLastEvent();
  virtual void LoadNextLevel();
  virtual void Teleport(const std::string& location);
  virtual void SaveGameState();
  // Negative, neutral and positive counts; empty when there is no character list.
  virtual std::optional<std::array<int, 3>> GetMoodSummary();
  // Adds the recovered mood counts of an interrupted play to `counts`; false, changing nothing,
  // unless exactly three were recovered. A count that is no number adds nothing (logged).
  bool AddRecoveredMoods(std::array<int, 3>& counts) const;
  virtual void DoGameEnd();
  virtual engine::Routine SaveScores(bool isEnd);

  // --- plain operations
  void SetLoadScreen(TexturePtr texture) { LoadScreen = std::move(texture); }
  void Lock(bool isLocked) { Locked = isLocked; }
  void OverrideRunTime(int seconds) { SetSecondsRemaining(seconds); }
  void ConfigureGameDescription() { ConfigureForOfflineBuild(); }
  void SaveAndQuit();
  static void LogStuff(const std::string& text);
  void OnGameEnd();
  void InternalGameEventHandler(const std::any& payload);
  void ConfigureConsole();

  // Reporting to the older score service.
  void RecoverPlaythrough();
  void WebQueryHandler(const std::any& payload);
  engine::Routine SaveAndFinish();
  engine::Routine SaveScoresAzure(bool isEnd);
  engine::Routine CloseSession();
  void SaveScoresOffline();
  // Finished without an error, and the reply says "success" as a word.
  static bool RequestSuccess(const engine::WebRequest& request);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Whether a line of that level passes the storyline's trace gate.
  bool Traces(TraceLevel level) const { return debugLevel >= level; }

 private:
  void RegisterBusHandlers();
  void TickClock();
  // Something listens to the clock's text: its observable, or the storyline's property changes.
  bool IsTimeLeftStringShown();
  void RefreshTimeLeftString();
  void ShowScoreText(const std::string& type, int value);
  void ApplyRecoveryReply(const std::string& text);

  CharacterList allVisitors_;
  float ticker_ = 0.0f;
  bool isRecoveryReady_ = false;
  bool isShowingRecovery_ = false;
  PropertyBindingSystem::IntObservable secondsRemaining_{"SecondsRemaining"};
  PropertyBindingSystem::StringObservable timeLeftString_{"TimeLeftString"};
  // The clock changed while nothing showed its text.
  bool timeLeftStale_ = false;
  bool sessionClosed_ = false;
  int qualityListener_ = 0;

  friend class StorylineTestAccess;
};

}  // namespace Core
