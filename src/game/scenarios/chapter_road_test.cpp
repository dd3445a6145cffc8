// The content's game scenes on the road of one chapter: the driver's scene "ScenarioMaster"
// loads quietly into a game scene and parks its scenarios, and in the content's game scene
// "Tolvan_Rubex" a signed-in learner with a new game starts the first chapter from the chapter
// menu, plays its opening scenarios in the location scenes of the content host's scenes bundle,
// and closes it through the score-screen scenario.

#include <gtest/gtest.h>

#include <algorithm>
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
#include "dialogs/dialog_cache.h"
#include "dialogs/dialog_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/asset_bundle.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh.h"
#include "engine/render/image_effects.h"
#include "engine/resources/files.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/web/web_request.h"
#include "foundation/texts.h"
#include "game/scenarios/action_wheel.h"
#include "game/scenarios/button_organizer.h"
#include "game/scenarios/character_getter.h"
#include "game/scenarios/funny_item.h"
#include "game/scenarios/sc_audit_welcome.h"
#include "game/scenarios/sc_bridge_storm.h"
#include "game/scenarios/sc_bridge_watch.h"
#include "game/scenarios/sc_captains_office.h"
#include "game/scenarios/sc_epilogue.h"
#include "game/scenarios/sc_final_screens.h"
#include "game/scenarios/sc_introduction.h"
#include "game/scenarios/sc_main_menu.h"
#include "game/scenarios/sc_mess.h"
#include "game/scenarios/sc_morning_meeting.h"
#include "game/scenarios/sc_outcome_screens.h"
#include "game/scenarios/sc_pre_audit.h"
#include "game/scenarios/sc_score_screen.h"
#include "game/scenarios/scenario_master.h"
#include "game/scenarios/universal_timer.h"
#include "game/scenarios/world_action_element.h"
#include "game/scenarios/world_button.h"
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
#include "ui/panels/multi_state_panel.h"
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
  // The views of the final panels that the final screens name, hidden as their panels start.
  for (const char* path :
       {"GameCanvas/ScoreScreen/FinalInfo", "FinalCanvas/ProminentScreen/Most",
        "FinalCanvas/ProminentScreen/Least", "FinalCanvas/ProminentScreen/Focus",
        "FinalCanvas/KeyMomentsScreen/Moments", "FinalCanvas/ProminentScreen/MostRibbon",
        "FinalCanvas/ProminentScreen/LeastRibbon"}) {
    const std::string whole = path;
    engine::SceneObject* at = nullptr;
    for (std::size_t from = 0; from <= whole.size();) {
      const std::size_t to = std::min(whole.find('/', from), whole.size());
      const std::string name = whole.substr(from, to - from);
      engine::SceneObject* next = at ? at->FindChild(name) : engine::Scenes::Find(name);
      if (!next)
        next = at ? engine::SceneObject::CreateChild(name, *at)
                  : engine::SceneObject::Create(name, &game);
      at = next;
      from = to + 1;
    }
    if (whole.ends_with("Ribbon")) {
      at->AddComponent<engine::ui::Image>();
    } else {
      at->AddComponent<engine::ui::Text>();
    }
    at->Parent()->SetActive(false);
  }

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
              choice->Index != PreferredAnswer(*panel) || !choice->Button() ||
              !choice->Button()->IsInteractable())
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
  // The index of the offered answer whose node is among `preferredAnswers_`, else the first.
  int PreferredAnswer(const Core::Gui::PlayerDialogPanel& panel) const {
    const auto& offered = panel.DialogAlternatives();
    for (std::size_t i = 0; i < offered.size(); ++i) {
      if (offered[i] && std::find(preferredAnswers_.begin(), preferredAnswers_.end(),
                                  offered[i]->Id) != preferredAnswers_.end())
        return static_cast<int>(i);
    }
    return 0;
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
  // Node ids of the answers to give when a question offers one of them.
  std::vector<int> preferredAnswers_;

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
  // A type the content places nowhere, so the driver starts this double and not a real screen.
  grounding->scenarioType = ScenarioType::NotInUse;
  grounding->belongsToChapter = Chapters::SignOn;
  grounding->triggersFailedChapter = true;
  object->SetActive(false);
  Driver().scenarios.emplace_back(grounding);
  Driver().StartScenarioByType(ScenarioType::NotInUse);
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
  // The button hides itself, so a press in the meeting cannot step the meeting on.
  EXPECT_FALSE(Shown("GoToNextStoryEventButton"));

  // The meeting: enter, join, and the Captain walks in for the meeting dialog.
  PressWhenOffered(ScPartOneMorningMeeting::kEnter);
  // The tutorial line closes itself by its own button.
  ASSERT_TRUE(PlayUntil([] { return Shown("TutorialPanel"); }, 10));
  Click("ChapterCanvas/TutorialPanel/Close");
  ASSERT_TRUE(PlayUntil([] { return !Shown("TutorialPanel"); }, 3));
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

// The bridge as the content builds it: the location scene gives the floor its mesh; the driver's
// scene holds the watch's and the storm's things beside their scripts (links between scenes do
// not resolve, and the driver's scene is loaded before any location and again on every return
// home), and each thing is armed once its scenario's object is active.
TEST_F(ChapterRoadTest, TheBridgeGivesTheWatchAndTheStormTheirPositionsOnItsMeshAndArmedThings) {
  log.Clear();
  const auto load = engine::Scenes::LoadSceneAsync("Bridge", engine::LoadSceneMode::Additive);
  ASSERT_NE(load, nullptr);
  ASSERT_TRUE(Until([&] { return load->isDone(); }));
  Frames(2);
  EXPECT_EQ(Complaints(log), "") << "every field of the bridge reads";
  ASSERT_TRUE(engine::NavMesh::HasMesh());

  // Every position the two scripts name, the nodes on the bridge's mesh.
  struct Positions {
    ScenarioType type;
    std::vector<std::string> nodes, cams, looks, buttons;
  };
  const std::vector<Positions> table = {
      {ScenarioType::BridgeRadar,
       {"PlayerStart", "PlayerObserve", "PlayerAtCoffee", "CaptainStart", "CaptainStartTurned",
        "CaptainHall", "CaptainStartWalk", "CaptainStop", "LookoutStart", "LookoutToCaptain",
        "LookoutToCoffee"},
       {"Initial", "LookAtDoor", "CaptainHandOver", "LookOutCloseUp", "TowardsLookout",
        "LookAtBoth", "LaptopCloseUp", "CoffeToLookOut"},
       {"Radar"},
       {"DoorButton", "Laptop", "CoffeeMachine"}},
      {ScenarioType::BridgeStress,
       {"PlayerStart", "BosunStart", "BosunStartWalk", "BosunStop", "BosunExit", "BosunMoveAside",
        "LookoutToPlayer", "LookoutStart", "CaptainStart", "CaptainStop", "ChCookStart",
        "VHFStart"},
       {"LookAtCaptain", "LookOnStranding"},
       {"FrontOfShip"},
       {"Phone", "VHF", "UHF"}},
  };
  for (const Positions& row : table) {
    SCOPED_TRACE(ScenarioMaster::NameOf(row.type));
    ScenarioBase* script = Driver().GetScenarioByType(row.type);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->BelongsToChapter(), Chapters::SignOn);
    EXPECT_EQ(script->SceneToLoad(), ScenarioMaster::SceneNames::Bridge);
    EXPECT_TRUE(script->door) << "the bridge's door";
    for (const std::string& name : row.nodes) {
      engine::SceneObject* node = script->GetNavNode(name);
      ASSERT_NE(node, nullptr) << name;
      engine::NavMeshHit hit;
      EXPECT_TRUE(engine::NavMesh::SamplePosition(node->GetTransform().position(), hit, 0.3f))
          << name << " is on the bridge's floor";
    }
    for (const std::string& name : row.cams) EXPECT_NE(script->GetCamPosTransform(name), nullptr);
    for (const std::string& name : row.looks) EXPECT_NE(script->GetLookAtTransform(name), nullptr);
    for (const std::string& name : row.buttons)
      EXPECT_NE(script->GetButtonPositionTransform(name), nullptr);
  }
  // The close-ups on the Captain and the lookout, the handheld radio and the lightning flash.
  for (const auto& [who, child] : std::vector<std::pair<std::string, std::string>>{
           {"Captain", "CaptainCloseup"}, {"Lookout", "LookoutCloseup"}}) {
    const auto* record = CharacterGetter::Instance().GetC(who);
    ASSERT_TRUE(record && record->Character) << who;
    EXPECT_NE(record->Character->Owner().FindChild(child), nullptr) << child;
  }
  auto* control = engine::Scenes::FindObjectOfType<Core::CustomCameraControl>();
  ASSERT_TRUE(control && control->customCamera);
  engine::SceneObject* radio = control->customCamera->FindChild("UHF");
  ASSERT_NE(radio, nullptr);
  EXPECT_FALSE(radio->activeSelf()) << "the handheld radio is off until the watch uses it";
  auto* learner = engine::Scenes::FindObjectOfType<Core::PlayerControl>();
  ASSERT_TRUE(learner && learner->PlayerCamera());
  auto* flash = learner->PlayerCamera()->Owner().GetComponent<engine::ScreenOverlay>();
  ASSERT_NE(flash, nullptr);
  EXPECT_FALSE(flash->enabled()) << "dark until lightning strikes";

  auto* watch =
      dynamic_cast<ScPartOneBridgeNormal*>(Driver().GetScenarioByType(ScenarioType::BridgeRadar));
  auto* storm =
      dynamic_cast<ScPartOneBridgeStress*>(Driver().GetScenarioByType(ScenarioType::BridgeStress));
  ASSERT_TRUE(watch && storm);
  watch->Owner().SetActive(true);
  storm->Owner().SetActive(true);
  Frames(1);
  struct Thing {
    const char* name;
    WorldActionElement* element;
    const char* dialog;
    bool phone;
  };
  const std::vector<Thing> things = {
      {"coffee machine", watch->coffeMaker.Get(), "59_CoffeeMachine", false},
      {"bosun", storm->bosun.Get(), "40_StormBosun", false},
      {"lookout", storm->lookOut.Get(), "41_StormLookout", false},
      {"cook on the telephone", storm->phoneCook.Get(), "42_StormPhoneCook", true},
      {"Captain on the telephone", storm->phoneCaptain.Get(), "43_StormPhoneCaptain", true},
      {"fisherman on the VHF", storm->vhf.Get(), "44_StormFisherman", true},
      {"Captain on the UHF", storm->uhf.Get(), "45_StormUHFCaptain", true},
  };
  const engine::SceneObject& wheel = ActionWheel::Instance().Owner();
  for (const Thing& thing : things) {
    SCOPED_TRACE(thing.name);
    ASSERT_NE(thing.element, nullptr);
    const WorldActionElement& e = *thing.element;
    EXPECT_FALSE(e.actionTitle.empty());
    EXPECT_FALSE(e.inspectString.empty())
        << "the text of " << e.localizedTitleAndInspect << " is split into title and explanation";
    EXPECT_EQ(e.dialogName, thing.dialog);
    EXPECT_NE(Core::Dialogs::DialogCache::GetDialog(e.dialogName), nullptr);
    EXPECT_EQ(e.usePhoneFilter, thing.phone);
    ASSERT_NE(e.GetAudioSource(), nullptr);
    ASSERT_NE(e.GetAudioSource()->clip(), nullptr);
    EXPECT_GT(e.GetAudioSource()->clip()->Length(), 0.0f) << "its sound is read";
    EXPECT_GT(e.OriginalVolume(), 0.1f) << "turned down is quieter than its own volume";
    EXPECT_NE(e.Owner().FindChild(WorldActionElement::kInspectChild), nullptr);
    std::vector<std::string> options;
    for (const auto& item : e.wheelItems) {
      ASSERT_TRUE(item);
      EXPECT_NE(item->GetComponent<engine::ui::Button>(), nullptr);
      EXPECT_EQ(item->GetTransform().parent(), &wheel.GetTransform()) << item->Name();
      options.push_back(item->Name());
    }
    ASSERT_EQ(options.size(), 2u);
    EXPECT_EQ(options.back(), "Ignore") << "one option acts, the other hands the story back";
  }
  auto* laptop = watch->Owner().FindChild("Laptop");
  ASSERT_NE(laptop, nullptr);
  auto* funny = laptop->GetComponent<FunnyItem>();
  ASSERT_NE(funny, nullptr);
  EXPECT_FALSE(funny->activated) << "the watch switches it on when the watch begins";
  EXPECT_TRUE(funny->autoConv);
  EXPECT_NE(Core::Dialogs::DialogCache::GetDialog(funny->dialogName), nullptr);
  ASSERT_TRUE(storm->channelSixObject);
  EXPECT_FALSE(storm->channelSixObject->activeSelf());
  ASSERT_TRUE(storm->universalTimer);
  EXPECT_EQ(storm->universalTimer->Owner().Name(), UniversalTimer::kPanelName);
  auto* timerPanel =
      storm->universalTimer->Owner().GetComponent<Core::Gui::PanelSupervision::MultiStatePanel>();
  ASSERT_NE(timerPanel, nullptr);
  EXPECT_EQ(timerPanel->positions.size(), 2u) << "positions 0 and 1";
  for (const char* panel : {WorldActionElement::kInspectPanel, "FadeTextPanelInGame"})
    EXPECT_TRUE(Panels::Instance().PanelExists(panel)) << panel;
  watch->Owner().SetActive(false);
  storm->Owner().SetActive(false);
  EXPECT_EQ(Complaints(log), "");
}

