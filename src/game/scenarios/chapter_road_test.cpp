// The content's game scenes on the road of one chapter: the driver's scene "ScenarioMaster"
// loads quietly into a game scene and parks its scenarios, and in the content's game scene
// "Tolvan_Rubex" a signed-in learner with a new game starts the first chapter from the chapter
// menu, plays its opening scenarios in the location scenes of the content host's scenes bundle,
// and closes it through the score-screen scenario.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/session_settings.h"
#include "app/settings.h"
#include "backend/api/api.h"
#include "backend/backend_settings.h"
#include "backend/playthroughs/playthrough.h"
#include "backend/prefs/online_player_prefs.h"
#include "backend/prefs/serializable_tag_set.h"
#include "dialogs/audio/audio_manager.h"
#include "dialogs/dialog_manager.h"
#include "engine/core/application.h"
#include "engine/core/asset_bundle.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/image_effects.h"
#include "engine/resources/files.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/web/web_request.h"
#include "foundation/texts.h"
#include "game/scenarios/button_organizer.h"
#include "game/scenarios/character_getter.h"
#include "game/scenarios/sc_captains_office.h"
#include "game/scenarios/sc_introduction.h"
#include "game/scenarios/sc_main_menu.h"
#include "game/scenarios/sc_mess.h"
#include "game/scenarios/sc_morning_meeting.h"
#include "game/scenarios/sc_score_screen.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/chapter_button.h"
#include "game/shell/chapter_state.h"
#include "game/shell/chapter_state_manager.h"
#include "game/shell/main_menu_script.h"
#include "game/shell/tolvan_savegame.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "game/shell/tolvan_user.h"
#include "game/shell/tolvan_user_handler.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "player/player_control.h"
#include "scoring/score.h"
#include "tests/support/backend_platform_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "tests/support/scenario_world.h"
#include "tests/support/signed_in_learner.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/widgets/player_dialog_panel.h"
#include "ui/widgets/player_dialog_panel_alternative.h"

namespace {

using Chapters = ScenarioMaster::Chapters;
using ScenarioType = ScenarioMaster::ScenarioType;
using Lock = ScenarioMaster::ChapterLockStatus;
using Panels = Core::Gui::PanelSupervision::PanelSupervisor;
using Prefs = Core::Utilities::OnlinePlayerPrefs;
using Playthrough = Core::Backend::Playthrough;

// Warnings and errors so far, one per line, without the progress traces of the playthrough
// reports and the synced preferences (marked "---").
std::string Complaints(const testsupport::LogCapture& log) {
  std::string text;
  for (const auto& line : log.Lines()) {
    if (engine::LogSeverity(line.level) < engine::LogSeverity(engine::LogLevel::Warning)) continue;
    if (line.text.starts_with("---")) continue;
    text += line.text + "\n";
  }
  return text;
}

class ContentScenesTest : public testsupport::BackendPlatformTest {
 protected:
  void SetUp() override {
    config_.dataRoot = std::string(SIM_CONTENT_DIR) + "/platform";
    BackendPlatformTest::SetUp();
    Core::Utilities::OnlinePlayerPrefs::ResetStatics();
    Core::Backend::Playthrough::ResetState();
    engine::Application::SetContentPath(SIM_CONTENT_DIR);
    engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
    ASSERT_TRUE(engine::Scenes::LoadBuildList(SIM_CONTENT_DIR "/build.json"));
    // The session settings that scripts/run writes: every request goes to the loopback platform.
    const std::string root = platform_->BaseUrl() + "/";
    const nlohmann::json session = {
        {"apiRoot", root},
        {"environments", {{"production", root}, {"staging", root}, {"rc", root}}},
        {"apiKey", kApiToken},
        {"logServiceUrl", root + "api/log.jsonp"},
        {"bugReportRecipient", "bugreports@example.com"}};
    ASSERT_TRUE(
        engine::Files::WriteAllTextAtomic(configDir_.path() / "session.json", session.dump()));
    engine::Application::SetConfigOverrideDir(configDir_.path().string());
    ReloadSettings();
  }
  static void ReloadSettings() {
    Core::SessionSettings::Reload();
    Core::Backend::BackendSettings::Reload();
    Core::Backend::API::ResetToDefaults();
  }
  void TearDown() override {
    engine::Application::SetConfigOverrideDir("");
    ReloadSettings();
    Core::Backend::Playthrough::ResetState();
    Core::Utilities::OnlinePlayerPrefs::ResetStatics();
    BackendPlatformTest::TearDown();
  }

