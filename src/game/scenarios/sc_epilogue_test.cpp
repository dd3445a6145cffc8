#include "game/scenarios/sc_epilogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/tween/tween_animation.h"
#include "tests/support/ending_world.h"
#include "tests/support/nav_floor.h"
#include "tests/support/vector_expect.h"

namespace {

using Epilog = ScEpilog;

constexpr const char* kCrew[] = {"Cadet", "Bosun", "Lookout", "CE", "CO", "Captain"};

// The quay on a small scene of its own: a floor the crew walks on, each walker 4 units from its
// mark, the crane with its tween and the crate as its first child, the driver's fireworks with
// two rockets, the fade text, and the epilogue's own conversation player whose lines the dialog
// view records.
class EpilogueTest : public testsupport::EndingWorld {
 protected:
  void SetUp() override {
    EndingWorld::SetUp();
    UseTexts({Epilog::kTheEnd});
    UseSounds({"introMusic", "cranebottles", "fireworks"});
    UseDialogNodes(Epilog::kDialog, {{0, "Cadet"},
                                     {1, "Cadet"},
                                     {2, "Bosun"},
                                     {3, "Lookout"},
                                     {4, "CE"},
                                     {5, "CO"},
                                     {6, "Captain"},
                                     {13, "Captain"}});
    fadeText = MessagePanel("FadeTextPanelEnd");
    AddPanel("DialogPanel");
    testsupport::AddWalkableFloor("Quay", 60);
    ASSERT_TRUE(testsupport::BakeNavMesh());
    std::vector<std::string> nodes;
    for (const char* who : kCrew) nodes.push_back(std::string(who) + "Destination");
    epilog =
        Stage<Epilog>(ScenarioType::Epilogue,
                      {Cast::Cadet, Cast::Bosun, Cast::Lookout, Cast::CE, Cast::CO, Cast::Captain},
                      nodes, {"Initial", "FinalDestination", "EndPosition"});
    epilog->lookAtsObject = Container(epilog->Owner(), "LookAts", {"CamLookAt1", "CamLookAt2"});
    epilog->Init();
    epilog->belongsToChapter = Chapters::Audit;
    float x = -10;
    for (const char* who : kCrew) {
      engine::SceneObject& person = Body(who);
      person.GetTransform().SetPosition({x, 0, 0});
      person.AddComponent<engine::NavMeshAgent>();
      person.GetComponent<engine::Animator>()->locomotion.enabled = true;
      epilog->GetNavNode(std::string(who) + "Destination")->GetTransform().SetPosition({x, 0, 4});
      x += 4;
    }
    epilog->autonomeNpcConversation = engine::Ref<Core::Dialogs::AutonomeNpcConversation>(talk);
    engine::SceneObject* quay = engine::SceneObject::Create("CraneBase", game);
    crane = engine::SceneObject::CreateChild("Crane", *quay);
    crane->GetTransform().SetPosition({0, 10, 10});
    crate = engine::SceneObject::CreateChild("Crate", *crane);
    crate->GetTransform().SetLocalPosition({0, -2, 0});
    auto* tween = crane->AddComponent<engine::TweenAnimation>();
    tween->animationType = engine::TweenAnimation::Kind::LocalMove;
    tween->endValue = {0, 2, 10, 0};
    tween->duration = 5;
    tween->autoPlay = false;
    epilog->craneBottlesTweener = engine::Ref<engine::TweenAnimation>(tween);
    epilog->beerCrate = engine::Ref<engine::SceneObject>(crate);
    fireworks = engine::SceneObject::Create("FireWorks", game);
    for (const char* rocket : {"Rocket1", "Rocket2"})
      engine::SceneObject::CreateChild(rocket, *fireworks)->SetActive(false);
    master->fireWorks = engine::Ref<engine::SceneObject>(fireworks);
    master->startScenarioType = ScenarioType::None;
    master->InitializeNow();
    Frames(1);
  }

