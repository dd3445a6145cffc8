// The game scene "Tolvan_Rubex" as the content builds it: it wakes without a complaint, holds
// every panel the driver, the menu and the chapter screens name, registers the cast, shows the
// learner's chapter progression on the chapter menu, and its two dialog views answer a node.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/audio/audio_manager.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/models/dialog.h"
#include "dialogs/models/dialog_node.h"
#include "dialogs/models/dialog_xml.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/resources/files.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/texts.h"
#include "game/scenarios/character_getter.h"
#include "game/scenarios/sc_main_menu.h"
#include "game/scenarios/sc_score_screen.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/arrow_spawner.h"
#include "game/shell/chapter_button.h"
#include "game/shell/chapter_end_screen.h"
#include "game/shell/chapter_state.h"
#include "game/shell/chapter_state_manager.h"
#include "game/shell/fader_mesh_text.h"
#include "game/shell/main_menu_script.h"
#include "game/shell/panel_message_receiver.h"
#include "game/shell/score_ui_bar_mesh_text.h"
#include "game/shell/tolvan_global_data.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "game/shell/tolvan_story_line.h"
#include "game/shell/tolvan_user.h"
#include "game/shell/tolvan_user_handler.h"
#include "tests/support/backend_platform_fixture.h"
#include "tests/support/signed_in_learner.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/widgets/dialog_panel.h"
#include "ui/widgets/player_dialog_panel.h"
#include "ui/widgets/rounded_image.h"

namespace {

using Chapters = ScenarioMaster::Chapters;
using Lock = ScenarioMaster::ChapterLockStatus;
using Panels = Core::Gui::PanelSupervision::PanelSupervisor;

constexpr const char* kGameScene = "Tolvan_Rubex";

// A signed-in learner of the loopback platform, which keeps the server-synced preferences.
class GameSceneTest : public testsupport::BackendPlatformTest {
 protected:
  // The data root has to be in the configuration before the base set-up runs, which brings the
  // platform up. The content path and the resource root are then both pointed at the content, and
  // the texts are loaded by hand because these tests enter the game scene without the start-up
  // that normally supplies them. Value() is taken only after the assertion on the result.
  void SetUp() override {
    config_.dataRoot = std::string(SIM_CONTENT_DIR) + "/platform";
    BackendPlatformTest::SetUp();
    engine::Application::SetContentPath(SIM_CONTENT_DIR);
    engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
    ASSERT_TRUE(engine::Scenes::LoadBuildList(SIM_CONTENT_DIR "/build.json"));
    // The module's texts, as the start-up content hands them on before the menu.
    auto texts = engine::Files::ReadAllText(SIM_CONTENT_DIR
                                            "/platform/dovek/dovek_marlowgrove/Texts/Texts.xml");
    ASSERT_TRUE(texts) << texts.Error();
    Core::Utilities::Texts::Initialize("english", std::move(texts).Value());
  }
  void TearDown() override {
    Core::Utilities::Texts::Reset();
    BackendPlatformTest::TearDown();
  }

  // A signed-in learner with a new game, as the menu hands it to the game scene.
  TolvanSavegame& NewGame() {
    // The savegame belongs to the signed-in learner; the reference lets a test prepare progress on
    // it. That has to happen before LoadGameScene, because the scene takes up the progression
    // while it starts.
    return *testsupport::SignInLearnerWithNewGame(userId_).CurrentSavegame();
  }

  // Loads the game scene and steps until the menu scenario has put the chapter menu up.
  void LoadGameScene() {
    // Exists is asked before the panels, so the supervisor's instance is not touched by this wait
    // until the scenario driver is there. If the menu does not show in time, the failure prints
    // the warnings and errors gathered so far.
    ASSERT_TRUE(engine::Scenes::LoadScene(kGameScene));
    ASSERT_TRUE(RunFrames(
        [] {
          return ScenarioMaster::Exists() && Panels::Instance().IsPanelShowing("MainMenuPanel");
        },
        15, 0.1f))
        << Complaints();
  }