  // Frames until `done` holds, at most `frames` of 1/60 s.
  static bool Until(const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }

  testsupport::TempDir configDir_;
};

// A game scene made by hand with what the menu scenario uses: the hub, the panels, the learner
// with the cinematic camera and its image effect, and an empty cast.
TEST_F(ContentScenesTest, TheDriversSceneLoadsQuietlyAndParksBothScenariosBeforeTheMenuRuns) {
  engine::Scene& game = engine::Scenes::CreateScene("Tolvan_Rubex");
  engine::SceneObject* hub = engine::SceneObject::Create("BrisdalSim", &game);
  hub->AddComponent<Core::Settings>();
  hub->AddComponent<Core::BrisdalSim>();
  engine::SceneObject::Create("Carrier", &game)->AddComponent<Core::DataCarrier>();
  auto* panels = engine::SceneObject::Create("Panels", &game)->AddComponent<Panels>();
  for (const char* name : {"BlackOutManual", "GamePlayPanel", "FadeTextPanel", "ScenarioDropdown",
                           "Hud", ScMainMenu::kMenuPanel}) {
    auto* panel =
        engine::SceneObject::Create(name, &game)->AddComponent<testsupport::SteppedPanel>();
    panel->transitionDuration = 0.1f;
    panel->Init();
    panels->AddPanel(*panel);
  }
  engine::SceneObject* learner = engine::SceneObject::Create("Learner", &game);
  learner->AddComponent<Core::PlayerControl>();
  auto* player = learner->AddComponent<Core::Player>();
  auto* camera = learner->AddComponent<Core::CustomCameraControl>();
  engine::SceneObject* cinematic = engine::SceneObject::Create("Cinematic", &game);
  camera->customCamera = cinematic;
  cinematic->AddComponent<engine::VignetteAndChromaticAberration>();
  player->SetCustomCameraControl(camera);
  engine::SceneObject::Create("Cast", &game)->AddComponent<CharacterGetter>();

  const auto load = ScenarioMaster::LoadSceneAsync(ScenarioMaster::kMasterSceneName,
                                                   engine::LoadSceneMode::Additive);
  ASSERT_NE(load, nullptr);
  ASSERT_TRUE(Until([&] { return load->isDone(); }));
  ASSERT_TRUE(ScenarioMaster::Exists());
  EXPECT_EQ(Complaints(log), "") << "the scene loads and wakes without a complaint";

  ScenarioMaster& driver = ScenarioMaster::Instance();
  EXPECT_EQ(driver.scenarioToken, ScenarioMaster::kDefaultScenarioToken);
  EXPECT_EQ(driver.startScenarioType, ScenarioType::Menu);
  // The world dressing, the skies and the score bar are all there.
  for (const auto& [field, object] :
       std::vector<std::pair<const char*, engine::Ref<engine::SceneObject>>>{
           {"advancedWater", driver.advancedWater},
           {"simpleWater", driver.simpleWater},
           {"skyLine", driver.skyLine},
           {"ripples", driver.ripples},
           {"defualtDirectionals", driver.defualtDirectionals},
           {"alternativeDirectionals", driver.alternativeDirectionals},
           {"birdsParticle", driver.birdsParticle},
           {"fireWorks", driver.fireWorks},
           {"badWeather", driver.badWeather},
           {"rocks", driver.rocks}}) {
    EXPECT_TRUE(object) << field;
  }
  EXPECT_NE(driver.defaultSkybox, nullptr);
  EXPECT_NE(driver.alternativeSkybox, nullptr);
  EXPECT_NE(driver.defaultSkybox, driver.alternativeSkybox);
  EXPECT_NE(driver.TweakableTransform(), nullptr);
  EXPECT_NE(driver.FrontShipCamTrans(), nullptr);
  EXPECT_TRUE(driver.scoreBar);
  EXPECT_TRUE(driver.autonomeNpcConversation);

  driver.InitializeNow();
  // The menu, the score screen and the first chapter's scenarios, each found by its type.
  auto* menu = dynamic_cast<ScMainMenu*>(driver.GetScenarioByType(ScenarioType::Menu));
  auto* screen = dynamic_cast<ScScoreScreen*>(driver.GetScenarioByType(ScenarioType::ScoreScreen));
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(driver.scenarios.front().Get(), menu) << "the menu comes first in the hierarchy";
  for (ScenarioType type :
       {ScenarioType::Introduction, ScenarioType::MorningMeeting, ScenarioType::CaptainsOffice,
        ScenarioType::OfficeLater, ScenarioType::Mess}) {
    ScenarioBase* scenario = driver.GetScenarioByType(type);
    ASSERT_NE(scenario, nullptr) << ScenarioMaster::NameOf(type);
    EXPECT_FALSE(scenario->Owner().activeSelf()) << ScenarioMaster::NameOf(type);
    EXPECT_EQ(scenario->BelongsToChapter(), Chapters::SignOn) << ScenarioMaster::NameOf(type);
  }
  EXPECT_FALSE(screen->Owner().activeSelf()) << "parked until a chapter ends";
  EXPECT_FALSE(screen->IsRunning());
  EXPECT_EQ(screen->GetScenarioType(), ScenarioType::ScoreScreen);
  EXPECT_EQ(screen->BelongsToChapter(), Chapters::All) << "the closed chapter stays current";
  EXPECT_NE(screen->GetCamPosTransform(ScScoreScreen::kCameraPosition), nullptr);
  ASSERT_TRUE(screen->activateOnFristEvent);
  EXPECT_FALSE(screen->activateOnFristEvent->activeSelf()) << "the backdrop waits hidden";

  ASSERT_TRUE(menu->IsRunning()) << "the menu starts without a blackout";
  EXPECT_EQ(driver.GetCurrentScenario(), menu);
  EXPECT_EQ(driver.GetCurrentChapter(), Chapters::None);
  EXPECT_TRUE(driver.advancedWater->activeSelf());
  ASSERT_TRUE(Until([&] { return panels->IsPanelShowing(ScMainMenu::kMenuPanel); }));
  EXPECT_EQ(Complaints(log), "");
}

// The content's game scene with a signed-in learner who has just made a new game; the game scene
// loads the driver's scene and opens on the chapter menu.
class ChapterRoadTest : public ContentScenesTest {
 protected:
  static constexpr const char* kGameScene = "Tolvan_Rubex";
  static constexpr Chapters kChapters[] = {Chapters::SignOn, Chapters::PreInspection,
                                           Chapters::JobPlanning, Chapters::Audit};

