#include "dialogs/storyline.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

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
#include "engine/web/web_form.h"
#include "engine/web/web_request.h"
#include "engine/web/web_utility.h"
#include "foundation/execute.h"
#include "foundation/texts.h"
#include "foundation/web_request_extensions.h"
#include "player/player_control.h"
#include "scoring/score.h"
#include "scoring/score_modificator.h"
#include "ui/widgets/gui_manager.h"
#include "ui/widgets/info_box_manager.h"
#include "ui/widgets/map_base.h"

namespace Core {

namespace {

using MessageSystem::Message;
using MessageSystem::MessageListener;
using SE = Extension::StringExtensions;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<Storyline>(Storyline::kFullName)
      .Field("openUrlOnShutdown", &Storyline::openUrlOnShutdown)
      .Field("surveyUrl", &Storyline::surveyUrl)
      .Field("availableLanguages", &Storyline::availableLanguages)
      .Field("supportsRecovery", &Storyline::supportsRecovery)
      .Field("consolePlus", [](Storyline& s, const nlohmann::json& j) {
        s.consolePlus = engine::Ref<engine::SceneObject>(engine::SceneFile::ResolveRef(j));
      });
  return true;
}();

MessageSystem::MessageBus& Bus() { return DataCarrier::Instance().MessageBus(); }

BrisdalSim* Hub() { return BrisdalSim::Exists() ? BrisdalSim::Instance() : nullptr; }

[[maybe_unused]] std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

[[maybe_unused]] bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

[[maybe_unused]] std::string LocalizedScoreName(const std::string& type) {
  return Utilities::Texts::Exists() ? Utilities::Texts::Instance().GetText(type) : type;
}

[[maybe_unused]] std::string ToUpper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::string ToLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool IsDesktopPlayer() {
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::WindowsPlayer:
    case engine::RuntimePlatform::OSXPlayer:
    case engine::RuntimePlatform::LinuxPlayer:
      return true;
    default:
      return false;
  }
}

}  // namespace

Storyline::Storyline() = default;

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

Storyline* Storyline::HubStoryline() {
  BrisdalSim* hub = Hub();
  return hub ? hub->Storyline().Get() : nullptr;
}

void Storyline::SetSecondsRemaining(int value) {
  secondsRemaining_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
}

int Storyline::SecondsElapsed() const {
  return BrisdalSim::Settings().DurationSeconds - SecondsRemaining();
}

std::string Storyline::TimeLeft() const {
  const int seconds = SecondsRemaining();
  return engine::FormatArgs("{0:D2}:{1:D2}", seconds / 60, seconds % 60);
}

// --- lifecycle