  // Joins the log lines of level Warning and above, one per line, after dropping the three
  // expected kinds; an empty string therefore means a quiet run. The queue's lines are matched by
  // their prefix, the other two by their whole text, so a variation of those counts as a
  // complaint.
  std::string Complaints() const {
    std::string text;
    for (const auto& line : log.Lines()) {
      if (engine::LogSeverity(line.level) < engine::LogSeverity(engine::LogLevel::Warning))
        continue;
      // The playthrough queue traces its progress as warnings marked "---", the server-synced
      // preferences each upload as the error "saveprefs 1".
      if (line.text.starts_with("---") || line.text == "saveprefs 1") continue;
      // The storyline drops the scheduler's object on purpose before it loads the driver's
      // scene, and the scheduler says so when it goes.
      if (line.text == "Non-transient singleton destroyed... (Execute)") continue;
      text += line.text + "\n";
    }
    return text;
  }

  // The true takes in buttons on inactive objects as well. Without the panel the result is empty,
  // which makes the size check in ExpectButtons fail instead of following a null pointer.
  static std::vector<ChapterButton*> ChapterButtons() {
    engine::SceneObject* menu = engine::Scenes::Find("MainMenuPanel");
    return menu ? menu->GetComponentsInChildren<ChapterButton>(true)
                : std::vector<ChapterButton*>{};
  }
  static MainMenuScript& Menu() {
    return *engine::Scenes::Find("MainMenuPanel")->GetComponent<MainMenuScript>();
  }
  // The lock status each chapter button shows, through its state and its colour.
  static void ExpectButtons(const std::vector<Lock>& expected) {
    // The expected list holds one status per button in display order. Button 0 belongs to the
    // chapter with enumerator value 1, hence the i + 1; the size check comes first because the
    // loop indexes the list by button.
    const std::vector<ChapterButton*> buttons = ChapterButtons();
    ASSERT_EQ(buttons.size(), expected.size());
    const MainMenuScript::CapterButtonDesignData& design = Menu().chapterButtonDesign;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      SCOPED_TRACE(ScenarioMaster::NameOf(buttons[i]->belongToChapter));
      EXPECT_EQ(buttons[i]->belongToChapter, static_cast<Chapters>(i + 1));
      ChapterState* state = buttons[i]->ChapterStateLink();
      ASSERT_NE(state, nullptr);
      EXPECT_EQ(state->ChapterLockStatus(), expected[i]);
      const engine::Color colour = expected[i] == Lock::Finished ? design.savedColor
                                   : expected[i] == Lock::Open   ? design.openColor
                                                                 : design.closedColor;
      EXPECT_EQ(buttons[i]->imageToColor->color(), colour);
    }
  }
};

// Needs no further waiting after LoadGameScene: by the time the chapter menu shows, the storyline
// has done its first start, the driver runs the menu scenario and the music plays. The complaints
// are read last so that they cover everything the checks above set off.
TEST_F(GameSceneTest, TheGameSceneBootsIntoTheChapterMenuWithoutAComplaint) {
  NewGame();
  LoadGameScene();
  EXPECT_NE(TolvanStoryLine::Current(), nullptr);
  EXPECT_TRUE(TolvanStoryLine::Current()->HasDoneFirstStartup());
  EXPECT_EQ(ScenarioMaster::Instance().GetCurrentScenarioType(),
            ScenarioMaster::ScenarioType::Menu);
  // The session clock of the game description never ends a chapter: a day's play leaves most of
  // it.
  EXPECT_GT(TolvanStoryLine::Current()->SecondsRemaining(), 24 * 3600 * 30);
  // The clips the game names are all there, and the menu's music plays.
  const auto& clips = Core::AudioManager::Instance().AudioNameVolumeList;
  for (const char* name : {"introMusic", "ferry", "chipambience", "morvaloop", "hihat"}) {
    const auto entry = std::find_if(clips.begin(), clips.end(),
                                    [&](const auto& clip) { return clip.CallName == name; });
    ASSERT_NE(entry, clips.end()) << name;
    EXPECT_NE(entry->AudioClip, nullptr) << name;
  }
  EXPECT_NE(Core::AudioManager::Instance().positiveScore, nullptr);
  EXPECT_NE(Core::AudioManager::Instance().negativeScore, nullptr);
  bool musicPlays = false;
  // The search leaves out inactive sources and takes a playing one whose clip name contains
  // introMusic, so anything else in the clip's name does not matter. The null test covers sources
  // without a clip.
  for (auto* source : engine::Scenes::FindObjectsOfType<engine::AudioSource>(false)) {
    if (source->isPlaying() && source->clip() &&
        source->clip()->Name().find("introMusic") != std::string::npos)
      musicPlays = true;
  }
  EXPECT_TRUE(musicPlays);
  // Every fade request reaches the game's fader, which shows its caption on a text-mesh label.
  auto* fader = dynamic_cast<Tolvan::Pilot::FaderMeshText*>(&Core::Gui::Fader::Instance());
  // The cast yields null when the fader singleton is of another kind than the game's own, so this
  // assertion checks which class the scene put in place.
  ASSERT_NE(fader, nullptr);
  EXPECT_NE(fader->fadeTextMesh.Get(), nullptr);
  EXPECT_EQ(Complaints(), "");
}

