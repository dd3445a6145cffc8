/*
 * Runs one play session of the simulation: a countdown clock, reactions to messages from the
 * shared bus, and the saving and closing of the session on the score service. Awake hands this
 * object to the hub, Start subscribes to the bus and fills the clock, and Update ends a timed game
 * and then ticks. A game event becomes ActiveEvent, which missions, recovery and saving consult
 * later. The last event stops the clock, copies results into DataCarrier and starts SaveAndFinish,
 * which awaits the final save before it closes the session. Hub, player and managers may be
 * absent, so they are looked up at the moment of use.
 */
#include "dialogs/storyline.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include "app/brisdal_sim.h"
#include "app/c.h"
#include "app/config.h"
#include "app/console.h"
#include "app/console_plus_live.h"
#include "app/data_carrier.h"
#include "app/fps_maintainer.h"
#include "app/js_mediator.h"
#include "app/log.h"
#include "app/message.h"
#include "app/settings.h"
#include "app/string_extensions.h"
#include "backend/playthroughs/web_query.h"
#include "backend/playthroughs/web_query_result.h"
#include "characters/character.h"
#include "characters/mindsets.h"
#include "dialogs/advanced_dialog_feedback.h"
#include "dialogs/audio/audio_manager.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/dialog_parser.h"
#include "dialogs/game_event.h"
#include "dialogs/game_event_manager.h"
#include "dialogs/game_event_manager_driver.h"
#include "dialogs/game_interaction_manager.h"
#include "dialogs/models/dialog.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/input.h"
#include "engine/core/preferences.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/text/ascii_case.h"
#include "engine/text/number_text.h"
#include "engine/web/web_form.h"
#include "engine/web/web_request.h"
#include "engine/web/web_utility.h"
#include "foundation/execute.h"
#include "foundation/texts.h"
#include "foundation/web_request_extensions.h"
#include "player/player.h"
#include "player/player_control.h"
#include "scoring/achievement.h"
#include "scoring/achievement_manager.h"
#include "scoring/mission.h"
#include "scoring/mission_manager.h"
#include "scoring/score.h"
#include "scoring/score_manager.h"
#include "scoring/score_modificator.h"
#include "scoring/score_renderer.h"
#include "ui/widgets/combat_text_spawner.h"
#include "ui/widgets/floating_text_spawner.h"
#include "ui/widgets/gui_manager.h"
#include "ui/widgets/info_box_manager.h"
#include "ui/widgets/map_base.h"
#include "ui/widgets/mouse_drawing.h"

namespace Core {

namespace {

using MessageSystem::Message;
using MessageSystem::MessageListener;
using SE = Extension::StringExtensions;

// A cursor image of the scene, named by its texture: the images themselves are assets.
engine::SpritePtr CursorImage(const nlohmann::json& j) {
  // A missing name is rejected while the scene loads, and the message quotes the offending JSON.
  // An empty string fails in the same way as a number or an object.
  if (!j.is_string() || j.get<std::string>().empty())
    throw std::invalid_argument("a cursor image is the name of its texture, got " + j.dump());
  auto image = std::make_shared<engine::Sprite>();
  image->name = j.get<std::string>();
  image->textureName = image->name;
  return image;
}

// Runs during static initialisation and makes the type known under kFullName. The field strings
// are the keys matched against scene data, so renaming one breaks scenes that use it. Plain
// members are bound by pointer; the references and cursor images need a lambda to convert the JSON
// first.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<Storyline>(Storyline::kFullName)
      .Field("openUrlOnShutdown", &Storyline::openUrlOnShutdown)
      .Field("surveyUrl", &Storyline::surveyUrl)
      .Field("availableLanguages", &Storyline::availableLanguages)
      .Field("supportsRecovery", &Storyline::supportsRecovery)
      .Field("consolePlus",
             [](Storyline& s, const nlohmann::json& j) {
               s.consolePlus = engine::Ref<engine::SceneObject>(engine::SceneFile::ResolveRef(j));
             })
      .Field("cursorTalk",
             [](Storyline& s, const nlohmann::json& j) { s.cursorTalk = CursorImage(j); })
      .Field("cursorEyeContactOpen",
             [](Storyline& s, const nlohmann::json& j) { s.cursorEyeContactOpen = CursorImage(j); })
      .Field("cursorNoTalk",
             [](Storyline& s, const nlohmann::json& j) { s.cursorNoTalk = CursorImage(j); });
  return true;
}();

MessageSystem::MessageBus& Bus() { return DataCarrier::Instance().MessageBus(); }

// Returns null while no BrisdalSim exists, so callers must test the result before using it.
BrisdalSim* Hub() { return BrisdalSim::Exists() ? BrisdalSim::Instance() : nullptr; }

// Empty pieces are kept: "a;;b" gives "a", "" and "b", and an empty text gives one empty piece
// rather than none. ApplyRecoveryReply depends on both, because it counts the pieces and guards
// against empty ones.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    // After the last separator, find returns npos and the rest of the text becomes the final
    // piece.
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// substr clamps the length, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Without a text table the score's own key is shown instead of a translation.
std::string LocalizedScoreName(const std::string& type) {
  return Utilities::Texts::Exists() ? Utilities::Texts::Instance().GetText(type) : type;
}

}  // namespace

Storyline::Storyline() = default;

// Copies the configuration fields but not the state of a running session: the clock, the active
// event, the recovered data and the saved flags start from their own initial values. A new
// configuration field has to be added here by hand, or copies will silently lose it.
Storyline::Storyline(const Storyline& other)
    : PropertyBindingSystem::ObservableBehaviour(other),
      openUrlOnShutdown(other.openUrlOnShutdown),
      surveyUrl(other.surveyUrl),
      availableLanguages(other.availableLanguages),
      supportsRecovery(other.supportsRecovery),
      cursorTalk(other.cursorTalk),
      cursorEyeContactOpen(other.cursorEyeContactOpen),
      cursorNoTalk(other.cursorNoTalk),
      cursorDefault(other.cursorDefault),
      cursorInteract(other.cursorInteract),
      soundAmbience(other.soundAmbience),
      debugLevel(other.debugLevel),
      consolePlus(other.consolePlus) {}

Storyline::~Storyline() = default;

// The storyline the hub holds now, which need not be this object, since Awake of a later storyline
// replaces it. Null when there is no hub or it holds none.
Storyline* Storyline::HubStoryline() {
  BrisdalSim* hub = Hub();
  return hub ? hub->Storyline().Get() : nullptr;
}

// Start, TickClock and the SetTime command all write the clock through here, so the listener added
// in Start sees their changes and keeps the time text in step.
void Storyline::SetSecondsRemaining(int value) {
  secondsRemaining_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
}

// Derived from the configured duration, not measured: with 600 seconds configured and 540 left,
// the result is 60. Changing the clock with SetTime therefore changes the elapsed time too.
int Storyline::SecondsElapsed() const {
  return BrisdalSim::Settings().DurationSeconds - SecondsRemaining();
}

// Minutes are not carried over into hours: 125 seconds gives "02:05" and 3725 gives "62:05".
std::string Storyline::TimeLeft() const {
  const int seconds = SecondsRemaining();
  return engine::FormatArgs("{0:D2}:{1:D2}", seconds / 60, seconds % 60);
}