  void SetUp() override {
    ContentScenesTest::SetUp();
    OpenTheScenesBundle();
    Prefs::Load(userId_, -1);
    ASSERT_TRUE(RunFrames([] { return Prefs::IsLoaded(); }));
    testsupport::SignInLearnerWithNewGame(userId_, true);
    log.Clear();

    engine::Scenes::LoadScene(kGameScene);
    // The storyline loads the driver's scene beside the game scene; its driver runs the menu.
    ASSERT_TRUE(Until([] { return Running<ScMainMenu>() != nullptr; })) << Complaints(log);
    const engine::Scene* master = engine::Scenes::GetSceneByName(ScenarioMaster::kMasterSceneName);
    ASSERT_TRUE(master && master->isLoaded());
    EXPECT_EQ(ScenarioMaster::Instance().Owner().GetScene(), master);
    ASSERT_TRUE(Until([] { return Panels::Instance().IsPanelShowing(ScMainMenu::kMenuPanel); }));
    Frames(30);  // the menu's transitions end
    scenarioCount_ = Driver().scenarios.size();
  }
  void TearDown() override {
    if (bundle_) bundle_->Unload();
    Core::Utilities::Texts::Reset();
    ContentScenesTest::TearDown();
  }

  // The location scenes and the texts come as the start-up screen brings them from the content
  // host: the scenes bundle is opened, so that the driver loads each location by its name.
  void OpenTheScenesBundle() {
    auto bundle = Fetch("Bundles/scenes_x64");
    ASSERT_EQ(bundle->ResponseCode(), 200) << bundle->Text();
    bundle_ = engine::AssetBundle::LoadFromMemory(bundle->Data(), "scenes_x64");
    ASSERT_NE(bundle_, nullptr);
    bundle_->OpenScenes();
    auto texts = Fetch("Texts/Texts.xml");
    ASSERT_EQ(texts->ResponseCode(), 200);
    Core::Utilities::Texts::Initialize("english", texts->TextWithoutBom());
  }
  // An item of the module's content, from the content host.
  std::shared_ptr<engine::WebRequest> Fetch(const std::string& item) {
    auto request = engine::WebRequest::Get(platform_->BaseUrl() +
                                           "/data-test/dovek/dovek_marlowgrove/" + item);
    request->Send();
    EXPECT_TRUE(RunFrames([&] { return request->IsDone(); })) << item;
    return request;
  }