// The chapter's two outcome screens as the content places them: each is a scenario of "SignOn"
// over the water, with its camera glide and texts, and hands over to the score screen.
TEST_F(ChapterRoadTest, TheChaptersOutcomeScreensArePlacedWithTheirViewsAndTexts) {
  struct Case {
    ScenarioType type;
    bool failed;
    const char* textPanel;
  };
  for (const Case& c : {Case{ScenarioType::ScenarioGrounded, true, ScPartOneGrounded::kCrashPanel},
                        Case{ScenarioType::SuccessScreen, false, ScOutcomeScreen::kTextPanel}}) {
    SCOPED_TRACE(ScenarioMaster::NameOf(c.type));
    ScenarioBase* screen = Driver().GetScenarioByType(c.type);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->BelongsToChapter(), Chapters::SignOn);
    EXPECT_EQ(screen->triggersFailedChapter, c.failed) << "only the grounding fails the chapter";
    EXPECT_FALSE(screen->Owner().activeSelf()) << "parked until the storm ends";
    for (const char* spot : {ScOutcomeScreen::kCameraStart, ScOutcomeScreen::kCameraEnd})
      EXPECT_NE(screen->GetCamPosTransform(spot), nullptr) << spot;
    EXPECT_TRUE(Panels::Instance().PanelExists(c.textPanel));
  }
  auto* success =
      dynamic_cast<ScPartOneSuccess*>(Driver().GetScenarioByType(ScenarioType::SuccessScreen));
  ASSERT_NE(success, nullptr);
  EXPECT_NE(Core::Utilities::Texts::Instance().GetText(success->localizedLeftScreenText),
            success->localizedLeftScreenText)
      << "the success text has its entry in the texts";
  for (const char* key : {ScPartOneGrounded::kTextKeyName})
    EXPECT_NE(Core::Utilities::Texts::Instance().GetText(key), key);
}

