/*
 * Drives the outcome screens on stepped time and checks what a learner would see and hear at each
 * moment: world objects, camera glide, sounds, panels and the hand-over. The fixture builds a
 * small game world around the scenario driver, and each test starts a screen by its scenario type,
 * advances the clock to just before and just after a deadline, and reads the state on both sides.
 * Two recording scenarios stand at the far end of the hand-over and log the events they perform.
 * The last test takes the other way in, building the screens from scene-file data and reading
 * their fields back.
 */
#include "game/scenarios/sc_outcome_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/data_carrier.h"
#include "app/message_bus.h"
#include "characters/fuse_character_setup.h"
#include "dialogs/audio/audio_manager.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "foundation/texts.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "player/player_control.h"
#include "tests/support/scenario_world.h"

namespace {

using Core::MessageSystem::Message;
using Core::MessageSystem::ObjectArray;
using Core::Utilities::Texts;
using testsupport::RecordingScenario;

// Each key gets the text "text of <key>", so an assertion on a panel's text also tells which key
// was looked up. "workorder_achange" is "workorder_a" with "change" appended without a separator,
// which is how the success screen builds its key.
constexpr const char* kTextKeys[] = {
    "catastrophy_grounding", "catastrophy_ShipFire", "catastrophy_GalleyFire",
    "catastrophy_Smoke",     "signon_success",       "jobplanning_success",
    "workorder_a",           "workorder_achange",    "workorder_b"};
// Every sound a test looks for by name needs an entry here. "morvaloop" belongs to no screen's
// expectations; it is the ambience already playing when the first screen starts.
constexpr const char* kSounds[] = {"failtune", "wintune",  "printout", "thunderStorm",
                                   "ferry",    "fireloop", "morvaloop"};

// The game scene as an outcome screen finds it: the driver with the water, rocks and weather it
// dresses, the harbour, the cook among the cast, the learner with the cinematic camera, the named
// sounds and texts, the half-screen panels with a text element each (the grounding's on an
// inactive child) and the next button; below the driver the five screens, each with its two
// camera positions, and the score screen and the later office talk as recording scenarios.
class OutcomeScreensTest : public testsupport::ScenarioWorld {
 protected:
  // The order counts: texts, panels, sounds, camera, world objects and cast are in place before
  // the screens are added, and the driver is initialised last, when all its scenarios hang below
  // it.
  void SetUp() override {
    ScenarioWorld::SetUp();
    Texts::Reset();
    std::string table = "<Texts>";
    for (const char* key : kTextKeys) {
      table += std::string("<Text k=\"") + key + "\"><english>text of " + key + "</english></Text>";
    }
    // Texts keeps static state, hence the Reset before this call and again in TearDown: no test
    // inherits another's table.
    Texts::Initialize("english", table + "</Texts>");

    // The half-screen text sits on an active child and the grounding's on an inactive one, so the
    // grounding test passes only if the screen finds and shows an inactive child.
    halfText = PanelText(ScOutcomeScreen::kTextPanel, true);
    crashText = PanelText(ScPartOneGrounded::kCrashPanel, false);
    AddPanel(ScOutcomeScreen::kButtonPanel);

    engine::SceneObject* audioObject = engine::SceneObject::Create("Audio", game);
    // The object is inactive while its sound list is filled and is switched on afterwards, so the
    // manager wakes with the complete list.
    audioObject->SetActive(false);
    audio = audioObject->AddComponent<Core::AudioManager>();
    for (const char* name : kSounds) {
      // Two seconds: a tune is over before the next screen plays its own.
      audio->AudioNameVolumeList.push_back(
          {engine::AudioClip::Create(name, 2000, 1, 1000), name, 0.5f});
    }
    audioObject->SetActive(true);

    engine::SceneObject* learner = engine::SceneObject::Create("Learner", game);
    learner->AddComponent<Core::PlayerControl>();
    player = learner->AddComponent<Core::Player>();
    camera = learner->AddComponent<Core::CustomCameraControl>();
    // The camera the glide moves is a separate object, not the learner; CameraX reads its
    // position.
    camera->customCamera = engine::SceneObject::Create("Cinematic", game);
    player->SetCustomCameraControl(camera);

    master->advancedWater = World("AdvancedWater");
    master->rocks = World("Rocks");
    master->badWeather = World("BadWeather");
    harbour = World("Harbour");

    engine::SceneObject* cook = engine::SceneObject::Create("ChCook", game);
    cook->AddComponent<Core::Character>();
    cookRig = cook->AddComponent<Core::FuseCharacterSetup>();
    // The animator may already be there once the character set-up is added; a second one is
    // created only if it is not, so the trigger is read from the animator the object really has.
    cookAnimator = cook->GetComponent<engine::Animator>();
    if (!cookAnimator) cookAnimator = cook->AddComponent<engine::Animator>();
    cast.emplace_back(cook);
    tracker =
        engine::SceneObject::Create("Tracker", game)->AddComponent<TolvanScoreAndTagTracker>();
    Registry();

    grounded = Screen<ScPartOneGrounded>(ScenarioType::ScenarioGrounded, Chapters::SignOn);
    success = Screen<ScPartOneSuccess>(ScenarioType::SuccessScreen, Chapters::SignOn);
    success->localizedLeftScreenText = "signon_success";
    // The same class is placed a second time, under another scenario type and in the JobPlanning
    // chapter. Only the chapter and the scene's key tell the two apart, and that makes this one
    // follow the recorded game tags.
    workOrder = Screen<ScPartOneSuccess>(ScenarioType::WorkOrderSuccess, Chapters::JobPlanning);
    workOrder->localizedLeftScreenText = "jobplanning_success";
    shipBurning =
        Screen<ScPartTwoShipBurning>(ScenarioType::ShipIsBurning, Chapters::PreInspection);
    galleyBurning =
        Screen<ScPartTwoGalleyBurning>(ScenarioType::GalleyBurning, Chapters::PreInspection);
    smoke = Screen<ScPartTwoGalleySmoke>(ScenarioType::SmokeInGalley, Chapters::PreInspection);
    smoke->scenarioCharacters = {Cast::ChCook};
    scoreScreen = AddScenario(ScenarioType::ScoreScreen, SceneNames::None);
    officeLater = AddScenario(ScenarioType::OfficeLater, SceneNames::None);
    for (RecordingScenario* next : {scoreScreen, officeLater}) next->showBlackOutOnStart = false;
    // No scenario starts by itself on initialisation; each test picks its own with Start.
    master->startScenarioType = ScenarioType::None;
    master->InitializeNow();
    Frames(1);
  }
  // Clears the static text table before the base fixture takes the world down.
  void TearDown() override {
    Texts::Reset();
    ScenarioWorld::TearDown();
  }