TEST_F(GameSceneTest, TheScoreArrowsFindTheirPictures) {
  NewGame();
  LoadGameScene();
  auto* spawner = engine::Scenes::FindObjectOfType<Tolvan::Pilot::ArrowSpawner>();
  ASSERT_NE(spawner, nullptr);
  ASSERT_EQ(spawner->Owner().ChildCount(), 5);
  // Both rounds go through the same five children. The second one therefore also shows that the
  // pictures are exchanged: an arrow still carrying PositiveArrow from the first round fails the
  // comparison.
  for (const bool positive : {true, false}) {
    SCOPED_TRACE(positive ? "positive" : "negative");
    spawner->SpawnArrows(positive, 1.0f);
    Frames(90);
    for (int i = 0; i < 5; ++i) {
      auto* arrow = spawner->Owner().GetChild(i)->GetComponent<engine::ui::Image>();
      ASSERT_NE(arrow, nullptr);
      ASSERT_NE(arrow->sprite(), nullptr) << i;
      EXPECT_EQ(arrow->sprite()->textureName, positive ? "PositiveArrow" : "NegativeArrow");
    }
  }
  EXPECT_EQ(Complaints(), "");
}

// Each message panel's labels are bound to its receiver: a script's message reaches the screen.
TEST_F(GameSceneTest, TheMessagePanelsShowTheirReceiversTitleAndBody) {
  NewGame();
  LoadGameScene();
  struct Case {
    const char* panel;
    const char* titleLabel;  // null: the panel shows no title
    const char* bodyLabel;
    bool supervised = true;  // false: the label is always up, and the message only fills it
  };
  // Panels that hide deactivate, so the lookup takes inactive objects too.
  const auto find = [](const std::string& path) -> engine::SceneObject* {
    // GameCanvas/FadeTextPanel splits into the root GameCanvas and the child path FadeTextPanel,
    // the + 1 skipping the slash. For a path without a slash find returns npos, substr yields the
    // whole text, and the root object itself is the result.
    const std::string root = path.substr(0, path.find('/'));
    engine::SceneObject* found = nullptr;
    engine::Scenes::ForEachObject(
        [&](engine::SceneObject& object) {
          // The visitor returns nothing and so cannot end the walk; testing found keeps the first
          // match.
          if (!found && object.IsRoot() && object.Name() == root) found = &object;
        },
        true);
    return found && root != path ? found->FindChild(path.substr(root.size() + 1)) : found;
  };
  for (const Case& c : {Case{"GameCanvas/FadeTextPanel", nullptr, "Text"},
                        Case{"GameCanvas/ReflectionPanel", "Title", "Body"},
                        Case{"ChapterCanvas/ScenarioIntroPanel", nullptr, "Body"},
                        Case{"ChapterCanvas/ActionsButton", nullptr, "Count", false},
                        Case{"OutcomeCanvas/FadeTextPanelInGame", "Title", "Body"},
                        Case{"BridgeCanvas/InspectText", "Title", "Body"}}) {
    SCOPED_TRACE(c.panel);
    engine::SceneObject* panel = find(c.panel);
    ASSERT_NE(panel, nullptr);
    auto* receiver = panel->GetComponent<PanelMessageReceiver>();
    ASSERT_NE(receiver, nullptr);
    Core::Gui::PanelMessageData message;
    // The panel's path is part of both texts, so a label bound to another panel's receiver shows
    // up as a wrong text and not as a pass.
    message.SetTitle(std::string("title of ") + c.panel);
    message.SetBody(std::string("body of ") + c.panel);
    receiver->SetMessage(message, c.supervised);
    Frames(60);
    const auto label = [&](const char* name) {
      engine::SceneObject* object = find(std::string(c.panel) + "/" + name);
      return object ? object->GetComponent<engine::ui::Text>() : nullptr;
    };
    ASSERT_NE(label(c.bodyLabel), nullptr);
    EXPECT_EQ(label(c.bodyLabel)->text(), std::string("body of ") + c.panel);
    if (c.titleLabel) {
      ASSERT_NE(label(c.titleLabel), nullptr);
      EXPECT_EQ(label(c.titleLabel)->text(), std::string("title of ") + c.panel);
    }
  }
  EXPECT_EQ(Complaints(), "");
}