// The storm ran aground: the grounding dresses the sea, types its report and, at the learner's
// press, closes the chapter on the fail screen with the chapter left open.
TEST_F(ChapterRoadTest, TheGroundingScreenLeadsToTheFailScreenAndLeavesTheChapterOpen) {
  StartSignOnFromTheMenu();
  PlaySignOn();
  log.Clear();
  Driver().StartScenarioByType(ScenarioType::ScenarioGrounded);
  ASSERT_TRUE(Until([] { return Running<ScPartOneGrounded>() != nullptr; }));
  EXPECT_TRUE(Driver().LastchapterFailed());
  EXPECT_TRUE(Driver().rocks->activeSelf());
  EXPECT_TRUE(Driver().advancedWater->activeSelf());
  Frames(11 * 60);
  EXPECT_TRUE(Shown(ScPartOneGrounded::kCrashPanel));
  EXPECT_FALSE(Shown(ScOutcomeScreen::kButtonPanel)) << "the button comes at 32 s";
  Frames(22 * 60);
  EXPECT_TRUE(Shown(ScOutcomeScreen::kButtonPanel));
  EXPECT_EQ(Misses(), "") << "every position, panel, text and sound is there";

  Press();
  ASSERT_TRUE(Until([] { return Running<ScScoreScreen>() != nullptr; }));
  Frames(30);
  EXPECT_FALSE(Shown(ScPartOneGrounded::kCrashPanel));
  EXPECT_TRUE(Shown(ScScoreScreen::kFailPanel));
  EXPECT_EQ(States(), (std::vector<Lock>{Lock::Open, Lock::Closed, Lock::Closed, Lock::Closed}));
  ExpectHomeWithAFreshDriver();
  TolvanSavegame& savegame = *TolvanUserHandler::Instance().CurrentUser()->CurrentSavegame();
  EXPECT_EQ(savegame.GetDataForChapter(Chapters::SignOn)->LockStatus, Lock::Open);
}