const std::string& Storyline::TimeLeftString() const {
  // Making the text late changes no state anyone can see: nothing listened when it changed.
  if (timeLeftStale_) const_cast<Storyline*>(this)->RefreshTimeLeftString();
  return timeLeftString_.Value();
}

// Refreshes a stale text before handing out the observable, so a new subscriber starts from the
// current time and not from the last one that was formatted.
PropertyBindingSystem::StringObservable& Storyline::TimeLeftStringObservable() {
  if (timeLeftStale_) RefreshTimeLeftString();
  return timeLeftString_;
}

// The text can be watched through its own event or through this object's general PropertyChanged
// event, and listeners may be added at run time or be persistent. One of any of these four kinds
// is enough to make formatting worthwhile.
bool Storyline::IsTimeLeftStringShown() {
  const auto& own = timeLeftString_.OnChanged();
  const PropertyBindingSystem::PropertyChangedEventHandler* changes = PropertyChanged();
  return own.RuntimeListenerCount() > 0 || own.GetPersistentEventCount() > 0 ||
         (changes &&
          (changes->RuntimeListenerCount() > 0 || changes->GetPersistentEventCount() > 0));
}

void Storyline::RefreshTimeLeftString() {
  // Cleared before Set, so a listener that reads TimeLeftString during the notification does not
  // start a second refresh.
  timeLeftStale_ = false;
  timeLeftString_.Set(engine::Ref<engine::Object>(this), TimeLeft(), PropertyChanged(), {});
}

// --- lifecycle

void Storyline::Awake() {
  (void)kRegistered;
  // The id travels between scenes in a static of DataCarrier. It is copied here first because
  // recovery and saving use the member; OnGameEnd writes it back.
  PlaythroughId = DataCarrier::playthroughId;
  // In the editor, a current language that this storyline does not list is replaced by the first
  // one listed. This has to happen before the hub is given its languages below.
  if (engine::Application::isEditor() && !availableLanguages.empty() &&
      std::find(availableLanguages.begin(), availableLanguages.end(), JSMediator::Language()) ==
          availableLanguages.end()) {
    JSMediator::SetLanguage(availableLanguages.front());
  }
  if (BrisdalSim* hub = Hub()) {
    const std::optional<std::string>& dialogOverride =
        BrisdalSim::Settings().dialogLanguageOverride;
    // Dialogs may use another language than the rest of the interface: a non-empty override in the
    // settings wins here, while the current language set next ignores it.
    hub->SetDialogLanguage(dialogOverride && !dialogOverride->empty() ? *dialogOverride
                                                                      : JSMediator::Language());
    hub->SetCurrentLanguage(JSMediator::Language());
    hub->SetStoryline(engine::Ref<Storyline>(this));
  }
  if (Traces(TraceLevel::Verbose)) {
    engine::Debug::Log(
        SE::C("Link was set to " + Owner().Name() + " (" + TypeName() + ")", Extension::C::Magenta),
        this);
  }
  // The hook comes last, so a derived storyline finds the languages chosen and the hub already
  // linked to it.
  OnAwake();
}

void Storyline::Start() {
  // Hook for work that must be done before messages can reach the handlers.
  PreStart();
  RegisterBusHandlers();
  RecoverPlaythrough();
  Bus().Register(Message::Type::WEB_QUERY_RESULT,
                 MessageListener::Member(this, &Storyline::WebQueryHandler));
  ConfigureConsole();

  // UnderTest enables the time scale keys in Update and unlocks the console. It starts true only
  // in the editor; the "Test" command can flip it in other builds.
  if (engine::Application::isEditor()) {
    UnderTest = true;
  } else if (engine::Application::isDesktopPlayer()) {
    UnderTest = false;
    // The extra console is created only if no instance is alive yet and the scene names one, so
    // loading another storyline does not add a second.
    if (Utilities::ConsolePlusLive::Instance() == nullptr && consolePlus) {
      engine::Instantiate(*consolePlus.Get());
    }
  } else {
    UnderTest = false;
  }

  SetSecondsRemaining(BrisdalSim::Settings().DurationSeconds);
  if (Traces(TraceLevel::Info)) {
    engine::Debug::Log(engine::FormatArgs("Storyline session duration: {0}m {1}s",
                                          SecondsRemaining() / 60, SecondsRemaining() % 60),
                       this);
  }
  // From here on Update may end the game when no seconds remain, so the clock has to hold the full
  // duration before this is set.
  IsTimedGame = true;
  // OnDestroy removes this listener by building the same action again, so object, method and name
  // must stay identical in both places.
  if (FPSMaintainer::Exists()) {
    FPSMaintainer::Instance().OnQualityChanged().AddListener(
        SceneAction<int>(this, &Storyline::QualityChanged, "QualityChanged"));
  }
  // The clock ticks every second; its text is formatted only when something shows it.
  secondsRemaining_.AddChangeListener([this](int) {
    // With a listener present the text is rebuilt at once. Otherwise it is only marked stale, and
    // the getters rebuild it when somebody asks.
    if (IsTimeLeftStringShown()) {
      RefreshTimeLeftString();
    } else {
      timeLeftStale_ = true;
    }
  });
}

void Storyline::RegisterBusHandlers() {
  // Bound through the member pointers of the virtual hooks, so a derived storyline's overrides get
  // the messages.
  MessageSystem::MessageBus& bus = Bus();
  bus.Register(Message::Type::GAME_EVENT,
               MessageListener::Member(this, &Storyline::InternalGameEventHandler));
  bus.Register(Message::Type::DIALOG_FEEDBACK,
               MessageListener::Member(this, &Storyline::DialogFeedbackHandler));
  bus.Register(Message::Type::DIALOG_CONTEXT_FEEDBACK,
               MessageListener::Member(this, &Storyline::DialogContextFeedbackHandler));
  bus.Register(Message::Type::DIALOG_TAG,
               MessageListener::Member(this, &Storyline::DialogTagHandler));
  bus.Register(Message::Type::DIALOG_START,
               MessageListener::Member(this, &Storyline::DialogStartHandler));
  bus.Register(Message::Type::DIALOG_END,
               MessageListener::Member(this, &Storyline::DialogEndHandler));
  bus.Register(Message::Type::TRIGGER, MessageListener::Member(this, &Storyline::TriggerHandler));
}