  template <class T>
  static T* Running() {
    if (!ScenarioMaster::Exists()) return nullptr;
    return dynamic_cast<T*>(ScenarioMaster::Instance().GetCurrentScenario());
  }
  static ScenarioMaster& Driver() { return ScenarioMaster::Instance(); }
  // A click on one of the game scene's buttons. Their targets live in the driver's scene, which is
  // reloaded at every return home, so the buttons reach them by the events that scene answers.
  static void Click(const char* path) {
    engine::SceneObject* object = engine::Scenes::Find(path);
    ASSERT_NE(object, nullptr) << path;
    auto* button = object->GetComponent<engine::ui::Button>();
    ASSERT_NE(button, nullptr) << path;
    button->onClick.Invoke();
  }
  static void Press() { Click("GameCanvas/GoToNextStoryEventButton/Next"); }
  static bool Shown(const char* panel) {
    return Panels::Instance().GetPanel(panel)->IsShownOrInShowTransision();
  }

  // Each chapter button's lock status as its icon shows it, in chapter order; None for a button
  // whose icon matches no status.
  static std::vector<Lock> MenuShows() {
    auto* menu = engine::Scenes::FindObjectOfType<MainMenuScript>();
    std::vector<Lock> shown;
    if (!menu) return shown;
    for (Chapters chapter : kChapters) {
      Lock seen = Lock::None;
      for (ChapterButton* button : engine::Scenes::FindObjectsOfType<ChapterButton>(true)) {
        if (button->belongToChapter != chapter || !button->iconImage) continue;
        for (Lock status : {Lock::Finished, Lock::Open, Lock::Closed}) {
          const auto look = menu->LookOf(status);
          if (look && look->icon && button->iconImage->sprite() == look->icon) seen = status;
        }
      }
      shown.push_back(seen);
    }
    return shown;
  }
  static std::vector<Lock> States() {
    std::vector<Lock> locks;
    for (Chapters chapter : kChapters) {
      ChapterState* state = ChapterStateManager::Instance().GetStateForChapter(chapter);
      locks.push_back(state ? state->ChapterLockStatus() : Lock::None);
    }
    return locks;
  }