  // Adds a panel and puts its text element on a child object rather than on the panel itself. The
  // child's active flag is set before the text component is added, so a text on an inactive child
  // starts out hidden.
  engine::ui::Text* PanelText(const char* panel, bool childActive) {
    engine::SceneObject& owner = AddPanel(panel)->Owner();
    engine::SceneObject* child = engine::SceneObject::CreateChild("Text", owner);
    child->SetActive(childActive);
    return child->AddComponent<engine::ui::Text>();
  }
  engine::SceneObject* World(const char* name) { return engine::SceneObject::Create(name, game); }

  // Builds one screen the way a scene would: an object below the driver, named after its type,
  // with the two camera positions on a child. With no scene to load and no black-out, the timings
  // count from the Start call. Init comes last because the fields and the camera positions must be
  // set by then.
  template <class T>
  T* Screen(ScenarioType type, Chapters chapter) {
    engine::SceneObject* object =
        engine::SceneObject::CreateChild(ScenarioMaster::NameOf(type), *masterObject);
    T* screen = object->AddComponent<T>();
    screen->scenarioType = type;
    screen->belongsToChapter = chapter;
    screen->sceneToLoad = SceneNames::None;
    screen->showBlackOutOnStart = false;
    engine::SceneObject* positions = engine::SceneObject::CreateChild("CamPositions", *object);
    engine::SceneObject::CreateChild(ScOutcomeScreen::kCameraStart, *positions)
        ->GetTransform()
        .SetPosition(kGlideStart);
    engine::SceneObject::CreateChild(ScOutcomeScreen::kCameraEnd, *positions)
        ->GetTransform()
        .SetPosition(kGlideEnd);
    screen->camPosObject = engine::Ref<engine::SceneObject>(positions);
    screen->Init();
    return screen;
  }