void Storyline::Update() {
  Player* player = Player::Exists() ? Player::Instance() : nullptr;
  const bool playerTalking = player && player->IsTalking();
  // A conversation in progress may run past zero; the end is announced in the first frame in which
  // the player no longer talks. IsDone keeps the message from being sent again in later frames.
  if (SecondsRemaining() <= 0 && !playerTalking && !IsDone && IsTimedGame) {
    // This only announces the end. Saving and closing are started by OnLastEvent, when the last
    // game event arrives.
    Bus().SendMessage(Message::Type::GAME_END, MessageSystem::MessageData());
    if (Traces(TraceLevel::Info)) engine::Debug::Log("This story is at an end...", this);
    IsDone = true;
  }

  if (UnderTest) {
    // Each press adds 5 to the time scale, so from 1 it goes to 6 and then 11. PageDown returns to
    // 1 in one step.
    if (engine::Input::GetKeyDown(engine::KeyCode::PageUp)) {
      engine::Time::SetTimeScale(engine::Time::timeScale() + 5.0f);
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::PageDown)) engine::Time::SetTimeScale(1.0f);
  }

  const bool showRecovery = ShouldShowRecovery();
  // The freeze is applied again in each frame in which recovery should show, so another piece of
  // code that changes the control state does not free the player for longer than a frame.
  if (supportsRecovery && isRecoveryReady_ && ActiveEvent && ActiveEvent->Name != "Intro" &&
      ActiveEvent->Name != "Slutt" && showRecovery) {
    if (PlayerControl* control = player ? player->CameraControl() : nullptr) {
      control->SetState(PlayerControl::SmoothMotion::FREEZE);
    }
  }
  // Unlike the freeze above, the recovery display is started once; the flag stops later frames
  // from starting it again.
  if (showRecovery && !isShowingRecovery_) {
    isShowingRecovery_ = true;
    HandleShowRecovery();
  }
  // The tick comes after the end-of-game test, so a clock that reaches zero here is acted on in
  // the next Update.
  TickClock();
}

void Storyline::TickClock() {
  BrisdalSim* hub = Hub();
  // While the hub is not running, no time is collected, so a pause is not made up for afterwards.
  if (!hub || !hub->IsRunning()) return;
  ticker_ += engine::Time::deltaTime();
  // At most one second a frame: a long frame leaves the rest in the ticker.
  if (ticker_ > 1.0f) {
    // Subtracting one second instead of resetting keeps the fraction. With 0.6 in the ticker and a
    // frame of 2.7 seconds the sum is 3.3: one second is taken now, 2.3 stays, and the following
    // frames take one second each until at most 1 is left.
    ticker_ -= 1.0f;
    SetSecondsRemaining(SecondsRemaining() - 1);
  }
}

void Storyline::OnDestroy() {
  if (FPSMaintainer::Exists()) {
    FPSMaintainer::Instance().OnQualityChanged().RemoveListener(
        SceneAction<int>(this, &Storyline::QualityChanged, "QualityChanged"));
  }
  // The flag lives in JSMediator and outlasts this object, so the survey opens at most once even
  // if several storylines are destroyed. It is set whether or not there is an address to open.
  if (JSMediator::HasSurveyBeenOpenedOnQuit()) return;
  JSMediator::SetHasSurveyBeenOpenedOnQuit(true);
  // GoToSurveyAndQuit fills both fields just before it quits; otherwise the values from the scene
  // decide.
  if (openUrlOnShutdown && !surveyUrl.empty()) engine::Application::OpenURL(surveyUrl);
}

// --- hooks with a base behaviour

const Storyline::CharacterList* Storyline::GetCharacters() { return &allVisitors_; }

// Adds to the list that GetCharacters returns and GetMoodSummary counts. Duplicates are not
// filtered, so a character registered twice is counted twice.
void Storyline::RegisterCharacter(Character* character) { allVisitors_.emplace_back(character); }

Storyline::DialogPtr Storyline::GetDialogFor(IInteractable*) { return nullptr; }

bool Storyline::InsideShop(const engine::Vector3&) { return true; }

// The interface blocks the mouse unless the hub's storyline is interacting with an item. Without a
// hub storyline the answer is true.
bool Storyline::IsGuiBlockingMouse() {
  Storyline* hubStoryline = HubStoryline();
  return !(hubStoryline && hubStoryline->IsInteractingWithItem);
}

// Level 0 turns both shader groups off, levels 1 and 2 enable the light ones, and level 3 enables
// both. Levels outside 0 to 3 leave the present setting alone.
void Storyline::QualityChanged(int level) {
  if (level < 0 || level > 3 || !FPSMaintainer::Exists()) return;
  FPSMaintainer& maintainer = FPSMaintainer::Instance();
  maintainer.EnableLightShaders(level >= 1);
  maintainer.EnableHeavyShaders(level == 3);
}

engine::Vector3 Storyline::ViewPointOffset(const engine::Transform&) { return {0, 0, 0}; }

// The offset follows the transform's own up axis, so for a tilted character it points down along
// the body and not straight down in the world.
engine::Vector3 Storyline::LookAtAveragePositionOffset(const engine::Transform& transform) {
  return transform.up() * -0.35f;
}

// The floating text spawner is preferred when the scene has one; the combat text spawner is the
// fallback, so the score never appears twice.
void Storyline::ShowScoreText(const std::string& type, int value) {
  const std::string text = LocalizedScoreName(type);
  if (FloatingTextSpawner::Exists()) {
    FloatingTextSpawner::Instance().SpawnText(text, value, false);
  } else {
    CombatTextSpawner::Instance().SpawnText(text, value);
  }
}

void Storyline::HandleDialogScoreFeedback(const std::string& type, int value) {
  if (value != 0) ShowScoreText(type, value);
  if (!AudioManager::Exists()) return;
  if (value > 0) {
    AudioManager::Instance().PlayPositiveScore(0.3f);
  } else {
    AudioManager::Instance().PlayVeryNegativeScore(0.6f);
  }
}

void Storyline::MissionBegin(Mission&) {}

// OnGameEvent spawns the mission that bears the event's name, so the end of that mission also ends
// the event. Missions with other names leave the event active.
void Storyline::MissionEnd(Mission& mission) {
  if (ActiveEvent && mission.Name == ActiveEvent->Name) ActiveEvent->Active = false;
}

void Storyline::MissionUpdate(Mission&) {}
void Storyline::MissionObjectiveEnd(MissionObjective&) {}
void Storyline::MissionObjectiveUpdate(MissionObjective&) {}
void Storyline::MissionObjectiveBegin(MissionObjective&) {}
void Storyline::ActivateDialogForCharacter(Character*) {}
void Storyline::ShowReflection(bool) {}
void Storyline::HandleThoughtBubble(const std::string&, Character*, const std::string&) {}
void Storyline::AboutToLoad(const std::string&) {}
void Storyline::HandleDirt(const engine::Transform&) {}
void Storyline::HandleFirstDisorder(const engine::Transform&) {}
void Storyline::CustomScoreMapping(const ScoreModificator&) {}
void Storyline::HandleHideRecovery(bool) {}
void Storyline::TriggerHandler(const std::any&) {}

Storyline::InteractionTest Storyline::GetInteractionFor(IInteractable*, InteractionTest) {
  return {};
}

// Later tests override earlier ones: grey by default, yellow once looked at, green after a talk,
// and red for mood 0 whatever else holds. A character that was looked at and talked to but has
// mood 0 is therefore red. The "leaving" tag picks the dark variant, except for grey, which has
// none here. Without a map or character the result is empty.
std::string Storyline::GetIconForCharacter(Character* character) {
  BrisdalSim* hub = Hub();
  MapBase* map = hub ? hub->MiniMap().Get() : nullptr;
  if (!map || !character) return {};
  const bool leaving = character->HasTag("leaving");
  std::string icon = map->minimapGreyShopper;
  if (character->HasTag("LookedAt")) {
    icon = leaving ? map->minimapYellowDark : map->minimapYellowShopper;
  }
  if (character->HasTag("HadTalk"))
    icon = leaving ? map->minimapGreenDark : map->minimapGreenShopper;
  if (Core::Mindsets* mindsets = character->Mindsets();
      mindsets && mindsets->IsMindset("mood", 0)) {
    return leaving ? map->minimapRedDark : map->minimapRedShopper;
  }
  return icon;
}