// A safe passage: the success screen clears the storm and, without a promise to the Captain,
// hands over to the chapter-end screen, which finishes the chapter.
TEST_F(ChapterRoadTest, TheSuccessScreenWithoutAPromiseLeadsToTheChapterEnd) {
  StartSignOnFromTheMenu();
  PlaySignOn();
  Driver().badWeather->SetActive(true);
  log.Clear();
  Driver().StartScenarioByType(ScenarioType::SuccessScreen);
  ASSERT_TRUE(Until([] { return Running<ScPartOneSuccess>() != nullptr; }));
  EXPECT_FALSE(Driver().LastchapterFailed());
  EXPECT_FALSE(Driver().badWeather->activeSelf()) << "the storm is over";
  Frames(8 * 60);
  EXPECT_TRUE(Shown(ScOutcomeScreen::kTextPanel));
  EXPECT_TRUE(Shown(ScOutcomeScreen::kButtonPanel));
  EXPECT_EQ(Misses(), "");

  Press();
  ASSERT_TRUE(Until([] { return Running<ScScoreScreen>() != nullptr; }));
  Frames(30);
  EXPECT_TRUE(Shown(ScScoreScreen::kEndPanel));
  EXPECT_EQ(States(), (std::vector<Lock>{Lock::Finished, Lock::Open, Lock::Closed, Lock::Closed}));
}