  // Counts a panel as shown from the moment its show transition begins, so a test need not wait
  // for the transition to end.
  bool Shown(const char* panel) { return panels->GetPanel(panel)->IsShownOrInShowTransision(); }
  // The named sounds that play now, in the manager's source order.
  std::vector<std::string> Playing() const {
    std::vector<std::string> names;
    for (engine::AudioSource* source : audio->Sources()) {
      if (source && source->isPlaying() && source->clip()) names.push_back(source->clip()->Name());
    }
    return names;
  }
  // True when at least one source plays a clip of that name, whichever channel it is on.
  bool Plays(const std::string& name) const {
    for (const std::string& playing : Playing()) {
      if (playing == name) return true;
    }
    return false;
  }
  // Two channels serve the ambience and a flag tells which is current: true selects the second. A
  // change of ambience can move to the other channel, so a test has to ask again after starting a
  // screen and not keep a source from before.
  engine::AudioSource* CurrentAmbience() const {
    return audio->Channel(audio->AmbienceChannelOne() ? Core::AudioManager::c_secondAmbienceIndex
                                                      : Core::AudioManager::c_ambienceIndex);
  }
  // The glide's two ends differ only in x, from -10 to 30, so this one number tells how far the
  // camera has come.
  float CameraX() const { return camera->customCamera->GetTransform().position().x; }
  // Goes on through the driver without looking at the button panel. It works before the button is
  // up too, so a test that cares about the button checks Shown first.
  void PressNext() { master->GoToNextEventOnCurrentScenario(); }

  // Far enough apart that the 1 m tolerance at the start and the 1 mm tolerance at the end cannot
  // be confused.
  static constexpr engine::Vector3 kGlideStart{-10, 4, 0};
  static constexpr engine::Vector3 kGlideEnd{30, 4, 0};