float Storyline::MaxScore(const std::string&) { return 0.0f; }

// Without a hub or info box the text is dropped silently.
void Storyline::ShowFeedback(const std::string& text) {
  BrisdalSim* hub = Hub();
  if (InfoBoxManager* infoBox = hub ? hub->InfoBoxManager().Get() : nullptr) {
    infoBox->CreateInfoBubble(text);
  }
}

// The 5 points are sent to the score listeners and shown on screen in two separate steps, so the
// two numbers must be changed together. The modificator also carries the position of the disorder.
void Storyline::HandleDisorder(const engine::Transform& transform) {
  const Score* tidy = Score::KEEP_STORE_TIDY();
  if (!tidy) return;
  Bus().SendMessage(Message::Type::SCORE,
                    std::make_shared<ScoreModificator>(tidy, 5, transform.position()));
  ShowScoreText(tidy->Name(), 5);
}

void Storyline::ShowReflection(const NodePtr& node) {
  BrisdalSim* hub = Hub();
  if (AdvancedDialogFeedback* feedback = hub ? hub->AdvancedDialogFeedback().Get() : nullptr) {
    feedback->SetFeedbackNode(node);
  }
}

// Recovery is offered only after ApplyRecoveryReply has accepted a reply, and not during the
// "Intro" or "Slutt" events. Before the first game event there is no ActiveEvent and the answer is
// false.
bool Storyline::ShouldShowRecovery() {
  if (!ActiveEvent) return false;
  return supportsRecovery && isRecoveryReady_ && ActiveEvent->Name != "Intro" &&
         ActiveEvent->Name != "Slutt";
}

// --- bus handlers

void Storyline::InternalGameEventHandler(const std::any& payload) {
  // any_cast matches the exact type only, so a payload of another type, like a null pointer, is
  // ignored.
  if (const auto* gameEvent = std::any_cast<GameEventPtr>(&payload); gameEvent && *gameEvent) {
    OnGameEvent(*gameEvent);
  }
}

// Reached from the bus and directly from the "ge:event" console command.
void Storyline::OnGameEvent(const GameEventPtr& gameEvent) {
  if (!gameEvent) return;
  if (Traces(TraceLevel::Info)) {
    engine::Debug::Log(
        Extension::Log::Method(this, "OnGameEvent", {Extension::Log::Value(gameEvent->Name)},
                               "SecondsRemaining = " + std::to_string(SecondsRemaining())),
        this);
  }
  // Stored before the hub is consulted, so ActiveEvent is current even without a hub, and a
  // mission spawned below already finds its event in place.
  ActiveEvent = gameEvent;
  BrisdalSim* hub = Hub();
  if (!hub) return;
  // An event need not have a mission; one is spawned only if the manager knows a mission by the
  // event's name.
  if (MissionManager* missions = hub->MissionManager().Get();
      missions && missions->MissionExists(gameEvent->Name)) {
    missions->SpawnMission(gameEvent->Name);
  }
  GameEventManagerDriver* driver = hub->GameEventManager().Get();
  if (driver && driver->EventManager() && driver->EventManager()->IsLastEvent(gameEvent)) {
    OnLastEvent();
  }
}

void Storyline::OnLastEvent() {
  BrisdalSim* hub = Hub();
  if (hub) {
    if (InfoBoxManager* infoBox = hub->InfoBoxManager().Get()) infoBox->Clear();
    // Stops TickClock, so the remaining time stays as it was when the last event came.
    hub->SetIsRunning(false);
  }
  // Must come before the routine: CloseSession reads the high score from DataCarrier, and
  // OnGameEnd is what puts it there.
  OnGameEnd();
  StartRoutine(SaveAndFinish(), "SaveAndFinish");
}

void Storyline::OnGameEnd() {
  // These values are kept in DataCarrier so that they are still there after this storyline is
  // gone.
  DataCarrier::companyId = JSMediator::CompanyId();
  DataCarrier::playthroughId = PlaythroughId;
  DataCarrier::employeeId = JSMediator::EmployeeId();
  DataCarrier& carrier = DataCarrier::Instance();
  carrier.SetHighScore(HighScore);
  carrier.SetHasPlayed(true);
  // Without an id the score readouts are not handed over, though the high score and the played
  // mark have been set by now.
  if (PlaythroughId == 0) {
    engine::Debug::LogError("Mangler PlaythroughId!", this);
    return;
  }
  DoGameEnd();
}

void Storyline::DoGameEnd() {
  if (!ScoreManager::Exists()) return;
  ScoreManager* scores = ScoreManager::Instance();
  if (!scores) return;
  if (Traces(TraceLevel::Verbose)) {
    std::string names;
    // The list may hold empty entries; they are skipped here and again when the scores are posted.
    for (const auto& readout : scores->ScoreRendrers) {
      if (!readout) continue;
      if (!names.empty()) names += ", ";
      names += readout->Name();
    }
    engine::Debug::Log("Readying scores: " + names, this);
  }
  DataCarrier::Instance().SetScores(scores->ScoreRendrers);
}

void Storyline::DialogFeedbackHandler(const std::any& payload) {
  const auto* text = std::any_cast<std::string>(&payload);
  // A payload that is not a string still calls ShowFeedback, with an empty text.
  ShowFeedback(text ? *text : std::string());
}

void Storyline::DialogContextFeedbackHandler(const std::any& payload) {
  const auto* text = std::any_cast<std::string>(&payload);
  BrisdalSim* hub = Hub();
  // Goes straight to the info box and not through ShowFeedback, so a change to ShowFeedback does
  // not affect context feedback.
  if (InfoBoxManager* infoBox = hub ? hub->InfoBoxManager().Get() : nullptr) {
    infoBox->CreateInfoBubble(text ? *text : std::string());
  }
}

// Acts on two tag prefixes, with the name after the colon: "spawn_mission:Fruit" spawns the
// mission "Fruit". Other tags pass without effect. Matching is case-sensitive and no spaces are
// trimmed.
void Storyline::DialogTagHandler(const std::any& payload) {
  const auto* tag = std::any_cast<std::string>(&payload);
  if (!tag) return;
  static constexpr std::string_view kSpawnMission = "spawn_mission:";
  static constexpr std::string_view kTeleport = "teleport:";
  if (StartsWith(*tag, kSpawnMission)) {
    BrisdalSim* hub = Hub();
    MissionManager* missions = hub ? hub->MissionManager().Get() : nullptr;
    if (!missions) return;
    const std::shared_ptr<Mission> mission =
        missions->SpawnMission(tag->substr(kSpawnMission.size()));
    // A giver that the mission already has is kept. Otherwise the character in the current dialog
    // becomes the giver, since the tag came from that dialog.
    if (mission && !mission->MissionGiver) {
      Dialogs::DialogParser* parser =
          Dialogs::DialogManager::Exists() ? Dialogs::DialogManager::Instance().Parser() : nullptr;
      if (parser) mission->MissionGiver = parser->CurrentNpc;
    }
    return;
  }
  if (StartsWith(*tag, kTeleport)) {
    Storyline* hubStoryline = HubStoryline();
    // With 10 seconds or less on the clock the move is refused. The sequence in Teleport waits 2.5
    // and then 4 seconds, 6.5 in total, before the dialog panel is back.
    if (hubStoryline && hubStoryline->SecondsRemaining() > 10) {
      Teleport(tag->substr(kTeleport.size()));
    }
  }
}