  // The lines the epilogue shows, by node id, with the time since the start they were shown at.
  struct Line {
    int node;
    float at;
  };
  // Steps frames for `seconds`, noting each new line and calling `each` after every frame.
  void Watch(float seconds, const std::function<void()>& each = {}) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      clock += kFrame;
      while (seen < view.texts.size()) lines.push_back({view.texts[seen++]->Id, clock});
      if (each) each();
    }
  }
  std::optional<float> LineAt(int node) const {
    for (const Line& line : lines)
      if (line.node == node) return line.at;
    return std::nullopt;
  }

  PanelMessageReceiver* fadeText = nullptr;
  Epilog* epilog = nullptr;
  engine::SceneObject* crane = nullptr;
  engine::SceneObject* crate = nullptr;
  engine::SceneObject* fireworks = nullptr;
  std::vector<Line> lines;
  std::size_t seen = 0;
  float clock = 0;
};

// The walk-up on stepped time: each walker starts at its time and speaks on arrival; the crate's
// line comes 16 s after the Captain's arrival, the crate stays below when the crane goes back up,
// the rockets fly, "The End..." shows and the menu scene follows about 15.75 s later.
TEST_F(EpilogueTest, TheEpilogueRunsFromTheWalkUpToTheMenuScene) {
  engine::Scenes::RegisterBuilder(
      "InitialMenu", [](engine::Scene& scene) { engine::SceneObject::Create("Menu", &scene); });
  // The dialog runner outlives the game scene, as the view the fixture hands it does.
  engine::DontDestroyOnLoad(dialogs->Owner());
  ASSERT_TRUE(Start(ScenarioType::Epilogue));
  EXPECT_FALSE(crane->activeSelf());
  EXPECT_FALSE(Shown("DialogPanel"));
  EXPECT_FALSE(Shown("Hud"));
  for (const char* who : kCrew) {
    SCOPED_TRACE(who);
    EXPECT_FLOAT_EQ(Body(who).GetTransform().localScale().x, 0.75f);
  }
  EXPECT_EQ(camera->FollowTransform(), epilog->GetCamPosTransform("FinalDestination"));
  EXPECT_EQ(camera->TrackingTransform(), epilog->GetLookAtTransform("CamLookAt1"));
  EXPECT_FLOAT_EQ(camera->CameraSmoothTime(), 8.0f);
  Seconds(1);
  EXPECT_TRUE(Plays("introMusic"));

  // The walk-up, until the Captain's line.
  std::optional<float> cadetLeft, captainLeft;
  bool cadetLooked = false;
  const engine::Vector3 cadetFrom = At("Cadet"), captainFrom = At("Captain");
  clock = 1;
  while (!LineAt(6) && clock < 40) {
    Watch(kFrame, [&] {
      if (!cadetLeft && At("Cadet") != cadetFrom) {
        cadetLeft = clock;
        cadetLooked = LookTarget("Cadet") == Lens();
      }
      if (!captainLeft && At("Captain") != captainFrom) captainLeft = clock;
    });
  }
  ASSERT_TRUE(cadetLeft && captainLeft);
  Watch(1.1f);
  EXPECT_NEAR(*cadetLeft, 10, 0.1f);
  EXPECT_NEAR(*captainLeft, 25, 0.1f);
  ASSERT_TRUE(LineAt(0));
  EXPECT_NEAR(*LineAt(0), 10, 0.05f) << "the Cadet's line at once";
  EXPECT_TRUE(cadetLooked) << "the Cadet walks up looking at the camera";
  EXPECT_EQ(LookTarget("Bosun"), Head("Captain")) << "the crew turns to the Captain";
  struct Walker {
    int node;
    float from;
  };
  for (const Walker& walker :
       {Walker{1, 10}, Walker{2, 13}, Walker{3, 17}, Walker{4, 19}, Walker{5, 24}, Walker{6, 25}}) {
    SCOPED_TRACE(walker.node);
    ASSERT_TRUE(LineAt(walker.node));
    EXPECT_GT(*LineAt(walker.node), walker.from + 0.2f) << "on arrival, not at the start";
    EXPECT_LT(*LineAt(walker.node), walker.from + 5) << "a walk of 4 units";
  }
  EXPECT_LT(*LineAt(5) - 24, *LineAt(4) - 19) << "the CO speaks 2 units before his mark";
  const float arrival = *LineAt(6);
  EXPECT_FALSE(LineAt(Epilog::kCrateLine));

  // The crate: lowered at 8 s after the arrival (+2.3 s), the line 8 s later, the crane back up
  // without the crate a second after that.
  Watch(arrival + 8 + 0.2f - clock);
  EXPECT_EQ(epilog->CurrentStoryEvent(), Epilog::kLowerBeerBottles);
  EXPECT_TRUE(Plays("cranebottles"));
  Watch(2.0f);
  EXPECT_FALSE(crane->activeSelf());
  Watch(0.2f);
  EXPECT_TRUE(crane->activeSelf());
  Watch(arrival + 16 + 0.2f - clock);
  ASSERT_TRUE(LineAt(Epilog::kCrateLine));
  EXPECT_NEAR(*LineAt(Epilog::kCrateLine), arrival + 16, 0.05f);
  // Its end (a voiceless line) sets the rockets off.
  EXPECT_EQ(epilog->CurrentStoryEvent(), Epilog::kFireRockets);
  for (int i = 0; i < fireworks->ChildCount(); ++i)
    EXPECT_TRUE(fireworks->GetChild(i)->activeSelf());
  EXPECT_EQ(crate->Parent(), crane);
  const engine::Vector3 crateAt = crate->GetTransform().position();
  Watch(1.0f);
  EXPECT_EQ(crate->Parent(), crane->Parent()) << "set down on the quay";
  testsupport::ExpectNear(crate->GetTransform().position(), crateAt, 1e-3f, "where it was");
  Watch(2.0f);
  EXPECT_EQ(camera->FollowTransform(), epilog->GetCamPosTransform("EndPosition"));
  EXPECT_EQ(camera->TrackingTransform(), epilog->GetLookAtTransform("CamLookAt2"));
  testsupport::ExpectNear(crate->GetTransform().position(), crateAt, 1e-3f,
                          "while the crane goes back up");

  // "The End..." 8 s after the rockets, the black-out 4 s later, the menu about 15.75 s after.
  ASSERT_TRUE(Until([&] { return epilog->CurrentStoryEvent() == Epilog::kDoBlackOut; }, 60 * 6));
  EXPECT_EQ(fadeText->Body(), "text of The End...");
  EXPECT_TRUE(Shown("FadeTextPanelEnd"));
  Seconds(3.9f);
  EXPECT_FALSE(Shown("BlackOutManual"));
  Seconds(0.2f);
  EXPECT_TRUE(Shown("BlackOutManual"));
  Seconds(15.75f - 4.1f - 0.1f);
  EXPECT_EQ(engine::Scenes::GetSceneByName("InitialMenu"), nullptr);
  ASSERT_TRUE(Until([] { return engine::Scenes::GetSceneByName("InitialMenu") != nullptr; }, 20));
}