TEST_F(GameSceneTest, EveryPanelTheGameNamesIsSupervised) {
  NewGame();
  LoadGameScene();
  const char* const names[] = {
      // the scenario driver and the scenario base
      ScenarioMaster::kBlackOutPanel, "BlackOut", "FadeTextPanel", "SuperSkipButton",
      "SuperSkipALLButton", "ScenarioDropdown", "MovieBoarders", "Hud", "ReflectionPanel",
      "DialogPanel", "EmailDialogPanel", "GamePlayPanel", ScMainMenu::kMenuPanel,
      // the chapter menu
      MainMenuScript::kStartButtonPanel, MainMenuScript::kDropdownPanel,
      // the chapter state manager
      ChapterStateManager::kOpenNextWeekPanel, ChapterStateManager::kAllScoresPanel,
      ChapterStateManager::kStarsPanel,
      // the score screen and the chapter end screen
      ScScoreScreen::kFailPanel, ScScoreScreen::kEndPanel, ScScoreScreen::kScorePanel,
      ScScoreScreen::kNextButtonPanel,
      // the dialog views and the answer buttons
      "NPCPanel", "PlayerPanel", "FeedbackPanel", TolvanStoryLine::kReflectionPanel};
  for (const char* name : names) {
    EXPECT_TRUE(Panels::Instance().PanelExists(name)) << name;
  }
  // The message receiver of the reflection panel and a score bar for every behaviour score.
  auto* reflection = Panels::Instance().GetPanel(TolvanStoryLine::kReflectionPanel);
  ASSERT_NE(reflection, nullptr);
  EXPECT_NE(reflection->SceneObject().GetComponent<PanelMessageReceiver>(), nullptr);
  auto* scores = Panels::Instance().GetPanel(ChapterStateManager::kAllScoresPanel);
  ASSERT_NE(scores, nullptr);
  const auto& behaviour = ChapterStateManager::Instance().TolvanScoresSums();
  // The counts must agree exactly because rows and scores are paired by index: child i shows score
  // i. An additional child under the panel, even a decorative one, would fail here.
  ASSERT_EQ(scores->SceneObject().ChildCount(), static_cast<int>(behaviour.size()));
  for (int i = 0; i < scores->SceneObject().ChildCount(); ++i) {
    EXPECT_NE(scores->SceneObject().GetChild(i)->GetComponent<Tolvan::Pilot::ScoreUiBarMeshText>(),
              nullptr)
        << i;
  }
}

TEST_F(GameSceneTest, TheBehaviourScoresAreTheGamesFiveInDisplayOrder) {
  NewGame();
  LoadGameScene();
  struct Expected {
    const char* key;
    const char* name;
  };
  const Expected expected[] = {{"safety", "Safety"},
                               {"speakup", "Speaking up"},
                               {"trust", "Trust"},
                               {"team", "Teamwork"},
                               {"care", "Care"}};
  const auto& scores = ChapterStateManager::Instance().TolvanScoresSums();
  // The size is settled first because the loop indexes both lists with the same i. The position is
  // part of the check: the score screen fills its rows in this order.
  ASSERT_EQ(scores.size(), std::size(expected));
  for (std::size_t i = 0; i < scores.size(); ++i) {
    SCOPED_TRACE(expected[i].key);
    EXPECT_EQ(scores[i].scoreNameToAccountFor, expected[i].key);
    EXPECT_EQ(scores[i].displayName, expected[i].name);
    EXPECT_GT(scores[i].maxScore, 0);
    ASSERT_NE(scores[i].ribbonImg, nullptr);
  }
}