void Storyline::DialogStartHandler(const std::any& payload) {
  const auto* items = std::any_cast<MessageSystem::ObjectArray>(&payload);
  // The character is the second item of the array, so shorter arrays are ignored. The cast needs
  // exactly a Character pointer; a pointer stored as a derived type would not match.
  if (!items || items->size() < 2) return;
  if (const auto* npc = std::any_cast<Character*>(&(*items)[1]); npc && *npc) {
    TalkingTo = engine::Ref<Character>(*npc);
  }
}

void Storyline::DialogEndHandler(const std::any&) {
  TalkingTo = nullptr;
  // An interim save: passing false leaves the saved flags unset, so the final save sends
  // everything again.
  StartRoutine(SaveScores(false), "SaveScores");
}

// --- story operations

void Storyline::Teleport(const std::string& location) {
  // The named object must have children called "Player" and "NPC". If either is missing, the
  // method returns before anything has changed, so the dialog is not left paused.
  engine::SceneObject* target = engine::Scenes::Find(location);
  engine::SceneObject* playerSpot = target ? target->FindChild("Player") : nullptr;
  engine::SceneObject* npcSpot = target ? target->FindChild("NPC") : nullptr;
  if (!playerSpot || !npcSpot) return;

  Dialogs::DialogManager* dialogs =
      Dialogs::DialogManager::Exists() ? &Dialogs::DialogManager::Instance() : nullptr;
  if (dialogs) dialogs->PauseDialog();
  BrisdalSim* hub = Hub();
  if (GUIManager* gui = hub ? hub->GUIManager().Get() : nullptr) {
    gui->HideGUI("DialogPanel");
    gui->ShowGUI("GoToProduct");
  }
  // Captures nothing and finds the player anew on each call, because it runs once now and once
  // after the delay, when the player may have been replaced.
  auto resetCursor = [] {
    Player* player = Player::Exists() ? Player::Instance() : nullptr;
    PlayerControl* control = player ? player->CameraControl() : nullptr;
    if (MouseDrawing* mouse = control ? control->Mouse() : nullptr) {
      mouse->ChangeToDefaultImmediate();
    }
  };
  resetCursor();

  // The delayed call holds references instead of raw pointers, so it can find out whether an
  // object went away during the wait.
  const engine::Ref<engine::SceneObject> playerRef(playerSpot);
  const engine::Ref<engine::SceneObject> npcRef(npcSpot);
  const engine::Ref<Storyline> self(this);
  Utilities::Execute::Delayed(2.5f, [self, playerRef, npcRef, resetCursor] {
    Storyline* storyline = self.Get();
    if (!storyline) return;
    Player* player = Player::Exists() ? Player::Instance() : nullptr;
    if (player && playerRef) {
      player->GetTransform().SetPosition(playerRef->GetTransform().position());
      player->GetTransform().SetRotation(playerRef->GetTransform().rotation());
    }
    // The partner is read after the delay, not before. If the dialog ended in the meantime,
    // DialogEndHandler has cleared TalkingTo, and only the player is moved.
    Character* partner = storyline->TalkingTo.Get();
    if (partner && npcRef) {
      partner->GetTransform().SetPosition(npcRef->GetTransform().position());
      partner->GetTransform().SetRotation(npcRef->GetTransform().rotation());
    }
    // The talk resumes on the branch of the partner's current dialog frame, once both have been
    // moved.
    if (partner && partner->CurrentDialogFrame && Dialogs::DialogManager::Exists()) {
      Dialogs::DialogManager::Instance().StartDialog(partner->CurrentDialogFrame->Branch, player,
                                                     partner, AudioManager::FilterSet::None);
    }
    resetCursor();
    // The panels are swapped back 4 seconds after the move. The hub is looked up again because the
    // scene may have changed by then.
    Utilities::Execute::Delayed(4.0f, [] {
      BrisdalSim* hub = Hub();
      if (GUIManager* gui = hub ? hub->GUIManager().Get() : nullptr) {
        gui->ShowGUI("DialogPanel");
        gui->HideGUI("GoToProduct");
      }
    });
  });
}

void Storyline::LoadNextLevel() { engine::Scenes::LoadScene("EndScreen"); }

void Storyline::SaveGameState() { engine::Preferences::Save(); }

// Result i is the number of characters with mood i: moods 0, 2 and 2 give {1, 0, 2}. An empty list
// gives three zeros, while nullopt means that there was no storyline or list to count;
// SaveScoresAzure treats the two differently.
std::optional<std::array<int, 3>> Storyline::GetMoodSummary() {
  Storyline* hubStoryline = HubStoryline();
  const CharacterList* characters = hubStoryline ? hubStoryline->GetCharacters() : nullptr;
  if (!characters) return std::nullopt;
  std::array<int, 3> counts{0, 0, 0};
  for (const engine::Ref<Character>& ref : *characters) {
    Character* character = ref.Get();
    Core::Mindsets* mindsets = character ? character->Mindsets() : nullptr;
    if (!mindsets) continue;
    for (int classification = 0; classification < 3; ++classification) {
      if (mindsets->IsMindset("mood", classification)) {
        ++counts[classification];
        // A character counts once, under the lowest mood that matches.
        break;
      }
    }
  }
  return counts;
}

// Adds the counts from an earlier, recovered session: {1, 0, 2} with recovered "4", "1", "0"
// becomes {5, 1, 2}. False means that there were not exactly three recovered entries and counts is
// unchanged. An entry that is not a number is logged and skipped, and the result is still true.
bool Storyline::AddRecoveredMoods(std::array<int, 3>& counts) const {
  if (RecoveredMoods.size() != 3) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    if (const std::optional<int> recovered = engine::ParseInteger<int>(RecoveredMoods[i])) {
      counts[i] += *recovered;
    } else {
      engine::Debug::LogWarning("Recovered mood count is not a number: " + RecoveredMoods[i], this);
    }
  }
  return true;
}

// Starts only the survey-and-quit routine; score saving is started by DialogEndHandler and
// OnLastEvent.
void Storyline::SaveAndQuit() { StartRoutine(GoToSurveyAndQuit(), "GoToSurveyAndQuit"); }

void Storyline::LogStuff(const std::string& text) { engine::Debug::LogError(text); }

// --- console