  // Starts SignOn with the chapter menu's start button: its playthrough opens on the platform.
  void StartSignOnFromTheMenu() {
    auto* menu = engine::Scenes::FindObjectOfType<MainMenuScript>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->startButton);
    auto* start = menu->startButton->GetComponent<engine::ui::Button>();
    ASSERT_NE(start, nullptr);
    log.Clear();
    start->onClick.Invoke();
    EXPECT_EQ(Driver().GetCurrentChapter(), Chapters::SignOn);
    ASSERT_TRUE(RunFrames([this] { return PlatformPlaythrough().has_value(); }, 5))
        << Complaints(log);
    EXPECT_EQ(PlatformPlaythrough()->scenario, ScenarioMaster::kDefaultScenarioToken);
    EXPECT_EQ(PlatformPlaythrough()->userId, userId_);
    // The chapter opens in the harbour.
    ASSERT_TRUE(Until([] { return Running<ScPartOneIntroduction>() != nullptr; }))
        << Complaints(log);
    EXPECT_TRUE(Driver().SceneIsLoaded(ScenarioMaster::SceneNames::Ship_Harbour));
    EXPECT_EQ(Misses(), "");
  }

  // The warnings that say a script looked something up in vain (a position, a character, a
  // panel, a sound, a text, a dialog) or could not do what it asked.
  std::string Misses() const {
    static constexpr const char* kMissFragments[] = {"Could not find",
                                                     "Couldn't find",
                                                     "not found",
                                                     "No scene object",
                                                     "No message receiver",
                                                     "missing",
                                                     "Missing",
                                                     "off the mesh",
                                                     " has no ",
                                                     "not registered",
                                                     "unknown",
                                                     "Unknown",
                                                     "without a target",
                                                     "No such",
                                                     "skipped",
                                                     "Can't show",
                                                     "Can't hide",
                                                     "no door",
                                                     "no character object",
                                                     "no mesh material"};
    std::string misses;
    for (const auto& line : log.Lines()) {
      if (engine::LogSeverity(line.level) < engine::LogSeverity(engine::LogLevel::Warning))
        continue;
      for (const char* fragment : kMissFragments) {
        if (line.text.find(fragment) == std::string::npos) continue;
        misses += line.text + "\n";
        break;
      }
    }
    return misses;
  }

  // Steps the game until `done` holds, at most `seconds` of game time; a question of the dialog
  // view is answered on the way with its first alternative, pressed as the learner presses it.
  bool PlayUntil(const std::function<bool()>& done, float seconds) {
    int answered = -1;
    for (float t = 0; t < seconds; t += kStep) {
      if (done()) return true;
      for (auto* panel : engine::Scenes::FindObjectsOfType<Core::Gui::PlayerDialogPanel>()) {
        if (panel->Generation() == answered) continue;
        for (auto& ref : panel->alternativeButtons) {
          Core::Gui::PlayerDialogPanelAlternative* choice = ref.Get();
          if (!choice || !choice->IsVisible() || choice->Generation != panel->Generation() ||
              choice->Index != 0 || !choice->Button() || !choice->Button()->IsInteractable())
            continue;
          answered = panel->Generation();
          ++answers_;
          choice->Button()->onClick.Invoke();
          break;
        }
      }
      Frames(1, kStep);
    }
    return done();
  }
  // Where the story stands, for a failure's message.
  static std::string Where() {
    std::string where = "scenario " + ScenarioMaster::NameOf(Driver().GetCurrentScenarioType());
    if (ScenarioBase* running = Driver().GetCurrentScenario())
      where += " at " + running->CurrentStoryEvent();
    if (Core::Dialogs::DialogManager::Instance().IsInDialog()) where += ", in a dialog";
    if (auto* control = engine::Scenes::FindObjectOfType<Core::PlayerControl>())
      where += ", control state " + std::to_string(static_cast<int>(control->State()));
    return where;
  }
  // The offered action of that name, once the organizer offers it.
  static ButtonOrganizer::Pair Offered(const std::string& action) {
    if (!ButtonOrganizer::Exists()) return nullptr;
    for (const auto& pair : ButtonOrganizer::Instance().activeButtons)
      if (pair && pair->Action == action && pair->CornerButton) return pair;
    return nullptr;
  }
  // Waits for the action's button and presses its corner twin, as the learner does in the list.
  void PressWhenOffered(const std::string& action, float seconds = 30) {
    ASSERT_TRUE(PlayUntil([&] { return Offered(action) != nullptr; }, seconds))
        << action << " never offered; " << Where() << "\n"
        << Misses();
    auto* button = Offered(action)->CornerButton->GetComponentInChildren<engine::ui::Button>(true);
    ASSERT_NE(button, nullptr) << action;
    button->onClick.Invoke();
  }
  template <class T>
  void WaitFor(ScenarioMaster::SceneNames location, float seconds = 30) {
    ASSERT_TRUE(PlayUntil(
        [&] {
          return Running<T>() != nullptr && Driver().SceneIsLoaded(location) &&
                 Driver().AllScenesIsUnloadedExexpt(location);
        },
        seconds))
        << ScenarioMaster::NameOf(location) << "\n"
        << Misses();
  }

