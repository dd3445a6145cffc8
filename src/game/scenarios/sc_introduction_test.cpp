#include "game/scenarios/sc_introduction.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "tests/support/story_world.h"
#include "tests/support/vector_expect.h"

namespace {

using testsupport::RecordingScenario;
using Intro = ScPartOneIntroduction;

// The harbour opening on its own small scene: the harbour object and the driver's water, the
// half-screen text panel with its text on a child, the go-on button's panel, the two camera
// spots, and the morning meeting as a recording scenario that follows.
class IntroductionTest : public testsupport::StoryWorld {
 protected:
  void SetUp() override {
    StoryWorld::SetUp();
    UseTexts({Intro::kRoleText});
    UseSounds({"foghorn", "chipambience"});
    engine::SceneObject& textPanel = AddPanel(Intro::kTextPanel)->Owner();
    halfText =
        engine::SceneObject::CreateChild("Text", textPanel)->AddComponent<engine::ui::Text>();
    AddPanel(Intro::kButtonPanel);
    harbour = engine::SceneObject::Create(Intro::kHarbour, game);
    master->advancedWater = engine::SceneObject::Create("AdvancedWater", game);

    intro =
        Stage<Intro>(ScenarioType::Introduction, {}, {}, {Intro::kCameraStart, Intro::kCameraEnd});
    intro->belongsToChapter = Chapters::SignOn;
    intro->GetCamPosTransform(Intro::kCameraEnd)->SetPosition({40, 6, 3});
    intro->disableAdvancedWater = false;  // the script turns the water off all the same
    meeting = AddScenario(ScenarioType::MorningMeeting, SceneNames::None);
    meeting->showBlackOutOnStart = false;
    master->startScenarioType = ScenarioType::None;
    master->InitializeNow();
    Frames(1);
  }

  bool MeetingRuns() const { return master->GetCurrentScenario() == meeting; }
  engine::Vector3 Spot(const char* name) { return intro->GetCamPosTransform(name)->position(); }