void Storyline::ConfigureConsole() {
  using ConsoleSystem::ConsoleCommand;
  ConsoleSystem::Console& console = BrisdalSim::Console();
  // Commands stay with the console and may be run after this storyline is gone. The wrapper below
  // checks the reference first and reports failure in that case, so the command bodies can rely on
  // a live storyline.
  const engine::Ref<Storyline> self(this);
  auto add = [&console, self](const char* format,
                              std::function<bool(Storyline&, const std::string&)> run) {
    console.AddCommand(
        std::make_shared<ConsoleCommand>(format, [self, run](const std::string& argument) {
          Storyline* storyline = self.Get();
          return storyline != nullptr && run(*storyline, argument);
        }));
  };

  // Builds an event by hand and passes it on directly, without going through the event manager or
  // the bus.
  add("ge:event", [](Storyline& s, const std::string& name) {
    auto gameEvent = std::make_shared<GameEvent>();
    gameEvent->Name = name;
    gameEvent->Active = true;
    gameEvent->Index = 0;
    s.OnGameEvent(gameEvent);
    return true;
  });
  add("NextGameEvent", [](Storyline& s, const std::string&) {
    // Marks the current event as no longer active, just as MissionEnd does when the event's
    // mission ends.
    if (s.ActiveEvent) s.ActiveEvent->Active = false;
    return true;
  });
  add("ShowGUI:name", [](Storyline&, const std::string& name) {
    BrisdalSim* hub = Hub();
    if (GUIManager* gui = hub ? hub->GUIManager().Get() : nullptr) gui->ShowGUI(name);
    return true;
  });
  add("HideGUI:name", [](Storyline&, const std::string& name) {
    BrisdalSim* hub = Hub();
    if (GUIManager* gui = hub ? hub->GUIManager().Get() : nullptr) gui->HideGUI(name);
    return true;
  });
  add("ForceEndDialog", [](Storyline&, const std::string&) {
    if (Dialogs::DialogManager::Exists()) Dialogs::DialogManager::Instance().EndDialog();
    return true;
  });
  add("CheckSounds", [](Storyline&, const std::string&) {
    BrisdalSim* hub = Hub();
    if (hub && hub->GameInteractionManager())
      hub->GameInteractionManager()->CheckForMissingSounds();
    return true;
  });
  add("CompleteAch:title", [](Storyline&, const std::string& title) {
    BrisdalSim* hub = Hub();
    AchievementManager* achievements = hub ? hub->AchievementManager().Get() : nullptr;
    if (!achievements) return true;
    // The title is tried first and the system name second, so if both match different
    // achievements, the title wins.
    auto achievement = achievements->GetAchievementByTitle(title);
    if (!achievement) achievement = achievements->GetAchievementBySystemName(title);
    if (!achievement) {
      engine::Debug::LogWarning("Achievement " + title + " not found!");
      return true;
    }
    // Completes the achievement by setting its score to the target.
    achievement->SetScoreValue(achievement->TargetScore());
    return true;
  });
  add("SendTag:npcname;tag", [](Storyline&, const std::string& argument) {
    // Split at the first semicolon, so the tag itself may contain more: "Kari;a;b" sends "a;b".
    // Without a semicolon nothing is sent.
    const std::size_t at = argument.find(';');
    if (at == std::string::npos) return true;
    engine::SceneObject* object = engine::Scenes::Find(argument.substr(0, at));
    if (Character* character = object ? object->GetComponent<Character>() : nullptr) {
      character->ProcessTag(argument.substr(at + 1));
    }
    return true;
  });
  add("SendMessage:message", [](Storyline&, const std::string& name) {
    // The name is upper-cased before the lookup, so it can be typed in any case; "game_end" finds
    // GAME_END. The message carries no data of its own.
    const std::optional<Message::Type> type = Message::TypeFromName(engine::ToUpperAscii(name));
    if (!type) return false;
    Bus().SendMessage(*type, MessageSystem::MessageData());
    return true;
  });
  add("Test", [](Storyline& s, const std::string&) {
    s.UnderTest = !s.UnderTest;
    return true;
  });
  add("mission:[add|remove];name", [](Storyline&, const std::string& argument) {
    BrisdalSim* hub = Hub();
    MissionManager* missions = hub ? hub->MissionManager().Get() : nullptr;
    if (!missions) return false;
    const std::size_t at = argument.find(';');
    if (at == std::string::npos) return true;
    const std::string verb = argument.substr(0, at);
    const std::string name = argument.substr(at + 1);
    if (verb == "add") {
      // Only missions the manager knows can be added, and below only missions the player is in can
      // be removed. Other names and verbs do nothing.
      if (missions->MissionExists(name)) missions->SpawnMission(name);
    } else if (verb == "remove") {
      Player* player = Player::Exists() ? Player::Instance() : nullptr;
      if (player && player->IsInMission(name)) player->RemoveMission(name);
    }
    return true;
  });
  add("PlayerControl", [](Storyline&, const std::string&) {
    Player* player = Player::Exists() ? Player::Instance() : nullptr;
    if (PlayerControl* control = player ? player->CameraControl() : nullptr) {
      control->SetState(PlayerControl::SmoothMotion::PLAYER_CONTROLLER);
    }
    return true;
  });
  add("SetTime:secondsRemaining", [](Storyline& s, const std::string& argument) {
    const std::optional<int> seconds = engine::ParseInteger<int>(argument);
    // Negative numbers and text that is not a number are refused. Zero is accepted, and in a timed
    // game that is not yet done Update then ends the game as soon as the player is not talking.
    if (!seconds || *seconds < 0) return false;
    s.SetSecondsRemaining(*seconds);
    return true;
  });

  // The console opens unlocked while the hub's storyline runs under test.
  ConsoleSystem::Console::SetUnderTestSource([] {
    // Asks the hub's storyline at each call instead of capturing this one, so the answer follows a
    // change of storyline.
    Storyline* hubStoryline = HubStoryline();
    return hubStoryline != nullptr && hubStoryline->UnderTest;
  });
  // Runs after the shared commands are in place, so a derived storyline can add its own.
  OnConfigureConsole();
}

// --- the older score service

bool Storyline::RequestSuccess(const engine::WebRequest& request) {
  // A finished transfer is not enough: the text of the reply must report success as well. A
  // request still under way counts as failed.
  return request.IsDone() && Extension::WebRequestExtensions::IsSuccess(request) &&
         Extension::WebRequestExtensions::ReplyReportsSuccess(request.Text());
}

// Only asks for the earlier state. The answer comes back over the bus as WEB_QUERY_RESULT, and
// WebQueryHandler picks it up.
void Storyline::RecoverPlaythrough() {
  if (!DataCarrier::recover) return;
  const std::string address =
      JSMediator::URLScoreDB() + "sim/recover?id=" + std::to_string(PlaythroughId);
  if (Traces(TraceLevel::Info)) {
    engine::Debug::Log("Running query: " + engine::WebUtility::UrlForLog(address), this);
  }
  Bus().SendMessage(Message::Type::WEB_QUERY,
                    Utilities::WebQuery(Utilities::WebQuery::Type::RECOVER, address));
}

void Storyline::WebQueryHandler(const std::any& payload) {
  const auto* result = std::any_cast<std::shared_ptr<Utilities::WebQueryResult>>(&payload);
  if (!result || !*result) return;
  const Utilities::WebQueryResult& query = **result;
  // A result without a web request gives an empty text, which ApplyRecoveryReply rejects because
  // it does not have three parts.
  const std::string text = query.Web ? Extension::WebRequestExtensions::GetText(*query.Web) : "";
  if (Traces(TraceLevel::Info)) {
    engine::Debug::Log(std::to_string(static_cast<int>(query.Type)) + " " + text, this);
  }
  // Replies to other kinds of query arrive here too; they are logged but not used.
  if (query.Type != Utilities::WebQuery::Type::RECOVER) return;
  ApplyRecoveryReply(text);
}