// A walker kept from its mark never speaks its line, and without the Captain's arrival the
// epilogue stops before the crate; the log says so a minute after the walk began.
TEST_F(EpilogueTest, AWalkerWhoNeverArrivesIsNamedInTheLog) {
  epilog->GetNavNode("BosunDestination")->GetTransform().SetPosition({500, 0, 500});
  epilog->GetNavNode("CaptainDestination")->GetTransform().SetPosition({600, 0, 600});
  ASSERT_TRUE(Start(ScenarioType::Epilogue));
  Watch(25 + Epilog::kLateSeconds - 0.5f);
  EXPECT_FALSE(LineAt(2));
  EXPECT_FALSE(LineAt(6));
  EXPECT_TRUE(LineAt(5)) << "the others speak";
  EXPECT_TRUE(log.Contains("Bosun has not reached BosunDestination"));
  EXPECT_FALSE(log.Contains("Captain has not reached"));
  Watch(1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Captain has not reached CaptainDestination"), 1);
  Watch(30);
  EXPECT_FALSE(crane->activeSelf());
  EXPECT_EQ(epilog->CurrentStoryEvent(), ScenarioBase::kFirstScenarioEvent);
}

// An action the epilogue does not know is logged and runs the pending event.
TEST_F(EpilogueTest, AnUnknownActionIsLoggedAndRunsThePendingEvent) {
  ASSERT_TRUE(Start(ScenarioType::Epilogue));
  epilog->SetNextStoryEvent(Epilog::kFireRockets);
  epilog->ActionReceived("_Dance");
  Frames(1);
  EXPECT_GT(log.Count(engine::LogLevel::Error, Epilog::kNotHandled), 0);
  EXPECT_EQ(epilog->CurrentStoryEvent(), Epilog::kFireRockets);
  EXPECT_TRUE(fireworks->GetChild(0)->activeSelf());
}

}  // namespace