// The first chapter's bridge on the content, from the watch through the storm to each outcome
// screen and its hand-over. The learner answers with the first answer offered, or with one of
// `preferredAnswers_` where a question offers it.
class BridgeRoadTest : public ChapterRoadTest {
 protected:
  // Chooses the action wheel's option of that name once it is offered.
  void PressOption(const std::string& option) {
    engine::SceneObject* button =
        ActionWheel::Exists() ? ActionWheel::Instance().Owner().FindChild(option) : nullptr;
    ASSERT_NE(button, nullptr) << option;
    ASSERT_TRUE(PlayUntil([&] { return button->activeInHierarchy(); }, 10))
        << option << " never offered; " << Where();
    button->GetComponent<engine::ui::Button>()->onClick.Invoke();
  }
  static bool PlayerHas(const std::string& tag) {
    return Core::Player::Exists() && Core::Player::Instance()->HasTag(tag);
  }

  // The watch through one branch: the handover, the lookout greeted, the angry Captain promised a
  // talk later, and the broken coffee machine reported to him; the free walk after that hands
  // over to the storm.
  void PlayTheWatchIntoTheStorm() {
    StartSignOnFromTheMenu();
    ASSERT_FALSE(HasFatalFailure());
    Driver().StartScenarioByType(ScenarioType::BridgeRadar);
    WaitFor<ScPartOneBridgeNormal>(ScenarioMaster::SceneNames::Bridge);
    preferredAnswers_ = {3};  // "talk later" to the Captain, "tell the Captain" at the machine
    PressWhenOffered("_Enter");
    PressWhenOffered("_GreetLookout", 60);
    PressWhenOffered("_DrinkCoffee", 120);  // after 35 s of watching and the Captain's talk
    EXPECT_TRUE(PlayerHas(ScPartOneSuccess::kTalkLaterTag));
    PressOption("Talk");
    ASSERT_TRUE(PlayUntil([] { return Running<ScPartOneBridgeStress>() != nullptr; }, 120))
        << Where() << "\n"
        << Misses();
    preferredAnswers_.clear();
  }
};