// Expects three parts in a fixed order, scores, moods and achievements:
// "Tidy:10,Sales:5;4,1,0;first,second" gives two scores, three moods and two achievements. A reply
// with any other number of parts changes nothing, and recovery stays unavailable.
void Storyline::ApplyRecoveryReply(const std::string& text) {
  const std::vector<std::string> parts = Split(text, ';');
  if (parts.size() != 3) return;
  isRecoveryReady_ = true;
  // Splitting an empty text would give one empty entry, and RestorePreviousState would then take
  // the list for real scores. The moods need no such guard, because AddRecoveredMoods insists on
  // three entries.
  if (!parts[0].empty()) RecoveredScores = Split(parts[0], ',');
  RecoveredMoods = Split(parts[1], ',');
  if (!parts[2].empty()) RecoveredAchievements = Split(parts[2], ',');
}

void Storyline::RestorePreviousState() {
  if (RecoveredScores.empty()) return;
  BrisdalSim* hub = Hub();
  AchievementManager* achievements = hub ? hub->AchievementManager().Get() : nullptr;
  // The achievement manager is off while the old scores are replayed as ordinary score messages,
  // and it is switched on again one second after the replay.
  if (achievements) achievements->SetEnabled(false);
  for (const std::string& entry : RecoveredScores) {
    // Split at the last colon, so a score name may itself contain colons: "a:b:10" is the score
    // "a:b" with the value 10.
    const std::size_t at = entry.rfind(':');
    const std::optional<int> value =
        at == std::string::npos ? std::nullopt : engine::ParseInteger<int>(entry.substr(at + 1));
    if (!value) {
      engine::Debug::LogWarning("Skipping recovered score that is not name:value: " + entry, this);
      continue;
    }
    // Every sender puts the change behind a shared pointer; the listeners read it so.
    Bus().SendMessage(Message::Type::SCORE, std::make_shared<ScoreModificator>(
                                                Score::GetScoreForName(entry.substr(0, at)), *value,
                                                engine::Vector3(0, 0, 0)));
  }
  if (achievements) {
    // The manager may be destroyed within that second, so the delayed call tests a reference.
    const engine::Ref<AchievementManager> ref(achievements);
    Utilities::Execute::Delayed(1.0f, [ref] {
      if (AchievementManager* manager = ref.Get()) manager->SetEnabled(true);
    });
  }
}

engine::Routine Storyline::SaveScores(bool isEnd) {
  if (PlaythroughId <= 0) co_await engine::NextFrame();
  // Preferences are stored before the branch below, so this happens with either service.
  SaveGameState();
  if (HighScore <= 0) DataCarrier::Instance().SetHighScore(HighScore);
  // On AWS nothing is posted from here; the requests of SaveScoresAzure belong to the other
  // service.
  if (JSMediator::IsAWS()) {
    co_await engine::NextFrame();
    co_return;
  }
  co_await StartRoutine(SaveScoresAzure(isEnd), "SaveScoresAzure");
  co_await engine::NextFrame();
}

engine::Routine Storyline::SaveScoresAzure(bool isEnd) {
  // Scores, achievements and moods posted for playthrough 0 would land on no learner's record (or
  // on a stranger's), so without a playthrough id nothing is sent.
  if (PlaythroughId <= 0) {
    engine::Debug::LogWarning("No playthrough id: scores, achievements and moods are not saved",
                              this);
    co_return;
  }
  const std::string root = JSMediator::URLScoreDB();
  const std::string id = std::to_string(PlaythroughId);

  if (Traces(TraceLevel::Verbose)) engine::Debug::Log("Saving data!", this);
  // Scores, achievements and moods are three separate requests, sent one after another, each with
  // its own saved flag. A failure in one does not stop the next, and a part that is already
  // finally saved is not sent again.
  if (!ScoresSaved) {
    ScoreManager* scores = ScoreManager::Exists() ? ScoreManager::Instance() : nullptr;
    if (scores) {
      engine::WebForm form;
      form.AddField("PlaythroughId", id);
      for (const auto& readout : scores->ScoreRendrers) {
        // Each readout becomes a form field under its own name, so two readouts need different
        // names to be told apart.
        if (readout) form.AddField(readout->Name(), readout->ScoreModificator());
      }
      form.AddField("Passed", DidPassSimulation() ? "True" : "False");
      const engine::WebRequest::Ptr request = engine::WebRequest::Post(root + "sim/save", form);
      request->Send();
      co_await engine::WaitUntilDone(request);
      if (RequestSuccess(*request)) {
        if (Traces(TraceLevel::Info)) engine::Debug::Log("Save scores was successful!", this);
        // Takes the value of isEnd, not true: after an interim save the flag stays false and the
        // final save still goes out. The other two flags work in the same way.
        ScoresSaved = isEnd;
      } else {
        engine::Debug::LogWarning("Save scores failed with return: " + request->Error(), this);
      }
    } else {
      engine::Debug::LogWarning("No instance of ScoreManagerfound", this);
    }
  }

  BrisdalSim* hub = Hub();
  AchievementManager* achievements = hub ? hub->AchievementManager().Get() : nullptr;
  if (!AchievementsSaved && achievements) {
    const auto list = achievements->GetAchievements();
    if (!list.empty()) {
      engine::WebForm form;
      form.AddField("PlaythroughId", id);
      for (const auto& achievement : list) {
        if (achievement) form.AddField(achievement->SystemName(), achievement->CurrentLevel());
      }
      const engine::WebRequest::Ptr request =
          engine::WebRequest::Post(root + "sim/saveachievement", form);
      request->Send();
      co_await engine::WaitUntilDone(request);
      if (RequestSuccess(*request)) {
        AchievementsSaved = isEnd;
        if (Traces(TraceLevel::Info)) engine::Debug::Log("Save achievements was successful!", this);
      } else if (Traces(TraceLevel::Warning)) {
        engine::Debug::LogWarning("Save achievements failed with return: " + request->Error(),
                                  this);
      }
    } else if (ActiveEvent && ActiveEvent->Name == "Slutt") {
      // With no achievements to send there is no request; during "Slutt" the final save then
      // counts as done.
      AchievementsSaved = isEnd;
      if (Traces(TraceLevel::Info)) engine::Debug::Log("Skipping achievements saving...", this);
    }
  }

  if (MoodsSaved) co_return;
  const std::optional<std::array<int, 3>> summary = GetMoodSummary();
  engine::WebForm form;
  form.AddField("PlaythroughId", id);
  // When there are three recovered moods they are added to today's counts. If there is no summary
  // the sum starts from zeros, so the recovered counts alone are sent.
  if (std::array<int, 3> counts = summary.value_or(std::array<int, 3>{0, 0, 0});
      AddRecoveredMoods(counts)) {
    for (int i = 0; i < 3; ++i) {
      form.AddField("mood" + std::to_string(i), counts[static_cast<std::size_t>(i)]);
    }
  } else if (!summary) {
    // In the final save, no summary and no recovered moods means there is nothing to send, so the
    // moods are marked as saved without a request.
    if (isEnd) {
      MoodsSaved = true;
      if (Traces(TraceLevel::Info)) engine::Debug::Log("Moods are null, breaking off...", this);
      co_return;
    }
  } else {
    for (int i = 0; i < 3; ++i) {
      form.AddField("mood" + std::to_string(i), (*summary)[static_cast<std::size_t>(i)]);
    }
  }
  const engine::WebRequest::Ptr request = engine::WebRequest::Post(root + "sim/savemoods", form);
  request->Send();
  co_await engine::WaitUntilDone(request);
  if (RequestSuccess(*request)) {
    MoodsSaved = isEnd;
    if (Traces(TraceLevel::Info)) engine::Debug::Log("Save moods was successful!", this);
  } else {
    engine::Debug::LogWarning("Save moods failed with return: " + request->Error(), this);
  }
}