  static constexpr float kStep = 0.05f;
  std::shared_ptr<engine::AssetBundle> bundle_;
  std::size_t scenarioCount_ = 0;
  int answers_ = 0;

  // What the chapter gathers: a behaviour score and a relation on the bus, and a game tag.
  void PlaySignOn() {
    Core::Score::SAFETY()->SendModificatorMessage(4);
    Core::Score::CAPTAIN_RELATION()->SendModificatorMessage(3);
    Frames(1);  // the bus delivers
    TolvanScoreAndTagTracker::Instance().SetGameTag("Crane");
  }

  // An outcome scenario has asked for the score screen.
  void GoToTheScoreScreen() {
    Driver().StartScenarioByType(ScenarioType::ScoreScreen);
    ASSERT_TRUE(Until([] { return Running<ScScoreScreen>() != nullptr; }));
    Frames(30);
  }

  // The last press covers the screen; the storyline then reloads the driver's scene and a fresh
  // driver runs the menu scenario again.
  void ExpectHomeWithAFreshDriver() {
    const engine::Ref<ScenarioMaster> finished(&Driver());
    Press();
    EXPECT_TRUE(Shown("BlackOutManual"));
    ASSERT_TRUE(Until([&] { return !finished.Alive() && Running<ScMainMenu>() != nullptr; }));
    EXPECT_EQ(Driver().GetCurrentChapter(), Chapters::None);
    EXPECT_FALSE(Driver().LastchapterFailed());
    EXPECT_EQ(Driver().scenarios.size(), scenarioCount_);
  }

  std::optional<devplatform::PlaythroughRecord> PlatformPlaythrough() {
    const auto all = platform_->Playthroughs();
    if (all.empty()) return std::nullopt;
    return all.back();
  }
  // The learner's record in the synced preferences as the platform holds them.
  std::optional<TolvanUser> StoredRecord() {
    const auto text = platform_->Prefs(userId_);
    if (!text) return std::nullopt;
    auto set = Core::Utilities::SerializableTagSet::FromJson(*text, "platform");
    if (!set) return std::nullopt;
    for (std::size_t i = 0; i < set->names.size(); ++i) {
      if (set->names[i] != std::to_string(userId_)) continue;
      auto record = TolvanUser::FromJsonText(set->values[i], "platform");
      if (record) return std::move(*record);
    }
    return std::nullopt;
  }
};