TEST_F(BridgeRoadTest, ASafePassageWithAPromiseGoesThroughTheSuccessScreenToTheLaterOfficeTalk) {
  PlayTheWatchIntoTheStorm();
  ASSERT_FALSE(HasFatalFailure());
  // Two things dealt with, the lookout's warning heeded first: the Captain comes in.
  PressWhenOffered(ScPartOneBridgeStress::kDoLookout, 40);
  PressOption("Talk");
  ASSERT_TRUE(PlayUntil([] { return PlayerHas(ScPartOneBridgeStress::kStrandingAvoided); }, 30))
      << Where();
  PressWhenOffered(ScPartOneBridgeStress::kDoVHF, 30);
  PressOption("Answer");
  ASSERT_TRUE(PlayUntil([] { return Running<ScPartOneSuccess>() != nullptr; }, 60))
      << Where() << "\n"
      << Misses();
  EXPECT_FALSE(Driver().LastchapterFailed());
  EXPECT_FALSE(PlayerHas(ScPartOneSuccess::kTalkLaterTag)) << "read once by the success screen";
  ASSERT_TRUE(PlayUntil([] { return Shown(ScOutcomeScreen::kButtonPanel); }, 10));
  Press();
  EXPECT_TRUE(
      PlayUntil([] { return Driver().GetCurrentScenarioType() == ScenarioType::OfficeLater; }, 30))
      << Where();
  EXPECT_EQ(Misses(), "");
}

TEST_F(BridgeRoadTest, AStormLeftToTheClockRunsAgroundAndTheFailScreenLeavesTheChapterOpen) {
  PlayTheWatchIntoTheStorm();
  ASSERT_FALSE(HasFatalFailure());
  // The countdown's panel shows the time left, as its label and bar are bound to the timer.
  ASSERT_TRUE(PlayUntil(
      [] {
        auto* timer = engine::Scenes::FindObjectOfType<UniversalTimer>();
        return timer && timer->IsRunning();
      },
      20));
  auto* timer = engine::Scenes::FindObjectOfType<UniversalTimer>();
  auto* label = engine::Scenes::Find("BridgeCanvas/TimerPanel/Time");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetComponent<engine::ui::Text>()->text(),
            UniversalTimer::Format(timer->GetTimeLeft()));
  Frames(120);
  auto* group =
      engine::Scenes::Find("BridgeCanvas/TimerPanel")->GetComponent<engine::ui::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_GT(group->alpha, 0.9f) << "the countdown is in view";
  // Nothing is dealt with: the countdown runs out and the ship strikes the rocks.
  ASSERT_TRUE(PlayUntil([] { return Running<ScPartOneGrounded>() != nullptr; }, 80)) << Where();
  EXPECT_TRUE(Driver().LastchapterFailed());
  EXPECT_TRUE(Driver().rocks->activeSelf());
  ASSERT_TRUE(PlayUntil([] { return Shown(ScOutcomeScreen::kButtonPanel); }, 40));
  EXPECT_EQ(Misses(), "");
  Press();
  ASSERT_TRUE(PlayUntil([] { return Running<ScScoreScreen>() != nullptr; }, 10));
  Frames(30);
  EXPECT_TRUE(Shown(ScScoreScreen::kFailPanel));
  EXPECT_EQ(States(), (std::vector<Lock>{Lock::Open, Lock::Closed, Lock::Closed, Lock::Closed}));
}