TEST_F(GameSceneTest, TheRegistryFindsTheWholeCastAndTheTrackerTheirRelations) {
  NewGame();
  LoadGameScene();
  const ScenarioMaster::ScenarioCharacters cast[] = {
      ScenarioMaster::ScenarioCharacters::Bosun,   ScenarioMaster::ScenarioCharacters::Lookout,
      ScenarioMaster::ScenarioCharacters::Cadet,   ScenarioMaster::ScenarioCharacters::ChCook,
      ScenarioMaster::ScenarioCharacters::Captain, ScenarioMaster::ScenarioCharacters::CE,
      ScenarioMaster::ScenarioCharacters::CO,      ScenarioMaster::ScenarioCharacters::VHF,
      ScenarioMaster::ScenarioCharacters::Auditor};
  auto& registry = CharacterGetter::Instance();
  // Equal counts mean that a tenth character in the scene fails as surely as a missing one. The
  // lookups below go by the enumerator's name, so a cast member renamed in the content would be
  // missed by GetC and by the relation tracker.
  EXPECT_EQ(registry.GetAllTolvanCharacters().size(), std::size(cast));
  for (auto member : cast) {
    const std::string name = ScenarioMaster::NameOf(member);
    SCOPED_TRACE(name);
    CharacterGetter::TolvanCharacter* record = registry.GetC(name);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->Character);
    EXPECT_TRUE(record->FuseCharacterSetup);
    EXPECT_TRUE(record->Animator);
    EXPECT_TRUE(record->Expressions);
    EXPECT_TRUE(record->LipsyncManager);
    EXPECT_NE(TolvanScoreAndTagTracker::Instance().GetCharacterAndRealtion(name), nullptr);
  }
  EXPECT_EQ(Complaints(), "");
}

TEST_F(GameSceneTest, ANewGameOpensTheFirstChapterAndLocksTheOthers) {
  NewGame();
  LoadGameScene();
  ExpectButtons({Lock::Open, Lock::Closed, Lock::Closed, Lock::Closed});
  ASSERT_NE(Menu().selectedChapterState.Get(), nullptr);
  EXPECT_EQ(Menu().selectedChapterState->Chapter(), Chapters::SignOn);
  EXPECT_EQ(Menu().startButtonText->text(), "Start");
}

TEST_F(GameSceneTest, AFinishedFirstChapterShowsFinishedAndOpensTheSecond) {
  TolvanSavegame& game = NewGame();
  // Progress is written to the savegame before the scene loads. OpenNextChapter takes the chapter
  // to open, not the one just finished: passing PreInspection leaves SignOn Finished and
  // PreInspection Open, and the menu selects the open one.
  game.SetTagsForChapter({"vhfswitch"}, Chapters::SignOn);
  game.OpenNextChapter(Chapters::PreInspection);
  LoadGameScene();
  ExpectButtons({Lock::Finished, Lock::Open, Lock::Closed, Lock::Closed});
  ASSERT_NE(Menu().selectedChapterState.Get(), nullptr);
  EXPECT_EQ(Menu().selectedChapterState->Chapter(), Chapters::PreInspection);
  // The finished chapter's game tags are the tracker's again.
  EXPECT_TRUE(TolvanScoreAndTagTracker::Instance().HasGameTag("vhfswitch"));
  EXPECT_EQ(Complaints(), "");
}