TEST_F(ChapterRoadTest, AClosedChapterIsStoredOnThePlatformAndTheNextOneOpens) {
  EXPECT_EQ(MenuShows(), (std::vector<Lock>{Lock::Open, Lock::Closed, Lock::Closed, Lock::Closed}));
  EXPECT_EQ(States(), (std::vector<Lock>{Lock::Open, Lock::Closed, Lock::Closed, Lock::Closed}));
  StartSignOnFromTheMenu();
  PlaySignOn();
  GoToTheScoreScreen();

  // The chapter-end screen first: the chapter is stored and the next one opens.
  EXPECT_TRUE(Shown(ScScoreScreen::kEndPanel));
  EXPECT_FALSE(Shown(ScScoreScreen::kFailPanel));
  EXPECT_EQ(States(), (std::vector<Lock>{Lock::Finished, Lock::Open, Lock::Closed, Lock::Closed}));
  Press();
  Frames(70);
  EXPECT_TRUE(Shown(ScScoreScreen::kScorePanel));
  ExpectHomeWithAFreshDriver();

  // The platform holds the record with SignOn finished and PreInspection open ...
  ASSERT_TRUE(RunFrames([&] {
    auto record = StoredRecord();
    return record && !record->Savegames.empty() &&
           record->Savegames.back()->GetDataForChapter(Chapters::PreInspection)->LockStatus ==
               Lock::Open;
  }));
  const TolvanUser record = *StoredRecord();
  ASSERT_EQ(record.Savegames.size(), 1u);
  TolvanSavegame& savegame = *record.Savegames.back();
  const auto* signOn = savegame.GetDataForChapter(Chapters::SignOn);
  EXPECT_EQ(signOn->LockStatus, Lock::Finished);
  EXPECT_EQ(signOn->Tags(), std::vector<std::string>{"crane"});
  EXPECT_EQ(signOn->BehaviorScores, (std::vector<ChapterState::ScoreAndName>{{"safety", 4}}));
  EXPECT_EQ(signOn->CaptainRelation, 23) << "20 at the chapter's start, 3 from the bus";
  EXPECT_EQ(signOn->CORelation, 20);
  EXPECT_EQ(savegame.GetDataForChapter(Chapters::JobPlanning)->LockStatus, Lock::Closed);
  // ... and the playthrough stopped with its two score rows.
  ASSERT_TRUE(RunFrames([&] { return PlatformPlaythrough()->state == "Stopped"; }));
  EXPECT_EQ(PlatformPlaythrough()->scores.size(), 2u) << PlatformPlaythrough()->scores.dump();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Playthrough already stopped."), 0);
  // The fresh menu shows the progress.
  ASSERT_TRUE(Until([] { return Panels::Instance().IsPanelShowing(ScMainMenu::kMenuPanel); }));
  EXPECT_EQ(States(), (std::vector<Lock>{Lock::Finished, Lock::Open, Lock::Closed, Lock::Closed}));
  EXPECT_EQ(MenuShows(),
            (std::vector<Lock>{Lock::Finished, Lock::Open, Lock::Closed, Lock::Closed}));
  // The next chapter is selected and can be started.
  EXPECT_TRUE(Shown(MainMenuScript::kStartButtonPanel));
  auto* menu = engine::Scenes::FindObjectOfType<MainMenuScript>();
  ASSERT_TRUE(menu->selectedChapterState);
  EXPECT_EQ(menu->selectedChapterState->Chapter(), Chapters::PreInspection);
}

TEST_F(ChapterRoadTest, AFailedChapterShowsTheFailScreenReportsOnceAndKeepsTheNextOneClosed) {
  StartSignOnFromTheMenu();
  PlaySignOn();
  // A catastrophe outcome joins the loaded driver.
  engine::SceneObject* object = engine::SceneObject::CreateChild("Grounding", Driver().Owner());
  auto* grounding = object->AddComponent<testsupport::RecordingScenario>();
  grounding->scenarioType = ScenarioType::ScenarioGrounded;
  grounding->belongsToChapter = Chapters::SignOn;
  grounding->triggersFailedChapter = true;
  object->SetActive(false);
  Driver().scenarios.emplace_back(grounding);
  Driver().StartScenarioByType(ScenarioType::ScenarioGrounded);
  ASSERT_TRUE(Until([&] { return grounding->IsRunning(); }));
  EXPECT_TRUE(Driver().LastchapterFailed());
  // The reflection's close, on the panel as a scenario shows it, reaches the running scenario the
  // same way.
  Panels::Instance().ShowPanel("ReflectionPanel");
  ASSERT_TRUE(Until([] { return Shown("ReflectionPanel"); }));
  Click("GameCanvas/ReflectionPanel/Close");
  EXPECT_EQ(grounding->reflectionClosings, 1);
  GoToTheScoreScreen();

  EXPECT_TRUE(Shown(ScScoreScreen::kFailPanel));
  EXPECT_FALSE(Shown(ScScoreScreen::kEndPanel));
  ASSERT_TRUE(RunFrames([&] { return PlatformPlaythrough()->state == "Stopped"; }));
  EXPECT_EQ(PlatformPlaythrough()->scores.size(), 2u);
  const int updates = PlatformPlaythrough()->patchCount;
  EXPECT_EQ(States(), (std::vector<Lock>{Lock::Open, Lock::Closed, Lock::Closed, Lock::Closed}));
  ExpectHomeWithAFreshDriver();
  EXPECT_FALSE(Shown(ScScoreScreen::kScorePanel)) << "no score screen after a failed chapter";
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Playthrough already stopped."), 0);
  Frames(60);
  EXPECT_EQ(PlatformPlaythrough()->patchCount, updates) << "reported once, when the screen showed";

  TolvanSavegame& savegame = *TolvanUserHandler::Instance().CurrentUser()->CurrentSavegame();
  EXPECT_EQ(savegame.GetDataForChapter(Chapters::SignOn)->LockStatus, Lock::Open);
  EXPECT_EQ(savegame.GetDataForChapter(Chapters::PreInspection)->LockStatus, Lock::Closed);
  ASSERT_TRUE(Until([] { return Panels::Instance().IsPanelShowing(ScMainMenu::kMenuPanel); }));
  EXPECT_EQ(MenuShows(), (std::vector<Lock>{Lock::Open, Lock::Closed, Lock::Closed, Lock::Closed}));
}