void Storyline::Awake() {
  (void)kRegistered;
  PlaythroughId = DataCarrier::playthroughId;
  if (engine::Application::isEditor() && !availableLanguages.empty() &&
      std::find(availableLanguages.begin(), availableLanguages.end(), JSMediator::Language()) ==
          availableLanguages.end()) {
    JSMediator::SetLanguage(availableLanguages.front());
  }
  if (BrisdalSim* hub = Hub()) {
    const std::optional<std::string>& dialogOverride =
        BrisdalSim::Settings().dialogLanguageOverride;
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
  OnAwake();
}

void Storyline::Start() {
  PreStart();
  RegisterBusHandlers();
  RecoverPlaythrough();
  Bus().Register(Message::Type::WEB_QUERY_RESULT,
                 MessageListener::Member(this, &Storyline::WebQueryHandler));
  ConfigureConsole();

  if (engine::Application::isEditor()) {
    UnderTest = true;
  } else if (IsDesktopPlayer()) {
    UnderTest = false;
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
  IsTimedGame = true;
  if (FPSMaintainer::Exists()) {
    FPSMaintainer::Instance().OnQualityChanged().AddListener(
        SceneAction<int>(this, &Storyline::QualityChanged, "QualityChanged"));
  }
  secondsRemaining_.AddChangeListener([this](int) {
    timeLeftString_.Set(engine::Ref<engine::Object>(this), TimeLeft(), PropertyChanged(), {});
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

void Storyline::Update() { TickClock(); }

void Storyline::TickClock() {
  BrisdalSim* hub = Hub();
  if (!hub || !hub->IsRunning()) return;
  ticker_ += engine::Time::deltaTime();
  // At most one second a frame: a long frame leaves the rest in the ticker.
  if (ticker_ > 1.0f) {
    ticker_ -= 1.0f;
    SetSecondsRemaining(SecondsRemaining() - 1);
  }
}

void Storyline::OnDestroy() {
  if (FPSMaintainer::Exists()) {
    FPSMaintainer::Instance().OnQualityChanged().RemoveListener(
        SceneAction<int>(this, &Storyline::QualityChanged, "QualityChanged"));
  }
  if (JSMediator::HasSurveyBeenOpenedOnQuit()) return;
  JSMediator::SetHasSurveyBeenOpenedOnQuit(true);
  if (openUrlOnShutdown && !surveyUrl.empty()) engine::Application::OpenURL(surveyUrl);
}

// --- hooks with a base behaviour

const Storyline::CharacterList* Storyline::GetCharacters() { return &allVisitors_; }

void Storyline::RegisterCharacter(Character* character) { allVisitors_.emplace_back(character); }

Storyline::DialogPtr Storyline::GetDialogFor(IInteractable*) { return nullptr; }

bool Storyline::InsideShop(const engine::Vector3&) { return true; }

bool Storyline::IsGuiBlockingMouse() {
  Storyline* hubStoryline = HubStoryline();
  return !(hubStoryline && hubStoryline->IsInteractingWithItem);
}

void Storyline::QualityChanged(int level) {
  if (level < 0 || level > 3 || !FPSMaintainer::Exists()) return;
  FPSMaintainer& maintainer = FPSMaintainer::Instance();
  maintainer.EnableLightShaders(level >= 1);
  maintainer.EnableHeavyShaders(level == 3);
}

engine::Vector3 Storyline::ViewPointOffset(const engine::Transform&) { return {0, 0, 0}; }

engine::Vector3 Storyline::LookAtAveragePositionOffset(const engine::Transform& transform) {
  return transform.up() * -0.35f;
}

void Storyline::ShowScoreText(const std::string& type, int value) {
  (void)type;
  (void)value;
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

void Storyline::MissionEnd(Mission&) {}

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

void Storyline::ShowFeedback(const std::string& text) { (void)text; }

void Storyline::HandleDisorder(const engine::Transform& transform) { (void)transform; }

void Storyline::ShowReflection(const NodePtr& node) {
  BrisdalSim* hub = Hub();
  if (AdvancedDialogFeedback* feedback = hub ? hub->AdvancedDialogFeedback().Get() : nullptr) {
    feedback->SetFeedbackNode(node);
  }
}

bool Storyline::ShouldShowRecovery() { return false; }

// --- bus handlers

void Storyline::InternalGameEventHandler(const std::any& payload) { (void)payload; }

void Storyline::OnGameEvent(const GameEventPtr& gameEvent) { (void)gameEvent; }

void Storyline::OnLastEvent() {
  BrisdalSim* hub = Hub();
  if (hub) {
    if (InfoBoxManager* infoBox = hub->InfoBoxManager().Get()) infoBox->Clear();
    hub->SetIsRunning(false);
  }
  OnGameEnd();
  StartRoutine(SaveAndFinish(), "SaveAndFinish");
}

void Storyline::OnGameEnd() {
  DataCarrier::companyId = JSMediator::CompanyId();
  DataCarrier::playthroughId = PlaythroughId;
  DataCarrier::employeeId = JSMediator::EmployeeId();
  DataCarrier& carrier = DataCarrier::Instance();
  carrier.SetHighScore(HighScore);
  carrier.SetHasPlayed(true);
  if (PlaythroughId == 0) {
    engine::Debug::LogError("Mangler PlaythroughId!", this);
    return;
  }
  DoGameEnd();
}

void Storyline::DoGameEnd() {}

void Storyline::DialogFeedbackHandler(const std::any& payload) {
  const auto* text = std::any_cast<std::string>(&payload);
  ShowFeedback(text ? *text : std::string());
}

void Storyline::DialogContextFeedbackHandler(const std::any& payload) { (void)payload; }

void Storyline::DialogTagHandler(const std::any& payload) { (void)payload; }

void Storyline::DialogStartHandler(const std::any& payload) {
  const auto* items = std::any_cast<MessageSystem::ObjectArray>(&payload);
  if (!items || items->size() < 2) return;
  if (const auto* npc = std::any_cast<Character*>(&(*items)[1]); npc && *npc) {
    TalkingTo = engine::Ref<Character>(*npc);
  }
}

void Storyline::DialogEndHandler(const std::any&) {
  TalkingTo = nullptr;
  StartRoutine(SaveScores(false), "SaveScores");
}

// --- story operations

void Storyline::Teleport(const std::string& location) { (void)location; }

void Storyline::LoadNextLevel() { engine::Scenes::LoadScene("EndScreen"); }

void Storyline::SaveGameState() { engine::Preferences::Save(); }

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
        break;
      }
    }
  }
  return counts;
}

void Storyline::SaveAndQuit() { StartRoutine(GoToSurveyAndQuit(), "GoToSurveyAndQuit"); }

void Storyline::LogStuff(const std::string& text) { engine::Debug::LogError(text); }

// --- console

void Storyline::ConfigureConsole() { OnConfigureConsole(); }

// --- the older score service

bool Storyline::RequestSuccess(const engine::WebRequest& request) {
  return request.IsDone() && Extension::WebRequestExtensions::IsSuccess(request) &&
         Extension::WebRequestExtensions::ReplyReportsSuccess(request.Text());
}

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
  const std::string text = query.Web ? Extension::WebRequestExtensions::GetText(*query.Web) : "";
  if (Traces(TraceLevel::Info)) {
    engine::Debug::Log(std::to_string(static_cast<int>(query.Type)) + " " + text, this);
  }
  if (query.Type != Utilities::WebQuery::Type::RECOVER) return;
  ApplyRecoveryReply(text);
}

void Storyline::ApplyRecoveryReply(const std::string& text) {
  const std::vector<std::string> parts = Split(text, ';');
  if (parts.size() != 3) return;
  isRecoveryReady_ = true;
  if (!parts[0].empty()) RecoveredScores = Split(parts[0], ',');
  RecoveredMoods = Split(parts[1], ',');
  if (!parts[2].empty()) RecoveredAchievements = Split(parts[2], ',');
}

void Storyline::RestorePreviousState() {}

engine::Routine Storyline::SaveScores(bool isEnd) {
  if (PlaythroughId <= 0) co_await engine::NextFrame();
  SaveGameState();
  if (HighScore <= 0) DataCarrier::Instance().SetHighScore(HighScore);
  if (JSMediator::IsAWS()) {
    co_await engine::NextFrame();
    co_return;
  }
  co_await StartRoutine(SaveScoresAzure(isEnd), "SaveScoresAzure");
  co_await engine::NextFrame();
}

engine::Routine Storyline::SaveScoresAzure(bool isEnd) {
  (void)isEnd;
  co_return;
}

engine::Routine Storyline::SaveAndFinish() {
  if (Traces(TraceLevel::Info)) engine::Debug::Log("SAVE AND FINISH", this);
  co_await StartRoutine(SaveScores(true), "SaveScores");
  co_await StartRoutine(CloseSession(), "CloseSession");
}

void Storyline::SaveScoresOffline() {}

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
  auto address = [this] {
    return JSMediator::URLScoreDB() + "sim/stop?playthroughId=" + std::to_string(PlaythroughId) +
           "&score=" + std::to_string(DataCarrier::Instance().HighScore());
  };
  if (Traces(TraceLevel::Info)) {
    engine::Debug::Log("SENDING STOP: " + engine::WebUtility::UrlForLog(address()), this);
  }
  static constexpr int kAttempts = 10;
  static constexpr double kAttemptSeconds = 5.0;
  // A pause between attempts: a server that fails at once is not hammered ten times in a frame.
  static constexpr double kPauseSeconds = 1.0;
  for (int attempt = 0; attempt < kAttempts && !sessionClosed_; ++attempt) {
    if (attempt > 0) co_await engine::WaitForSeconds(kPauseSeconds);
    const engine::WebRequest::Ptr request = engine::WebRequest::Get(address());
    request->Send();
    const double started = engine::Time::unscaledTime();
    while (!request->IsDone() && engine::Time::unscaledTime() - started < kAttemptSeconds) {
      co_await engine::WaitForSecondsRealtime(1.0);
    }
    if (request->IsDone() && RequestSuccess(*request)) {
      sessionClosed_ = true;
      if (Traces(TraceLevel::Info)) engine::Debug::Log("Closed session successfully!", this);
    }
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

  const bool failed = !Extension::WebRequestExtensions::IsSuccess(*request);
  const bool completed = !failed && ToLower(request->Text()).find("true") != std::string::npos;
  std::optional<std::string> link;
  if (completed) {
    engine::Debug::Log("Has Completed survey", this);
    link = Config::Instance().AlternativeSurveyLink();
  } else {
    engine::Debug::Log("Has Not Completed survey", this);
    link = Config::Instance().SurveyLink();
  }
  if (link && !link->empty()) {
    const std::string& root = JSMediator::URLScoreDB();
    surveyUrl = engine::FormatArgs("{0}?userId={1}&scheduleId={2}&store={3}&region={4}&env={5}",
                                   *link, JSMediator::UserDataId(), JSMediator::ScheduleId(),
                                   JSMediator::Store(), JSMediator::Region(),
                                   root.find("test") != std::string::npos ? "Test" : "Production");
  }
  if (!surveyUrl.empty()) {
    const std::string withoutToken =
        surveyUrl + (surveyUrl.find('?') != std::string::npos ? "&" : "?") + "access=";
    surveyUrl = withoutToken + engine::WebUtility::EscapeUrl(JSMediator::Access());
    // The access token is a secret: the log line shows the address without it.
    engine::Debug::Log("SurveyUrl: " + withoutToken, this);
    openUrlOnShutdown = true;
  }
  engine::Application::Quit();
}

}  // namespace Core