TEST_F(GameSceneTest, TheScoreScreenFillsARowPerBehaviourScoreAndTheStars) {
  NewGame();
  LoadGameScene();
  auto& manager = ChapterStateManager::Instance();
  // The points take three steps: into the chapter's state, from there into the behaviour sums, and
  // from the sums into the rows. Without UpdateTolvanScoreSums the screen would be filled from the
  // sums as they were before the points were added.
  ScenarioMaster::Instance().SetCurrentChapter(Chapters::SignOn);
  ChapterState* signOn = manager.GetStateForChapter(Chapters::SignOn);
  ASSERT_NE(signOn, nullptr);
  signOn->AddToScore("safety", 125);
  signOn->AddToScore("care", 300);
  manager.UpdateTolvanScoreSums();
  manager.PopulateScoreScreen();

  struct Row {
    const char* name;
    float fill;
    const char* number;
    const char* ribbon;
  };
  // The fills fit a maximum of 250 for both scored behaviours: 125 / 250 = 0.5 and 300 / 250 =
  // 1.2. The rows stand in the order of the bars, as row i is compared with child i.
  const Row rows[] = {{"Safety", 0.5f, "125", "Ribbon_safety"},
                      {"Speaking up", 0.0f, "0", "Ribbon_speakup"},
                      {"Trust", 0.0f, "0", "Ribbon_trust"},
                      {"Teamwork", 0.0f, "0", "Ribbon_team"},
                      {"Care", 1.2f, "300", "Ribbon_care"}};
  const engine::SceneObject& bars =
      Panels::Instance().GetPanel(ChapterStateManager::kAllScoresPanel)->SceneObject();
  for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
    SCOPED_TRACE(rows[i].name);
    auto* bar = bars.GetChild(i)->GetComponent<Tolvan::Pilot::ScoreUiBarMeshText>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->scoreNameText.Get(), nullptr);
    EXPECT_EQ(bar->scoreNameText->text(), rows[i].name);
    ASSERT_NE(bar->scoreNameTextMesh.Get(), nullptr);
    EXPECT_EQ(bar->scoreNameTextMesh->text(), rows[i].name);
    ASSERT_NE(bar->scoreBar.Get(), nullptr);
    // An image's fill ends at 1, so Care's 1.2 is expected as 1.0, while its number label still
    // reads 300.
    EXPECT_FLOAT_EQ(bar->scoreBar->fillAmount(), std::min(rows[i].fill, 1.0f));
    ASSERT_NE(bar->number.Get(), nullptr);
    EXPECT_EQ(bar->number->text(), rows[i].number);
    ASSERT_NE(bar->iconImage->sprite(), nullptr);
    EXPECT_EQ(bar->iconImage->sprite()->name, rows[i].ribbon);
  }
  // 425 points pass the first two star limits.
  const auto& global = TolvanGlobalData::Instance();
  const engine::SceneObject& stars =
      Panels::Instance().GetPanel(ChapterStateManager::kStarsPanel)->SceneObject();
  // There is one star per limit, star i standing for limit i. The i < 2 below depends on 125 + 300
  // = 425 passing the second limit and staying short of a third; when the scores above or the
  // limits change, it has to follow.
  ASSERT_EQ(stars.ChildCount(), static_cast<int>(global.starLimits.size()));
  for (int i = 0; i < stars.ChildCount(); ++i) {
    EXPECT_EQ(stars.GetChild(i)->GetComponent<engine::ui::Image>()->color(),
              i < 2 ? global.starColorLit : global.starColorUnlit)
        << "star " << i;
  }
}

TEST_F(GameSceneTest, TheChapterEndScreenFillsItselfWhenShown) {
  NewGame();
  LoadGameScene();
  auto& tracker = TolvanScoreAndTagTracker::Instance();
  // The tags are set in the opposite order to the slots expected below: vhfswitch goes in first
  // and comes out second, so the order must come from the priority and not from the moment of
  // setting.
  tracker.SetGameTag("vhfswitch");
  tracker.SetGameTag("strandingavoided");
  // Puts the Chief Officer below zero for the displeased text. The Captain's relation is left as
  // the new game has it, which already counts as pleased.
  tracker.SetCharacterRelation("CO", -1);
  ScenarioMaster::Instance().SetCurrentChapter(Chapters::SignOn);
  // The screen fills itself on being shown, so tags, relation and chapter all have to be set by
  // now. The wait accepts a panel still in its transition, since the contents are expected to be
  // there from its start.
  Panels::Instance().ShowPanel(ScScoreScreen::kEndPanel);
  ASSERT_TRUE(RunFrames(
      [] {
        return Panels::Instance().GetPanel(ScScoreScreen::kEndPanel)->IsShownOrInShowTransision();
      },
      5));
  auto* screen = engine::Scenes::FindObjectOfType<ChapterEndScreen>();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->chapterName->text(), "\"SignOn\"");
  // Smallest priority first; the empty slot keeps the question mark and its text.
  EXPECT_EQ(screen->oneText->text(), "You helped avoid the stranding.");
  EXPECT_EQ(screen->oneImage->sprite()->name, "Result_strandingavoided");
  EXPECT_EQ(screen->twoText->text(), "You found the switched VHF channel.");
  EXPECT_EQ(screen->threeText->text(), "Not found this time");
  EXPECT_EQ(screen->threeImage->sprite()->name, "QuestionMark");
  EXPECT_EQ(screen->captainText->text(), "The Captain is pleased with you.");
  EXPECT_EQ(screen->captainImage->sprite()->name, "CaptainHappy");
  EXPECT_EQ(screen->COText->text(), "The Chief Officer is not pleased with you.");
  EXPECT_EQ(screen->COImage->sprite()->name, "COAngry");
  EXPECT_EQ(Complaints(), "");
}