// The chapter's opening on the content: from the chapter menu through the harbour, the morning
// meeting, the Captain's office and the mess, with every button pressed in the corner list and
// every question of the dialogs answered in the dialog view, until the driver asks for the bridge.
TEST_F(ChapterRoadTest, TheOpeningPlaysFromTheHarbourToTheBridgeWithoutAMissingName) {
  using Scene = ScenarioMaster::SceneNames;
  StartSignOnFromTheMenu();
  ASSERT_FALSE(HasFatalFailure());

  // The harbour: the go-on button shows after 10 s.
  ASSERT_TRUE(PlayUntil([] { return Shown("GoToNextStoryEventButton"); }, 12));
  EXPECT_TRUE(Shown(ScPartOneIntroduction::kTextPanel));
  Press();
  WaitFor<ScPartOneMorningMeeting>(Scene::Conference);

  // The meeting: enter, join, and the Captain walks in for the meeting dialog.
  PressWhenOffered(ScPartOneMorningMeeting::kEnter);
  PressWhenOffered(ScPartOneMorningMeeting::kMeetingStarts);
  ASSERT_TRUE(PlayUntil([] { return Core::Dialogs::DialogManager::Instance().IsInDialog(); }, 30))
      << "the Captain never reached the table\n"
      << Misses();
  PressWhenOffered(ScPartOneMorningMeeting::kLeaveRoom, 600);
  WaitFor<ScPartOneOffice>(Scene::Office);

  // The office: enter, talk to the Captain, leave for the mess.
  PressWhenOffered(ScPartOneOffice::kEnter);
  PressWhenOffered(ScPartOneOffice::kTalkToCaptain);
  PressWhenOffered(ScPartOneOffice::kGoToMess, 600);
  WaitFor<ScPartOneMess>(Scene::Mess);

  // The mess: two talks end the break, then the crew files out and the learner leaves.
  PressWhenOffered(ScPartOneMess::kEnter);
  PressWhenOffered("_MessTalkToCE");
  PressWhenOffered("_MessTalkToBosun", 600);
  PressWhenOffered(ScPartOneMess::kWalkOut, 600);
  ASSERT_TRUE(
      PlayUntil([] { return Driver().GetCurrentScenarioType() == ScenarioType::BridgeRadar; }, 12));

  EXPECT_GT(answers_, 0) << "the dialogs asked the learner something";
  // A sound the audio manager does not list plays silently: each one the scripts name is there.
  for (const char* clip :
       {"foghorn", "doorOpen", "doorClose", "buttonCreated", "ferry", "chipambience"}) {
    EXPECT_NE(Core::AudioManager::Instance().GetClipByName(clip), nullptr) << clip;
  }
  EXPECT_EQ(Misses(), "");
}

}  // namespace