engine::Routine Storyline::SaveAndFinish() {
  if (Traces(TraceLevel::Info)) engine::Debug::Log("SAVE AND FINISH", this);
  // Awaited before CloseSession starts, so the stop request goes out after the final results have
  // been posted.
  co_await StartRoutine(SaveScores(true), "SaveScores");
  co_await StartRoutine(CloseSession(), "CloseSession");
}

void Storyline::SaveScoresOffline() {
  // Offline, the end screen is loaded here, and only if the story really reached "Slutt".
  if (ActiveEvent && ActiveEvent->Name == "Slutt") LoadNextLevel();
}

// Each way out calls SessionClosed, including offline play, a missing id and ten failed attempts,
// so code that waits for this hook is not left hanging.
engine::Routine Storyline::CloseSession() {
  if (JSMediator::IsOffline()) {
    SaveScoresOffline();
    SessionClosed();
    co_return;
  }
  if (PlaythroughId <= 0) {
    engine::Debug::LogWarning("No playthrough id: the session is not closed on the score service",
                              this);
    SessionClosed();
    co_return;
  }
  // Built anew for each attempt, so a retry sends the high score as it stands at that moment.
  auto address = [this] {
    return JSMediator::URLScoreDB() + "sim/stop?playthroughId=" + std::to_string(PlaythroughId) +
           "&score=" + std::to_string(DataCarrier::Instance().HighScore());
  };
  if (Traces(TraceLevel::Info)) {
    engine::Debug::Log("SENDING STOP: " + engine::WebUtility::UrlForLog(address()), this);
  }
  // If the server does not answer, this takes about 59 seconds: ten attempts of 5 seconds and nine
  // pauses of 1 second.
  static constexpr int kAttempts = 10;
  static constexpr double kAttemptSeconds = 5.0;
  // A pause between attempts: a server that fails at once is not hammered ten times in a frame.
  static constexpr double kPauseSeconds = 1.0;
  // Waits run on the unscaled clock: a paused game (time scale 0) still closes its session.
  double waitEnd = 0;
  // Captures waitEnd by reference, so setting the variable before an await is enough to start a
  // new wait. The variable lives in the routine's frame and stays valid while the routine is
  // suspended.
  auto waited = [&waitEnd] { return engine::Time::unscaledTime() >= waitEnd; };
  for (int attempt = 0; attempt < kAttempts && !sessionClosed_; ++attempt) {
    if (attempt > 0) {
      waitEnd = engine::Time::unscaledTime() + kPauseSeconds;
      co_await engine::WaitUntil(waited);
    }
    const engine::WebRequest::Ptr request = engine::WebRequest::Get(address());
    request->Send();
    const double started = engine::Time::unscaledTime();
    // Progress is checked once a second, so even a quick reply is noticed only after the first
    // wait. An attempt is given up when 5 seconds have passed.
    while (!request->IsDone() && engine::Time::unscaledTime() - started < kAttemptSeconds) {
      waitEnd = engine::Time::unscaledTime() + 1.0;
      co_await engine::WaitUntil(waited);
    }
    if (request->IsDone() && RequestSuccess(*request)) {
      sessionClosed_ = true;
      if (Traces(TraceLevel::Info)) engine::Debug::Log("Closed session successfully!", this);
    }
    // Releases the request before the next attempt, also when it ran out of time.
    request->Dispose();
  }
  if (!sessionClosed_) engine::Debug::LogWarning("Failed to close session!", this);
  SessionClosed();
}

engine::Routine Storyline::GoToSurveyAndQuit() {
  if (PlaythroughId <= 0) {
    engine::Application::Quit();
    co_await engine::NextFrame();
  }
  const std::string address =
      JSMediator::URLScoreDB() + engine::FormatArgs("api/users/has_survey/{0}/{1}",
                                                    JSMediator::UserDataId(),
                                                    JSMediator::ScheduleId());
  const engine::WebRequest::Ptr request = engine::WebRequest::Get(address);
  request->Send();
  co_await engine::WaitUntilDone(request);
  engine::Debug::Log("GoToSurveyAndQuit " + engine::WebUtility::UrlForLog(request->Url()), this);

  // A failed request is treated as "not completed", so the player is offered the ordinary survey.
  const bool failed = !Extension::WebRequestExtensions::IsSuccess(*request);
  // Looks for "true" anywhere in the reply, in upper or lower case, and does not parse it.
  const bool completed =
      !failed && engine::ToLowerAscii(request->Text()).find("true") != std::string::npos;
  std::optional<std::string> link;
  if (completed) {
    engine::Debug::Log("Has Completed survey", this);
    link = Config::Instance().AlternativeSurveyLink();
  } else {
    engine::Debug::Log("Has Not Completed survey", this);
    link = Config::Instance().SurveyLink();
  }
  // Without a configured link, surveyUrl keeps the value it had from the scene.
  if (link && !link->empty()) {
    const std::string& root = JSMediator::URLScoreDB();
    // The environment is derived from the score service's address: "test" anywhere in it gives
    // "Test", otherwise "Production".
    surveyUrl = engine::FormatArgs("{0}?userId={1}&scheduleId={2}&store={3}&region={4}&env={5}",
                                   *link, JSMediator::UserDataId(), JSMediator::ScheduleId(),
                                   JSMediator::Store(), JSMediator::Region(),
                                   root.find("test") != std::string::npos ? "Test" : "Production");
  }
  if (!surveyUrl.empty()) {
    // The address may have come from the scene without a query, so the separator is chosen here:
    // "survey" gets "?access=" and "survey?id=7" gets "&access=".
    const std::string withoutToken =
        surveyUrl + (surveyUrl.find('?') != std::string::npos ? "&" : "?") + "access=";
    // Escaped, so that characters such as & or = in the value cannot split the query.
    surveyUrl = withoutToken + engine::WebUtility::EscapeUrl(JSMediator::Access());
    // The access token is a secret: the log line shows the address without it.
    engine::Debug::Log("SurveyUrl: " + withoutToken, this);
    // OnDestroy opens the address, so both fields must be set before Quit is called below.
    openUrlOnShutdown = true;
  }
  engine::Application::Quit();
}

}  // namespace Core