// One NPC node and two player answers to it.
std::shared_ptr<Core::Dialogs::Models::Dialog> Exchange() {
  // Root 0 is the Captain's line; roots 1 and 2 are the answers, marked as the player's. The
  // bracketed part of the first answer is cut from its button, which is expected to read "Thank
  // you".
  auto parsed = Core::Dialogs::Models::DialogXml::Parse(
      "<Dialog id=\"3\"><Name>Gangway</Name><Roots>"
      "<DialogNode id=\"1\"><NPC name=\"Captain\" gender=\"Male\"/><LanguageSpecifications>"
      "<LanguageSpecification language=\"english\"><Phrase>Welcome aboard.</Phrase>"
      "</LanguageSpecification></LanguageSpecifications></DialogNode>"
      "<DialogNode id=\"2\" player=\"true\"><NPC name=\"Captain\" gender=\"Male\"/>"
      "<LanguageSpecifications><LanguageSpecification language=\"english\"><Phrase>Thank you "
      "[Glad to be here]</Phrase></LanguageSpecification></LanguageSpecifications></DialogNode>"
      "<DialogNode id=\"3\" player=\"true\"><NPC name=\"Captain\" gender=\"Male\"/>"
      "<LanguageSpecifications><LanguageSpecification language=\"english\"><Phrase>Where do I "
      "sleep?</Phrase></LanguageSpecification></LanguageSpecifications></DialogNode>"
      "</Roots></Dialog>",
      "game scene test");
  // A function that returns a value cannot use ASSERT, so a parse failure is recorded here and
  // passed on as null for the caller to assert on.
  EXPECT_TRUE(parsed) << parsed.Error();
  return parsed ? *parsed : nullptr;
}

TEST_F(GameSceneTest, BothDialogViewsShowTheLineAndTheAnswersAndReportTheChoice) {
  NewGame();
  LoadGameScene();
  auto dialog = Exchange();
  ASSERT_NE(dialog, nullptr);
  // Both panels hold the same kind of view and get the same script in turn. The dialog is declared
  // outside the loop and has to outlive it, because SetAlternatives is given plain pointers to its
  // nodes.
  for (const char* panelName : {"DialogPanel", "EmailDialogPanel"}) {
    SCOPED_TRACE(panelName);
    auto* panel = Panels::Instance().GetPanel(panelName);
    ASSERT_NE(panel, nullptr);
    auto* view = panel->SceneObject().GetComponent<Core::Gui::DialogPanel>();
    ASSERT_NE(view, nullptr);
    int chosen = -1;
    const int listener = view->AddAlternativeSelected([&](int index) { chosen = index; });
    view->StartDialog("Captain");
    view->SetText(*dialog->Roots.at(0));
    EXPECT_EQ(view->npcPanel->NpcText()->text(), "Captain: Welcome aboard.");
    view->SetAlternatives({dialog->Roots.at(1).get(), dialog->Roots.at(2).get()});
    ASSERT_TRUE(RunFrames([&] { return panel->IsShownOrInShowTransision(); }, 5));
    auto& answers = view->playerPanel->alternativeButtons;
    // The panel may keep more buttons than there are answers, so at least two are asked for; the
    // answers fill the buttons from the front.
    ASSERT_GE(answers.size(), 2u);
    EXPECT_EQ(answers[0]->phraseText->text(), "Thank you");
    EXPECT_EQ(answers[1]->phraseText->text(), "Where do I sleep?");
    // The report is the position in the list given to SetAlternatives, 0 here, and not the node's
    // id, which is 2.
    answers[0]->Clicked();
    EXPECT_EQ(chosen, 0);
    view->EndDialog();
    // The listener writes to chosen, which ends with this round of the loop, so it must be taken
    // off before then.
    view->RemoveAlternativeSelected(listener);
  }
  // The driver's e-mail switch puts the dialog manager on either view.
  auto& dialogs = Core::Dialogs::DialogManager::Instance();
  // E-mail first, then back: the second round shows that the switch also returns, and leaves the
  // manager on the ordinary view. The cast gives null if the manager's panel is not this widget.
  for (const bool email : {true, false}) {
    ScenarioMaster::Instance().EnableEmailView(email);
    auto* view = dynamic_cast<Core::Gui::DialogPanel*>(dialogs.DialogPanel());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Owner().Name(), email ? "EmailDialogPanel" : "DialogPanel");
  }
  EXPECT_EQ(Complaints(), "");
}

}  // namespace