  engine::ui::Text* halfText = nullptr;
  // The grounding's text, on a child that starts inactive.
  engine::ui::Text* crashText = nullptr;
  Core::AudioManager* audio = nullptr;
  Core::Player* player = nullptr;
  Core::CustomCameraControl* camera = nullptr;
  engine::SceneObject* harbour = nullptr;
  Core::FuseCharacterSetup* cookRig = nullptr;
  engine::Animator* cookAnimator = nullptr;
  TolvanScoreAndTagTracker* tracker = nullptr;
  ScPartOneGrounded* grounded = nullptr;
  ScPartOneSuccess* success = nullptr;
  // The JobPlanning instance of the success screen; `success` is the SignOn one.
  ScPartOneSuccess* workOrder = nullptr;
  ScPartTwoShipBurning* shipBurning = nullptr;
  ScPartTwoGalleyBurning* galleyBurning = nullptr;
  ScPartTwoGalleySmoke* smoke = nullptr;
  RecordingScenario* scoreScreen = nullptr;
  RecordingScenario* officeLater = nullptr;
};

// Every screen on stepped time: its world set-up, the glide over its own length, the tune a
// second in, the ambience with its fade, the text at its time, the button at its time, and the
// press that hides the text and starts the score screen.
TEST_F(OutcomeScreensTest, EachScreenDressesGlidesPlaysShowsItsTextThenItsButtonAndHandsOver) {
  // Which world objects are active, in the order water, rocks, bad weather, harbour. The rows fill
  // it by position, so a new member goes at the end or every row changes.
  struct World {
    bool water, rocks, weather, harbour;
  };
  // One row per screen. `before` is set by hand ahead of the start and `after` is read one frame
  // later; times are seconds from the start.
  struct Case {
    ScenarioType type;
    World before, after;
    float glide;
    const char* tune;
    const char* ambience;  // null: the ambience playing before stays
    float fade;
    float textAt, buttonAt;
    const char* panel;
    const char* text;
    bool cookLooksAround;
  };
  // A row starts from the state that its screen has to change. The grounding begins with all off
  // because it switches the water and rocks on; the others begin with all on because they switch
  // things off. An object equal in `before` and `after` must not be turned over by the screen.
  const World allOn{true, true, true, true};
  const World allOff{false, false, false, false};
  const Case cases[] = {
      {ScenarioType::ScenarioGrounded,
       allOff,
       {true, true, false, false},
       12,
       "failtune",
       "thunderStorm",
       3,
       10,
       32,
       ScPartOneGrounded::kCrashPanel,
       "text of catastrophy_grounding",
       false},
      {ScenarioType::SuccessScreen,
       allOn,
       {false, true, false, true},
       14,
       "wintune",
       "ferry",
       3,
       5,
       7,
       ScOutcomeScreen::kTextPanel,
       "text of signon_success",
       false},
      {ScenarioType::ShipIsBurning,
       allOn,
       {false, true, true, false},
       15,
       "failtune",
       "ferry",
       3,
       7,
       10,
       ScOutcomeScreen::kTextPanel,
       "text of catastrophy_ShipFire",
       false},
      {ScenarioType::GalleyBurning,
       allOn,
       {false, true, true, true},
       15,
       "failtune",
       "fireloop",
       2,
       7,
       10,
       ScOutcomeScreen::kTextPanel,
       "text of catastrophy_GalleyFire",
       false},
      {ScenarioType::SmokeInGalley,
       allOn,
       {false, true, true, true},
       15,
       "failtune",
       nullptr,
       0,
       7,
       10,
       ScOutcomeScreen::kTextPanel,
       "text of catastrophy_Smoke",
       true},
  };
  // An ambience has to be running before the first row, since the name of the current ambience's
  // clip is read ahead of each start. By the smoke row, which brings no ambience, it is the galley
  // fire's "fireloop" that has to go on.
  audio->PlayAmbienceByname("morvaloop", false, 0.1f, -1.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(ScenarioMaster::NameOf(c.type));
    // Emptied so that a text found later in the row was written by this row's screen, not left
    // from the row before.
    for (engine::ui::Text* text : {halfText, crashText}) text->SetText("");
    master->advancedWater->SetActive(c.before.water);
    master->rocks->SetActive(c.before.rocks);
    master->badWeather->SetActive(c.before.weather);
    harbour->SetActive(c.before.harbour);
    // Head aim on and trigger off, the opposite of what the smoke screen leaves at its start; for
    // the other screens both must stay as they are here.
    cookRig->SetEnableHeadIk(true);
    cookAnimator->ResetTrigger("LookAround");
    Seconds(3);  // the last screen's tune is over
    const std::string ambienceBefore = CurrentAmbience()->clip()->Name();
    // The score screen's log grows over the rows, so the hand-over is checked as one more entry
    // than now.
    const int scoreScreens = static_cast<int>(scoreScreen->performed.size());

    ASSERT_TRUE(Start(c.type));
    Frames(1);
    EXPECT_EQ(master->advancedWater->activeSelf(), c.after.water);
    EXPECT_EQ(master->rocks->activeSelf(), c.after.rocks);
    EXPECT_EQ(master->badWeather->activeSelf(), c.after.weather);
    EXPECT_EQ(harbour->activeSelf(), c.after.harbour);
    EXPECT_EQ(cookRig->EnableHeadIk(), !c.cookLooksAround);
    EXPECT_EQ(cookAnimator->IsTriggerSet("LookAround"), c.cookLooksAround);
    EXPECT_NEAR(CameraX(), kGlideStart.x, 1.0f);
    // Fetched after the start, because the screen may have moved the ambience to the other
    // channel. The fades below are followed on this same source.
    engine::AudioSource* ambience = CurrentAmbience();
    EXPECT_EQ(ambience->clip()->Name(), c.ambience ? c.ambience : ambienceBefore);
    if (c.ambience) {
      EXPECT_LT(ambience->volume(), 0.4f) << "fading in";
    }
    EXPECT_FALSE(Plays(c.tune));

    // The tune's delay is 1 s: silent at 0.9 s and playing at 1.1 s.
    Seconds(0.9f);  // 0.9 s in
    EXPECT_FALSE(Plays(c.tune));
    Seconds(0.2f);
    EXPECT_TRUE(Plays(c.tune));
    if (c.ambience) {
      // 1.1 s have passed, so this stops 0.1 s short of the fade's end and the next step goes 0.1
      // s beyond it. With a 3 s fade that is 1.8 s more, to 2.9 s, then 3.1 s.
      Seconds(c.fade - 1.2f);
      EXPECT_LT(ambience->volume(), 0.5f) << "still fading";
      Seconds(0.2f);
      EXPECT_FLOAT_EQ(ambience->volume(), 0.5f) << "the entry's own volume";
    }

    // Subtracts what has been spent. With an ambience the clock stands at fade + 0.1 s, so the
    // grounding adds 12 - 0.2 - 3 = 8.8 s to 3.1 s and reaches 11.9 s. Without one it stands at
    // 1.1 s, so the smoke adds 13.7 s and reaches 14.8 s. The 0.2 s that follow bring either to
    // the end of its glide.
    Seconds(c.glide - 0.2f - (c.ambience ? c.fade : 1.1f));  // just before the glide's end
    EXPECT_FLOAT_EQ(camera->BlendDuration(), c.glide) << "still gliding";
    Seconds(0.2f);
    // The blend duration holds the glide's length while the camera moves and drops to zero when it
    // arrives.
    EXPECT_FLOAT_EQ(camera->BlendDuration(), 0.0f);
    EXPECT_NEAR(CameraX(), kGlideEnd.x, 1e-3f);

    // The text and the button, measured from the start again.
    master->EndCurrentScenario();
    // In every row the glide outlasts the text's delay (12 s against 10 s for the grounding), so
    // the first run has already shown the text panel, and mostly the button too. Both are hidden
    // by hand, or the checks that they are not yet shown would fail at once.
    for (const char* panel : {c.panel, ScOutcomeScreen::kButtonPanel}) panels->HidePanel(panel);
    ASSERT_TRUE(Start(c.type));
    Seconds(c.textAt - 0.1f);
    EXPECT_FALSE(Shown(c.panel));
    Seconds(0.2f);
    EXPECT_TRUE(Shown(c.panel));
    EXPECT_FALSE(Shown(ScOutcomeScreen::kButtonPanel));
    // From 0.1 s past the text to 0.1 s before the button. For the grounding that is 10.1 s + 21.8
    // s = 31.9 s, and the next step ends at 32.1 s.
    Seconds(c.buttonAt - c.textAt - 0.2f);
    EXPECT_FALSE(Shown(ScOutcomeScreen::kButtonPanel));
    Seconds(0.2f);
    EXPECT_TRUE(Shown(ScOutcomeScreen::kButtonPanel));
    // This compares pointers, not spelling, so a row has to name its panel by the screen's
    // constant.
    engine::ui::Text* text = c.panel == ScOutcomeScreen::kTextPanel ? halfText : crashText;
    // Read only after the button's time, because the grounding types its text: begun at 10 s and
    // taking 20 s, it is complete at 30 s, ahead of the button at 32 s.
    EXPECT_EQ(text->text(), c.text);

    PressNext();
    Frames(1);
    EXPECT_FALSE(Shown(c.panel));
    EXPECT_EQ(master->GetCurrentScenario(), scoreScreen);
    // Exactly one new event: the score screen was started once and performed nothing further.
    EXPECT_EQ(static_cast<int>(scoreScreen->performed.size()), scoreScreens + 1);
    EXPECT_TRUE(cookRig->EnableHeadIk()) << "the cook has his head aim back";
    // The button was not pressed through its panel, so it is hidden here to let the next row begin
    // without it.
    panels->HidePanel(ScOutcomeScreen::kButtonPanel);
  }
}

// The report has 29 characters spread over 20 s, about 0.69 s each, starting at 10 s. At 11.5 s
// some two are out, at 20 s about 14 or 15, at 29.9 s one is still missing and at 30.1 s the text
// is whole. A longer key or another sample text shifts these numbers.
TEST_F(OutcomeScreensTest, TheGroundingReportIsTypedFromTenToThirtySeconds) {
  ASSERT_TRUE(Start(ScenarioType::ScenarioGrounded));
  const std::string report = "text of catastrophy_grounding";
  Seconds(9.9f);
  EXPECT_EQ(crashText->text(), "");
  Seconds(1.6f);  // 11.5 s: a character every 0.7 s
  EXPECT_FALSE(crashText->text().empty());
  EXPECT_LT(crashText->text().size(), 4u) << "typing has just begun";
  Seconds(8.5f);  // 20 s: half way
  EXPECT_NEAR(static_cast<float>(crashText->text().size()), report.size() / 2.0f, 1.5f);
  // What is typed so far has to be the beginning of the report, not just a text of the right
  // length.
  EXPECT_EQ(crashText->text(), report.substr(0, crashText->text().size()));
  Seconds(9.9f);  // 29.9 s
  EXPECT_LT(crashText->text().size(), report.size());
  Seconds(0.2f);
  EXPECT_EQ(crashText->text(), report);
  EXPECT_FALSE(Shown(ScOutcomeScreen::kTextPanel)) << "the grounding has its own panel";
}

// The printout is due 7.5 s after the start, so it is silent at 7.4 s and heard at 7.6 s, while
// the typed text begins only at 10 s.
TEST_F(OutcomeScreensTest, ThePrinterRunsHalfWayToTheGroundingText) {
  ASSERT_TRUE(Start(ScenarioType::ScenarioGrounded));
  Seconds(7.4f);
  EXPECT_FALSE(Plays("printout"));
  Seconds(0.2f);
  EXPECT_TRUE(Plays("printout"));
}

// The promise to talk to the Captain later is kept once: the tag is read and removed by the
// success screen, whose button then leads to the office instead of the score screen.
TEST_F(OutcomeScreensTest, APromisedTalkLeadsToTheOfficeOnce) {
  // Set once, before both runs. The second run finds no tag because the first start removed it,
  // which is why the order of `runs` matters.
  player->AddOverwritingTag(ScPartOneSuccess::kTalkLaterTag);
  const std::vector<std::pair<bool, RecordingScenario*>> runs = {{true, officeLater},
                                                                 {false, scoreScreen}};
  for (const auto& [promised, next] : runs) {
    SCOPED_TRACE(promised);
    ASSERT_TRUE(Start(ScenarioType::SuccessScreen));
    EXPECT_FALSE(player->HasTag(ScPartOneSuccess::kTalkLaterTag));
    // The way on is settled at the start, not at the press: the tag is already gone and the
    // pending event already chosen.
    EXPECT_EQ(success->NextStoryEvent(),
              promised ? ScPartOneSuccess::kCaptainLater : ScOutcomeScreen::kResultScreen);
    // Just past the 7 s at which this screen's button comes.
    Seconds(7.2f);
    PressNext();
    Frames(1);
    EXPECT_FALSE(Shown(ScOutcomeScreen::kTextPanel));
    EXPECT_EQ(master->GetCurrentScenario(), next);
  }
  // Counted over both runs, so the second one did not go to the office.
  EXPECT_EQ(officeLater->performed.size(), 1u);
}

// In "JobPlanning" the text names the work order chosen: the first recorded tag that holds
// "workorder", with "change" appended when that game tag is recorded. Without a work order the
// scene's own key stays, so the panel never shows a key made of nothing.
TEST_F(OutcomeScreensTest, TheWorkOrderSuccessTextFollowsTheFirstWorkOrderTag) {
  // `tags` is in recording order, which decides between two work orders. `key` is both the text
  // key looked up and the value left in the screen's field.
  struct Case {
    const char* name;
    std::vector<std::string> tags;
    const char* key;
    bool warned;
  };
  const Case cases[] = {
      {"one work order", {"crane", "workorder_a"}, "workorder_a", false},
      {"changed afterwards", {"workorder_a", "change"}, "workorder_achange", false},
      {"the first recorded wins", {"workorder_b", "workorder_a"}, "workorder_b", false},
      {"no work order", {"crane"}, "jobplanning_success", true},
      {"only the change", {"change"}, "jobplanning_success", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The screen writes the derived key back into this field. Without the reset, a row with no
    // work order would show the key of an earlier row.
    workOrder->localizedLeftScreenText = "jobplanning_success";
    tracker->SetRecordedGameTags(c.tags);
    // The log keeps the warnings of earlier rows, so each row compares with the count taken before
    // its start.
    const int warnings = log.Count(engine::LogLevel::Warning, "No work order among the game tags");
    ASSERT_TRUE(Start(ScenarioType::WorkOrderSuccess));
    // Just past the 5 s at which the text shows; the key is read at that time.
    Seconds(5.2f);
    EXPECT_EQ(halfText->text(), std::string("text of ") + c.key);
    EXPECT_EQ(workOrder->localizedLeftScreenText, c.key) << "the derived key stays in the field";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No work order among the game tags"),
              warnings + (c.warned ? 1 : 0));
    // Ends the running screen, so the next row starts it afresh and its tags are read again.
    master->EndCurrentScenario();
  }

  // The first chapter's screen (also the debug jump's) keeps its own key whatever is recorded.
  tracker->SetRecordedGameTags({"workorder_a"});
  ASSERT_TRUE(Start(ScenarioType::SuccessScreen));
  Seconds(5.2f);
  EXPECT_EQ(halfText->text(), "text of signon_success");
}

// A dialog's end or a learner action while a screen runs performs its pending event at once;
// a parked screen ignores both.
TEST_F(OutcomeScreensTest, ADialogEndOrAnActionGoesOnEarlyOnlyWhileRunning) {
  auto& bus = Core::DataCarrier::Instance().MessageBus();
  const auto dialogEnd = [&] {
    bus.SendMessage(Message::Type::DIALOG_END, ObjectArray{std::string("Chatter"), {}, {}});
  };
  // Calls the screen directly, so the action arrives even when the screen is parked and its own
  // check has to turn it away. The dialog end goes over the message bus instead.
  const auto action = [&] { shipBurning->ActionReceived(ScOutcomeScreen::kResultScreen); };
  // Dialog ends reach the running score screen too: there they step on to an event of its own,
  // so that only a start of it performs its first event.
  scoreScreen->onEvent = [](RecordingScenario& screen, const std::string& event) {
    if (event == ScenarioBase::kFirstScenarioEvent) screen.SetNextStoryEvent("Scoring");
  };
  // Both ways of going on run through the same steps, each from a new start of the screen.
  for (const std::function<void()>& goOn :
       {std::function<void()>(dialogEnd), std::function<void()>(action)}) {
    ASSERT_TRUE(Start(ScenarioType::ShipIsBurning));
    // Well before the text at 7 s and the button at 10 s, so the hand-over seen next cannot come
    // from the normal course.
    Seconds(2);
    goOn();
    Frames(2);
    EXPECT_EQ(master->GetCurrentScenario(), scoreScreen);
    EXPECT_FALSE(shipBurning->IsRunning());
    // Counts starts only. The whole log would not do, since a dialog end also makes the score
    // screen perform its "Scoring" event.
    const auto starts = [&] {
      return std::count(scoreScreen->performed.begin(), scoreScreen->performed.end(),
                        std::string(ScenarioBase::kFirstScenarioEvent));
    };
    const auto started = starts();
    goOn();
    Frames(2);
    EXPECT_EQ(master->GetCurrentScenario(), scoreScreen);
    EXPECT_EQ(starts(), started) << "the parked screen started nothing";
    // Its delayed text and button died with it.
    Seconds(9);
    // 2 s before the hand-over and 9 s after it make 11 s since the start, later than both the
    // text at 7 s and the button at 10 s.
    EXPECT_FALSE(Shown(ScOutcomeScreen::kTextPanel));
    EXPECT_FALSE(Shown(ScOutcomeScreen::kButtonPanel));
    master->EndCurrentScenario();
  }
}

// A scene file places the screens with the fields of their base and the success screen's key.
TEST_F(OutcomeScreensTest, SceneFilesPlaceEachScreenWithItsFields) {
  // Some fields are left out on purpose of the checks below: the galley fire and the smoke name no
  // chapter and are expected with None, and the success screen does not mention a failed chapter
  // and is expected with false.
  const auto document = nlohmann::json::parse(R"({"objects": [{"name": "Outcomes", "children": [
    {"name": "Grounded", "components": [{"type": "ScPartOneGrounded", "fields": {
      "scenarioType": "ScenarioGrounded", "belongsToChapter": "SignOn",
      "sceneToLoad": "ShipCrash", "triggersFailedChapter": true}}]},
    {"name": "Success", "components": [{"type": "ScPartOneSuccess", "fields": {
      "scenarioType": "WorkOrderSuccess", "belongsToChapter": "JobPlanning",
      "sceneToLoad": "Ship_Harbour", "localizedLeftScreenText": "jobplanning_success"}}]},
    {"name": "ShipBurning", "components": [{"type": "ScPartTwoShipBurning", "fields": {
      "scenarioType": "ShipIsBurning", "belongsToChapter": "PreInspection",
      "triggersFailedChapter": true}}]},
    {"name": "GalleyBurning", "components": [{"type": "ScPartTwoGalleyBurning", "fields": {
      "scenarioType": "GalleyBurning", "triggersFailedChapter": true}}]},
    {"name": "Smoke", "components": [{"type": "ScPartTwoGalleySmoke", "fields": {
      "scenarioType": "SmokeInGalley", "scenarioCharacters": ["ChCook"],
      "triggersFailedChapter": true}}]}]}]})");
  // Taken before the build, so a warning raised while the fields are read shows up as a
  // difference.
  const int warnings = log.Count(engine::LogLevel::Warning);
  // The builder holds its own copy of the document, so it does not depend on this function's
  // local.
  engine::Scenes::RegisterBuilder("OutcomeFields", [document](engine::Scene& scene) {
    EXPECT_TRUE(engine::SceneFile::Build(scene, document, "outcomes.json"));
  });
  // Loaded beside the fixture's scene, which has to stay for the driver and the panels.
  ASSERT_TRUE(engine::Scenes::LoadScene("OutcomeFields", engine::LoadSceneMode::Additive));
  Frames(1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), warnings) << "every field was taken";
  // Looks a screen up by the shared base type, so one lookup serves all five; the casts further
  // down check which concrete class each type name produced.
  const auto screen = [](const char* name) {
    engine::SceneObject* object = engine::Scenes::Find(std::string("Outcomes/") + name);
    return object ? object->GetComponent<ScOutcomeScreen>() : nullptr;
  };
  struct Case {
    const char* object;
    ScenarioType type;
    Chapters chapter;
    bool failed;
  };
  const Case cases[] = {
      {"Grounded", ScenarioType::ScenarioGrounded, Chapters::SignOn, true},
      {"Success", ScenarioType::WorkOrderSuccess, Chapters::JobPlanning, false},
      {"ShipBurning", ScenarioType::ShipIsBurning, Chapters::PreInspection, true},
      {"GalleyBurning", ScenarioType::GalleyBurning, Chapters::None, true},
      {"Smoke", ScenarioType::SmokeInGalley, Chapters::None, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    ScOutcomeScreen* placed = screen(c.object);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetScenarioType(), c.type);
    EXPECT_EQ(placed->BelongsToChapter(), c.chapter);
    EXPECT_EQ(placed->triggersFailedChapter, c.failed);
  }
  EXPECT_NE(dynamic_cast<ScPartOneGrounded*>(screen("Grounded")), nullptr);
  EXPECT_NE(dynamic_cast<ScPartTwoShipBurning*>(screen("ShipBurning")), nullptr);
  EXPECT_NE(dynamic_cast<ScPartTwoGalleyBurning*>(screen("GalleyBurning")), nullptr);
  auto* placedSuccess = dynamic_cast<ScPartOneSuccess*>(screen("Success"));
  ASSERT_NE(placedSuccess, nullptr);
  EXPECT_EQ(placedSuccess->localizedLeftScreenText, "jobplanning_success");
  EXPECT_EQ(placedSuccess->SceneToLoad(), SceneNames::Ship_Harbour);
  EXPECT_EQ(screen("Smoke")->scenarioCharacters, std::vector<Cast>{Cast::ChCook});
}

}  // namespace