  engine::ui::Text* halfText = nullptr;
  engine::SceneObject* harbour = nullptr;
  Intro* intro = nullptr;
  RecordingScenario* meeting = nullptr;
};

// The opening on stepped time: the harbour and the water go, the camera glides for 15 s, the
// foghorn at 3 s, the role text at 7 s, the go-on button at 10 s; the button hides the text,
// starts the morning meeting and the ship's ambience.
TEST_F(IntroductionTest, OpeningKeepsItsTimesAndTheButtonHandsOverToTheMorningMeeting) {
  ASSERT_TRUE(Start(ScenarioType::Introduction));
  EXPECT_FALSE(harbour->activeSelf());
  EXPECT_FALSE(master->advancedWater->activeSelf());
  EXPECT_EQ(intro->CurrentStoryEvent(), Intro::kFirstScenarioEvent);
  EXPECT_EQ(intro->NextStoryEvent(), Intro::kGoToMorningMeeting);
  EXPECT_TRUE(log.Contains("-=-=-=-=--=-=DoNextStoryEvent : ScPartOneIntroduction"));
  EXPECT_TRUE(log.Contains("-=-=-=-=--=-=FirstScenarioEvent"));

  struct Mark {
    float at;  // seconds since the start
    bool foghorn, text, button;
  };
  const Mark marks[] = {{2.9f, false, false, false}, {3.1f, true, false, false},
                        {6.9f, false, false, false}, {7.1f, false, true, false},
                        {9.9f, false, true, false},  {10.1f, false, true, true}};
  float now = 0;
  for (const Mark& m : marks) {
    SCOPED_TRACE(m.at);
    Seconds(m.at - now);
    now = m.at;
    if (m.foghorn) {
      EXPECT_TRUE(Plays("foghorn"));
    } else if (m.at < 3) {
      EXPECT_FALSE(Plays("foghorn"));
    }
    EXPECT_EQ(Shown(Intro::kTextPanel), m.text);
    EXPECT_EQ(Shown(Intro::kButtonPanel), m.button);
  }
  EXPECT_EQ(halfText->text(), "text of intro_playersrole");
  EXPECT_GT(glm::distance(CameraAt(), Spot(Intro::kCameraEnd)), 0.5f) << "still gliding";
  Seconds(15.5f - now);
  testsupport::ExpectNear(CameraAt(), Spot(Intro::kCameraEnd), 1e-3f, "the glide's end");
  EXPECT_TRUE(intro->IsRunning()) << "the opening waits for the learner";

  master->GoToNextEventOnCurrentScenario();  // the go-on button's entry
  EXPECT_FALSE(Shown(Intro::kTextPanel));
  ASSERT_TRUE(Until([&] { return MeetingRuns(); }));
  EXPECT_FALSE(intro->IsRunning());
  EXPECT_EQ(meeting->performed, std::vector<std::string>{Intro::kFirstScenarioEvent});
  EXPECT_TRUE(log.Contains("-=-=-=-=--=-=GoToMorningMeeting"));
  Seconds(1);
  EXPECT_TRUE(Plays("chipambience"));
  EXPECT_TRUE(Shown(Intro::kButtonPanel)) << "left to the next scenario";
}

// Any action sent to the opening and the end of any dialog while it runs go on as the button
// does; an action waits for a running dialog to end.
TEST_F(IntroductionTest, AnActionOrADialogsEndAlsoGoesOn) {
  struct Case {
    const char* what;
    std::function<void()> goOn;
  };
  const Case cases[] = {
      {"the go-on button", [this] { master->GoToNextEventOnCurrentScenario(); }},
      {"an action", [this] { intro->ActionReceived(Intro::kGoToMorningMeeting); }},
      {"a dialog's end",
       [this] {
         dialogs->StartDialog("1_Chat", player, Person("Captain"));
         ASSERT_TRUE(dialogs->IsInDialog());
         dialogs->EndDialog();
       }},
      {"an action during a dialog",
       [this] {
         dialogs->StartDialog("1_Chat", player, Person("Captain"));
         intro->ActionReceived(Intro::kGoToMorningMeeting);
         Frames(3);
         EXPECT_FALSE(MeetingRuns()) << "waits for the dialog";
         EXPECT_TRUE(intro->IsRunning());
         dialogs->EndDialog();
       }},
  };
  UseDialog("1_Chat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Start(ScenarioType::Introduction));
    Seconds(10.5f);
    c.goOn();
    EXPECT_TRUE(Until([&] { return MeetingRuns(); }));
    EXPECT_FALSE(intro->IsRunning());
  }
}

// An action the opening does not know only becomes its event; the opening keeps waiting.
TEST_F(IntroductionTest, AnUnknownActionChangesNothing) {
  ASSERT_TRUE(Start(ScenarioType::Introduction));
  intro->ActionReceived("_Wave");
  Frames(2);
  EXPECT_EQ(intro->CurrentStoryEvent(), "_Wave");
  EXPECT_TRUE(intro->IsRunning());
  Seconds(11);
  EXPECT_TRUE(Shown(Intro::kButtonPanel));
  EXPECT_FALSE(MeetingRuns());
}

// A jump to the morning meeting before the text's time: the opening's pending steps end with it,
// so neither its text nor its button covers the meeting; and a parked opening ignores dialog
// ends and actions.
TEST_F(IntroductionTest, AnEarlyJumpLeavesNothingOfTheOpeningOverTheMeeting) {
  ASSERT_TRUE(Start(ScenarioType::Introduction));
  Seconds(2);
  master->GoToNextEventOnCurrentScenario();
  ASSERT_TRUE(Until([&] { return MeetingRuns(); }));
  Seconds(10);
  EXPECT_FALSE(Plays("foghorn"));
  EXPECT_FALSE(Shown(Intro::kTextPanel));
  EXPECT_FALSE(Shown(Intro::kButtonPanel));

  const std::string current = intro->CurrentStoryEvent();
  SendDialogEnd("Chat");
  intro->ActionReceived(Intro::kGoToMorningMeeting);
  Frames(2);
  EXPECT_EQ(intro->CurrentStoryEvent(), current);
  EXPECT_TRUE(MeetingRuns());
}

// A scene file places the opening with the fields of its base.
TEST_F(IntroductionTest, SceneFilesPlaceTheOpeningWithItsFields) {
  const auto document = nlohmann::json::parse(R"({"objects": [{"name": "Opening",
    "components": [{"type": "ScPartOneIntroduction", "fields": {"scenarioType": "Introduction",
    "belongsToChapter": "SignOn", "sceneToLoad": "Ship_Harbour"}}]}]})");
  const int warnings = log.Count(engine::LogLevel::Warning);
  engine::Scenes::RegisterBuilder("OpeningFields", [document](engine::Scene& scene) {
    EXPECT_TRUE(engine::SceneFile::Build(scene, document, "opening.json"));
  });
  ASSERT_TRUE(engine::Scenes::LoadScene("OpeningFields", engine::LoadSceneMode::Additive));
  Frames(1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), warnings) << "every field was taken";
  engine::SceneObject* object = engine::Scenes::Find("Opening");
  ASSERT_NE(object, nullptr);
  auto* placed = dynamic_cast<Intro*>(object->GetComponent<ScenarioBase>());
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetScenarioType(), ScenarioType::Introduction);
  EXPECT_EQ(placed->BelongsToChapter(), Chapters::SignOn);
  EXPECT_EQ(placed->SceneToLoad(), SceneNames::Ship_Harbour);
}

}  // namespace