// The last chapter on the content, with the earlier chapters finished: the pre-audit meeting in the
// conference room, the welcome on the quay, the final screens with their texts, and the epilogue
// to the menu scene.
TEST_F(ChapterRoadTest, TheAuditPlaysThroughTheFinalScreensAndTheEpilogueToTheMenuScene) {
  using Scene = ScenarioMaster::SceneNames;
  // The earlier chapters played: the last one is the open one.
  for (Chapters chapter : kChapters) {
    ChapterStateManager::Instance().GetStateForChapter(chapter)->SetChapterLockStatus(
        chapter == Chapters::Audit ? Lock::Open : Lock::Finished);
  }
  engine::Scenes::RegisterBuilder(
      "InitialMenu", [](engine::Scene& scene) { engine::SceneObject::Create("Menu", &scene); });
  log.Clear();
  Driver().StartPart(Chapters::Audit);
  WaitFor<ScPartFourPreAuditMeeting>(Scene::Conference);
  preferredAnswers_ = {3};  // the readiness answer, a key moment
  PressWhenOffered(ScPartFourPreAuditMeeting::kEnter);
  PressWhenOffered(ScPartFourPreAuditMeeting::kMeetingStarts);
  WaitFor<ScPartFourAuditWelcome>(Scene::Ship_Harbour, 120);
  EXPECT_TRUE(TolvanScoreAndTagTracker::Instance().HasGameTag("keypoint_auditready"));
  engine::SceneObject* hat = engine::Scenes::Find("Captain/Head/HardHat");
  ASSERT_NE(hat, nullptr);
  EXPECT_TRUE(hat->activeSelf());

  ASSERT_TRUE(PlayUntil([] { return Running<ScFinalScreens>() != nullptr; }, 60)) << Where() << "\n"
                                                                                  << Misses();
  EXPECT_FALSE(hat->activeSelf());
  ASSERT_TRUE(PlayUntil([] { return Shown(ScFinalScreens::kScorePanel); }, 30)) << Where();
  // The views of hidden panels are inactive, so they are found below their canvas.
  const auto text = [](const char* canvas, const char* path) {
    engine::SceneObject* root = engine::Scenes::Find(canvas);
    engine::SceneObject* object = root ? root->FindChild(path) : nullptr;
    auto* view = object ? object->GetComponent<engine::ui::Text>() : nullptr;
    return view ? view->text() : std::string("(none)");
  };
  EXPECT_EQ(text("GameCanvas", "ScoreScreen/FinalInfo"),
            Core::Utilities::Texts::GetLocalizedString("ChaperScoresInfo_Final"))
      << Complaints(log);
  EXPECT_NE(text("FinalCanvas", "ProminentScreen/Focus").find("Focus on"), std::string::npos)
      << text("FinalCanvas", "ProminentScreen/Focus");
  EXPECT_NE(text("FinalCanvas", "KeyMomentsScreen/Moments")
                .find(Core::Utilities::Texts::GetLocalizedString("keypoint_auditready")),
            std::string::npos)
      << text("FinalCanvas", "KeyMomentsScreen/Moments");
  for (const char* panel : {ScFinalScreens::kProminentPanel, ScFinalScreens::kKeyMomentsPanel}) {
    Press();
    ASSERT_TRUE(PlayUntil([&] { return Shown(panel); }, 5)) << panel << "; " << Where();
  }
  Press();
  WaitFor<ScEpilog>(Scene::Ship_Harbour);
  ASSERT_TRUE(PlayUntil([] { return Shown("FadeTextPanelEnd"); }, 120)) << Where() << "\n"
                                                                        << Misses();
  EXPECT_EQ(Misses(), "");
  ASSERT_TRUE(
      PlayUntil([] { return engine::Scenes::GetSceneByName("InitialMenu") != nullptr; }, 20));
}

}  // namespace
