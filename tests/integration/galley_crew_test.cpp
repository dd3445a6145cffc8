// The galley's officers and crew as the content sets them up, played on stepped time with scripted
// input: the captain on the scenario rig walks by root motion to his spot, turns to its facing,
// rests his hands on the rail and follows the learner with head and eyes, taking his dialog look
// in a conversation; the cook's face blinks and smiles with its meshes in step, his mouth follows
// his voice, his head and eyes turn to the learner, the conversation's tags move his mood and the
// readouts commit its scores after their delay.

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/scene_loader.h"
#include "characters/ai_agent.h"
#include "characters/ai_kernel.h"
#include "characters/character.h"
#include "characters/expressions.h"
#include "characters/fuse_character_setup.h"
#include "characters/lipsync_manager.h"
#include "characters/mindset_view.h"
#include "characters/mindsets.h"
#include "characters/navigation_node.h"
#include "characters/navigation_nodes.h"
#include "characters/queue_navigation_node.h"
#include "dialogs/dialog_manager.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/math/smoothing.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "player/disorder.h"
#include "player/pointer.h"
#include "scoring/score_manager.h"
#include "scoring/score_renderer.h"
#include "tests/support/galley_scene_fixture.h"
#include "ui/widgets/info_box_manager.h"

namespace Core {
namespace {

using engine::Vector3;

class GalleyCrewTest : public testsupport::GalleySceneTest {
 protected:
  void SetUp() override {
    GalleySceneTest::SetUp();
    captainRig = captain->Owner().GetComponent<FuseCharacterSetup>();
    cookRig = cook->Owner().GetComponent<FuseCharacterSetup>();
    ASSERT_TRUE(captainRig && cookRig);
  }
  // The look-at IK of the character's last IK pass.
  static engine::Animator::LookAtState LookAtOf(Character* character) {
    auto* animator = character->Owner().GetComponent<engine::Animator>();
    engine::Animator::LookAtState seen{};
    const int id = animator->AddIKPassListener([&](int) { seen = animator->LookAt(); });
    Frames(1, kDt);
    animator->RemoveIKPassListener(id);
    return seen;
  }
  static engine::SkinnedMeshRenderer* Mesh(const std::string& path) {
    engine::SceneObject* o = Find(path);
    return o ? o->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
  }
  static float Shape(engine::SkinnedMeshRenderer* mesh, const std::string& name) {
    return mesh->GetBlendShapeWeight(mesh->GetBlendShapeIndex(name));
  }
  static float Distance(const engine::Transform& a, const engine::Transform& b) {
    return glm::distance(a.position(), b.position());
  }
  // Plays the running conversation to its end, taking the first answer whenever answers show.
  bool TakeFirstAnswersUntilTheTalkEnds() {
    return Until([] { return !Dialogs::DialogManager::Instance().IsInDialog(); }, 40,
                 [&] {
                   if (presenter->Snapshot().find("[1] ") != std::string::npos)
                     presenter->Execute("1");
                 });
  }
  // Takes the answer that reads `text` once it shows.
  void Answer(const std::string& text) {
    std::string snapshot;
    ASSERT_TRUE(Until(
        [&] { return (snapshot = presenter->Snapshot()).find(text) != std::string::npos; }, 15))
        << snapshot;
    const std::size_t at = snapshot.rfind("[", snapshot.find(text));
    ASSERT_NE(at, std::string::npos) << snapshot;
    Run(snapshot.substr(at + 1, snapshot.find("]", at) - at - 1));
  }
  void TalkWithTheCook() {
    Run("key T");
    ASSERT_TRUE(Until([] { return Dialogs::DialogManager::Instance().IsInDialog(); }, 1));
  }

  // The names of the states the character's kernel runs now.
  static std::vector<std::string> States(Character* character) {
    std::vector<std::string> names;
    auto* agent = character->Owner().GetComponent<AIAgent>();
    if (agent && agent->Brain()) {
      for (const AIState* state : agent->Brain()->runningStates) names.push_back(state->Name);
    }
    return names;
  }
  static bool InState(Character* character, const std::string& name) {
    const std::vector<std::string> names = States(character);
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  // The image on top of the pointer's cursor stack, "default" when there is none.
  static std::string CursorImage() {
    const auto& stack = Pointer::CursorImages();
    const auto image = stack.empty() || !stack.back() ? nullptr : stack.back()->Sprite();
    return image ? image->name : "default";
  }
  static Character* Crew(const std::string& name) {
    engine::SceneObject* o = Find(name);
    return o ? o->GetComponent<Character>() : nullptr;
  }
  static float FloorDistance(const Vector3& a, const Vector3& b) {
    return glm::distance(a * Vector3(1, 0, 1), b * Vector3(1, 0, 1));
  }

  FuseCharacterSetup* captainRig = nullptr;
  FuseCharacterSetup* cookRig = nullptr;
};

TEST_F(GalleyCrewTest, TheShiftIsUnderWayAsTheGalleyOpensSoTheLearnerMayInteract) {
  ASSERT_NE(BrisdalSim::Instance(), nullptr);
  EXPECT_TRUE(BrisdalSim::Instance()->IsRunning());
  EXPECT_TRUE(player->CanInteract());
}

TEST_F(GalleyCrewTest, TheCaptainWalksByRootMotionToHisSpotTurnsToItAndRestsHisHandsOnTheRail) {
  engine::Transform& spot = Find("CaptainsSpot")->GetTransform();
  engine::Transform& at = captain->Owner().GetTransform();
  auto* animator = captain->Owner().GetComponent<engine::Animator>();
  captainRig->MoveToNavigationTargetAndAlign(&spot);
  float topSpeed = 0;
  ASSERT_TRUE(Until([&] { return captainRig->IsAtDestination(); }, 30,
                    [&] { topSpeed = std::max(topSpeed, animator->GetFloat("Speed")); }))
      << engine::ToText(at.position());
  EXPECT_GT(topSpeed, 0.3f) << "the walk was driven by its animator floats";
  EXPECT_LT(glm::distance(at.position() * Vector3(1, 0, 1), spot.position() * Vector3(1, 0, 1)),
            0.45f);
  EXPECT_TRUE(Until(
      [&] { return std::abs(engine::DeltaAngle(at.eulerAngles().y, spot.eulerAngles().y)) < 3; },
      8))
      << "faces the spot's forward on arrival: " << at.eulerAngles().y;

  // Both hands on the rail, every IK pass, wherever he stands.
  Frames(1, kDt);
  for (auto [goal, path] : {std::pair{engine::AvatarIKGoal::RightHand, "CaptainsRail/Right"},
                            std::pair{engine::AvatarIKGoal::LeftHand, "CaptainsRail/Left"}}) {
    SCOPED_TRACE(path);
    const engine::Animator::IKGoalState& hand = animator->Goal(goal);
    EXPECT_FLOAT_EQ(hand.positionWeight, 1.0f);
    EXPECT_FLOAT_EQ(hand.rotationWeight, 1.0f);
    EXPECT_EQ(hand.position, Find(path)->GetTransform().position());
  }
}

TEST_F(GalleyCrewTest, TheCaptainFollowsTheLearnerWithHeadAndEyesAndTakesHisDialogLook) {
  Place({0.6f, 0, -1.5f}, 270);  // in front of him
  captainRig->StartLookAt(eyes);
  auto* animator = captain->Owner().GetComponent<engine::Animator>();
  engine::Transform& leftEye = *animator->GetBoneTransform(engine::HumanBodyBones::LeftEye);
  auto follows = [&] {
    const Vector3 gaze = glm::normalize(eyes->position() - leftEye.position());
    return glm::distance(captainRig->CurrentHeadLookAtPosition(), eyes->position()) < 0.1f &&
           glm::dot(leftEye.forward(), gaze) > 0.995f;
  };
  EXPECT_TRUE(Until(follows, 4)) << engine::ToText(captainRig->CurrentHeadLookAtPosition());
  // The learner steps aside: head and eyes go with him.
  Place({0.6f, 0, -1.2f}, 270);
  EXPECT_TRUE(Until(follows, 4)) << engine::ToText(captainRig->CurrentHeadLookAtPosition());
  EXPECT_NEAR(LookAtOf(captain).weight, captainRig->turnWeight_n, 0.02f);

  // In his conversation he takes the dialog preset; its end brings the normal one back at once.
  ASSERT_TRUE(
      Dialogs::DialogManager::Instance().StartDialogWithSceneCharacters("112_CaptainStart"));
  ASSERT_TRUE(Until([&] { return captainRig->InDialog(); }, 1));
  EXPECT_FALSE(cookRig->InDialog()) << "not the cook's conversation";
  EXPECT_TRUE(
      Until([&] { return LookAtOf(captain).weight > captainRig->turnWeight_d - 0.02f; }, 3));
  ASSERT_TRUE(TakeFirstAnswersUntilTheTalkEnds());
  Frames(1, kDt);  // the bus hands on the end
  EXPECT_FALSE(captainRig->InDialog());
  EXPECT_NEAR(LookAtOf(captain).weight, captainRig->turnWeight_n, 0.02f);
}

TEST_F(GalleyCrewTest, TheCooksFaceBlinksAndSmilesOnCueWithBothMeshesInStep) {
  engine::SkinnedMeshRenderer* face = Mesh("Cook/Head/Face");
  engine::SkinnedMeshRenderer* beard = Mesh("Cook/Head/Beard");
  auto* expressions = cook->Owner().GetComponent<Expressions>();
  ASSERT_TRUE(face && beard && expressions);
  // Blinking plays by itself, every few seconds.
  float lowest = 100, highest = 0;
  Until([] { return false; }, 6,
        [&] {
          lowest = std::min(lowest, Shape(face, "Blink_Left"));
          highest = std::max(highest, Shape(face, "Blink_Left"));
          EXPECT_EQ(Shape(face, "Blink_Left"), Shape(face, "Blink_Right"));
        });
  EXPECT_GT(highest - lowest, 50.0f) << "the eyes closed and opened";
  // A smile on cue, in any letter case, on both meshes, and gone after its curve.
  expressions->Run("smile");
  float broadest = 0;
  Until([] { return false; }, 2.5f,
        [&] {
          broadest = std::max(broadest, Shape(face, "Smile"));
          EXPECT_EQ(Shape(beard, "Smile"), Shape(face, "Smile"));
        });
  EXPECT_GT(broadest, 90.0f);
  EXPECT_NEAR(Shape(face, "Smile"), 0.0f, 0.01f);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Couldn't find expression"), 0);
}

TEST_F(GalleyCrewTest, InHisConversationTheCooksMouthFollowsHisVoiceAndHeLooksAtTheLearner) {
  engine::SkinnedMeshRenderer* face = Mesh("Cook/Head/Face");
  engine::SkinnedMeshRenderer* beard = Mesh("Cook/Head/Beard");
  auto* lips = cook->Owner().GetComponent<LipsyncManager>();
  ASSERT_TRUE(face && beard && lips);
  TalkWithTheCook();
  ASSERT_TRUE(Until([&] { return lips->IsTalking(); }, 2)) << "his first line is voiced";
  ASSERT_NE(lips->CurrentAudioClip(), nullptr);
  EXPECT_EQ(lips->CurrentAudioClip()->Name(), "D114F1");
  std::vector<std::string> visemes;
  float widest = 0;
  Until([&] { return !lips->IsTalking(); }, 6,
        [&] {
          for (const char* shape : {"AA", "EE", "OH"})
            widest = std::max(widest, Shape(face, shape));
          if (visemes.empty() || visemes.back() != lips->CurrentViseme())
            visemes.push_back(lips->CurrentViseme());
          EXPECT_EQ(Shape(beard, "AA"), Shape(face, "AA"));
          EXPECT_EQ(Shape(beard, "OH"), Shape(face, "OH"));
        });
  EXPECT_GT(widest, 20.0f) << "the mouth opened with the voice";
  EXPECT_GE(visemes.size(), 3u) << "each syllable takes a viseme of its own";

  // His head and eyes on the learner's view while he talks with him.
  cookRig->StartLookAt(eyes);
  ASSERT_TRUE(Until([&] { return cookRig->InDialog(); }, 1));
  engine::Animator::LookAtState look{};
  EXPECT_TRUE(Until(
      [&] {
        look = LookAtOf(cook);
        return look.weight > 0.9f && glm::distance(look.position, eyes->position()) < 0.3f;
      },
      4))
      << look.weight << " at " << engine::ToText(look.position);
}

TEST_F(GalleyCrewTest, TheTalksTagsMoveTheCooksMoodAndTheReadoutsCommitItsScoresLater) {
  Mindsets* mood = cook->Mindsets();
  ASSERT_NE(mood, nullptr);
  EXPECT_TRUE(mood->IsMindset("mood", 1)) << "neutral at the start";
  auto* view = cook->Owner().GetComponentInChildren<MindsetView>(true);
  ASSERT_NE(view, nullptr);
  engine::SceneObject* up = view->up.Get();
  ASSERT_NE(up, nullptr);
  EXPECT_FALSE(up->activeSelf());
  TalkWithTheCook();
  Answer("Where is the fire blanket?");  // a good question
  ASSERT_TRUE(Until([] { return !Dialogs::DialogManager::Instance().IsInDialog(); }, 20));
  EXPECT_TRUE(mood->IsMindset("mood", 2));
  Frames(1, kDt);
  EXPECT_TRUE(up->activeSelf()) << "the up icon shows over him";

  ScoreManager* manager = ScoreManager::Instance();
  ASSERT_NE(manager, nullptr);
  auto safety = manager->RendererFor("safety");
  auto inspection = manager->RendererFor("inspection");
  ASSERT_TRUE(safety && inspection);
  EXPECT_EQ(safety->ScoreModificator(), 2);
  EXPECT_EQ(inspection->ScoreModificator(), 1);
  EXPECT_EQ(safety->CommittedScore(), 0) << "pending for its delay";
  EXPECT_TRUE(Until([&] { return safety->CommittedScore() == 2; }, 6));
  EXPECT_EQ(inspection->CommittedScore(), 1);
  EXPECT_EQ(safety->PendingScore(), 0);
}

TEST_F(GalleyCrewTest, TheDeckhandWandersTheSpotsAndTheMessmanQueuesAtTheCounterAndLeaves) {
  const auto& entered = heard[MessageSystem::Message::Type::NPC_CHECKOUTQUEUE_ENTERED];
  const auto& exited = heard[MessageSystem::Message::Type::NPC_CHECKOUTQUEUE_EXITED];
  Character* deckhand = Crew("Deckhand");
  Character* messman = Crew("Messman");
  ASSERT_TRUE(deckhand && messman);
  auto* graph = Find("NavigationNodes")->GetComponent<NavigationNodes>();
  ASSERT_NE(graph, nullptr);
  const std::vector<NavigationNode*> spots = graph->FindNodesByAlias("Spot");
  ASSERT_EQ(spots.size(), 4u);
  auto* serving = dynamic_cast<QueueNavigationNode*>(graph->FindNodeByAlias("Serving"));
  ASSERT_NE(serving, nullptr);
  AIAgent* messmansAgent = messman->Owner().GetComponent<AIAgent>();

  std::set<NavigationNode*> visited;
  bool servedAtTheFront = false;
  Until([&] { return visited.size() >= 2 && !exited.empty(); }, 60,
        [&] {
          const Vector3 at = deckhand->Owner().GetTransform().position();
          for (NavigationNode* spot : spots) {
            if (FloorDistance(at, spot->GetTransform().position()) < 0.6f) visited.insert(spot);
          }
          servedAtTheFront =
              servedAtTheFront || (serving->AgentInFront() == messmansAgent &&
                                   FloorDistance(messman->Owner().GetTransform().position(),
                                                 serving->GetTransform().position()) < 0.45f);
        });
  EXPECT_GE(visited.size(), 2u) << "the deckhand walks from spot to spot";
  EXPECT_EQ(entered, std::vector<std::string>{"Messman"});
  EXPECT_TRUE(servedAtTheFront) << "served at the front of the queue";
  EXPECT_EQ(exited, std::vector<std::string>{"Messman"});
  EXPECT_FALSE(serving->HasAgent(messmansAgent));
}

TEST_F(GalleyCrewTest, TheDeckhandGlancesAtALearnerStandingCloseToWhereHeStops) {
  const auto& glances = heard[MessageSystem::Message::Type::NPC_EYE_CONTACT];
  Character* deckhand = Crew("Deckhand");
  ASSERT_NE(deckhand, nullptr);
  Place({-2.3f, 0, -1.7f}, 240);  // between two of his standing spots
  bool looked = false;
  EXPECT_TRUE(Until([&] { return !glances.empty(); }, 60,
                    [&] { looked = looked || InState(deckhand, "Glance"); }));
  EXPECT_TRUE(looked);
  ASSERT_FALSE(glances.empty());
  EXPECT_EQ(glances.front(), "Deckhand");
}

TEST_F(GalleyCrewTest, TheCookAsksForAWordWithinReachAndAClickStartsHisTalkThroughHisKernel) {
  EXPECT_FALSE(cook->HasTag("AsksForAWord")) << "the learner is far from him";
  Place({-0.2f, 0, -0.6f}, 350);  // at the counter, in front of him
  ASSERT_TRUE(Until([&] { return cook->HasTag("AsksForAWord"); }, 3));
  EXPECT_EQ(CursorImage(), "talk_bubble");

  // A click from within reach: his kernel starts his conversation and waits while it runs.
  Run("click Cook");
  ASSERT_TRUE(Until([] { return Dialogs::DialogManager::Instance().IsInDialog(); }, 2))
      << screen.str() << ::testing::PrintToString(States(cook));
  EXPECT_TRUE(InState(cook, "Talk"));
  Frames(30, kDt);
  EXPECT_TRUE(InState(cook, "Talk")) << "the kernel waits in its conversation task";
  Answer("Where is the fire blanket?");  // a good question moves his mood up
  ASSERT_TRUE(Until([] { return !Dialogs::DialogManager::Instance().IsInDialog(); }, 20));
  EXPECT_TRUE(cook->Mindsets()->IsMindset("mood", 2));
  // After DIALOG_END his kernel goes on, back to work, and he does not ask again.
  EXPECT_TRUE(Until([&] { return InState(cook, "Back to work"); }, 2));
  EXPECT_TRUE(cook->HasTag("HadTalk"));
  EXPECT_FALSE(cook->HasTag("AsksForAWord"));
  EXPECT_FALSE(cook->HasTag("Talking"));
  EXPECT_FALSE(control->IsTalking());
  EXPECT_EQ(CursorImage(), "default");
}

TEST_F(GalleyCrewTest, TheStewardAnswersATapWithACountACheerAndThanksOverHisHead) {
  Character* steward = Crew("Steward");
  ASSERT_NE(steward, nullptr);
  auto* agent = steward->Owner().GetComponent<AIAgent>();
  ASSERT_TRUE(Until([&] { return InState(steward, "Polish"); }, 1));
  EXPECT_TRUE(steward->Mindsets()->IsMindset("mood", 1));
  Place({2.2f, 0, 0.1f}, 75);
  Run("tap Steward");
  std::string shown;
  EXPECT_TRUE(Until(
      [&] { return (shown = presenter->Snapshot()).find("Thanks!") != std::string::npos; }, 1))
      << shown;
  EXPECT_FLOAT_EQ(agent->GetFloatProperty(GamePropertyType::Character, "Taps"), 1.0f);
  EXPECT_TRUE(steward->Mindsets()->IsMindset("mood", 2)) << "a step up";
  EXPECT_TRUE(Until([&] { return InState(steward, "Polish"); }, 1)) << "back to his trays";
}

TEST_F(GalleyCrewTest, AMessItemShowsAfterItsRunningTimeAndATapFromCloseByCleansItFast) {
  const auto* shown = &heard[MessageSystem::Message::Type::DISORDER_SHOW];
  const auto* hidden = &heard[MessageSystem::Message::Type::DISORDER_HIDE];
  const auto* fast = &heard[MessageSystem::Message::Type::DISORDER_FIX_FAST];
  auto* spawner = Find("Mess")->GetComponent<Disorder>();
  ASSERT_NE(spawner, nullptr);
  const float interval = spawner->SpawnInterval();
  // Half the interval runs, then the simulation is paused for longer than the whole interval.
  Until([] { return false; }, interval / 2);
  BrisdalSim::Instance()->SetIsRunning(false);
  Until([] { return false; }, interval * 1.5f);
  EXPECT_TRUE(shown->empty()) << "paused time does not count";
  BrisdalSim::Instance()->SetIsRunning(true);
  ASSERT_TRUE(Until([&] { return !shown->empty(); }, interval / 2 + 1));
  EXPECT_EQ(spawner->GetNumberOfDisorder(), 1);
  InfoBoxManager* bubbles = BrisdalSim::Instance()->InfoBoxManager().Get();
  ASSERT_NE(bubbles, nullptr);
  EXPECT_NE(bubbles->ShownText(), "") << "the first mess gets its bubble";

  // The learner walks up to the counter and taps the item.
  Place({0, 0, -0.6f}, 0);
  Run("tap " + shown->front());
  ASSERT_TRUE(Until([&] { return !hidden->empty(); }, 1));
  EXPECT_EQ(*hidden, *shown);
  EXPECT_EQ(*fast, *shown) << "cleaned well within the fast-fix time";
  EXPECT_EQ(spawner->GetNumberOfDisorder(), 0);
}

TEST_F(GalleyCrewTest, TheGalleysTriggersTellTheStoryAndAnswerTheLearnersTaps) {
  auto* keys = &heard[MessageSystem::Message::Type::TRIGGER];
  auto tapped = [&](const std::string& key) {
    return Until([&] { return std::count(keys->begin(), keys->end(), key) > 0; }, 1);
  };
  // The door, from close by.
  Place({-2.6f, 0, -2}, 270);
  Run("tap Door");
  EXPECT_TRUE(tapped("galley_door")) << screen.str();

  // The fire blanket comes off the wall and goes back on it.
  auto* blanket = Find("FireBlanket")->GetComponent<engine::Renderer>();
  Place({-3.1f, 0, -1.2f}, 290);
  Run("tap FireBlanket");
  ASSERT_TRUE(tapped("fire_blanket")) << screen.str();
  Frames(2, kDt);
  EXPECT_FALSE(blanket->enabled()) << "taken down";
  keys->clear();
  Run("tap FireBlanket");
  Frames(3, kDt);
  EXPECT_EQ(std::count(keys->begin(), keys->end(), "fire_blanket"), 0)
      << "nothing hangs on the wall to tap";

  // The hotplate glows until the learner switches it off.
  auto* hotplate = Find("Hotplate")->GetComponent<engine::Renderer>();
  EXPECT_EQ(hotplate->material()->name(), "HotplateGlow");
  Place({-1.5f, 0, -0.6f}, 0);
  Run("tap Hotplate");
  ASSERT_TRUE(tapped("hotplate_off")) << screen.str();
  Frames(2, kDt);
  EXPECT_EQ(hotplate->material()->name(), "HotplateSteel");

  // The kettle whistles once when taken off the heat, then twice more.
  auto* kettle = Find("Kettle")->GetComponent<engine::AudioSource>();
  int whistles = 0;
  bool was = false;
  Run("tap Kettle");
  ASSERT_TRUE(tapped("kettle")) << screen.str();
  Until([] { return false; }, 4,
        [&] {
          if (kettle->isPlaying() && !was) ++whistles;
          was = kettle->isPlaying();
        });
  EXPECT_EQ(whistles, 3);
}

TEST_F(GalleyCrewTest, TheHatchOpensTheCorridorOutside) {
  Place({1.0f, 0, -2.4f}, 180);
  Run("tap Hatch");
  ASSERT_TRUE(Until([] { return engine::Scenes::Find("GalleyDoor") != nullptr; }, 3))
      << screen.str();
  EXPECT_EQ(engine::Scenes::Find("Counter"), nullptr) << "the galley is left behind";
  EXPECT_NE(Player::Instance(), nullptr);
}

// The corridor outside the galley opens on its own, as a load from the galley does: the learner
// stands on its mesh with control, and nothing in it complains.
class CorridorTest : public testsupport::EngineTest {};

TEST_F(CorridorTest, OpensWholeWithTheLearnerOnItsMesh) {
  engine::Application::SetContentPath(SIM_CONTENT_DIR);
  engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
  ASSERT_TRUE(engine::Scenes::LoadBuildList(SIM_CONTENT_DIR "/build.json"));
  engine::SceneObject::Create("Loader")->AddComponent<SceneLoader>()->Load("Corridor");
  Frames(2, 1.0f / 30.0f);
  Player* learner = Player::Instance();
  ASSERT_NE(learner, nullptr);
  auto* walker = learner->Owner().GetComponent<engine::NavMeshAgent>();
  ASSERT_NE(walker, nullptr);
  EXPECT_TRUE(walker->isOnNavMesh());
  EXPECT_NE(engine::Scenes::Find("GalleyDoor"), nullptr);
  // Only what lies outside the scene may complain: the loader stands in the test's own scene.
  const std::vector<std::string> elsewhere = {"Could not find BrisdalSim GameObject",
                                              "Language not found: norwegian",
                                              "Language not found: english"};
  for (const auto& line : log.Lines()) {
    if (engine::LogSeverity(line.level) >= engine::LogSeverity(engine::LogLevel::Error) &&
        std::find(elsewhere.begin(), elsewhere.end(), line.text) == elsewhere.end())
      ADD_FAILURE() << line.text;
  }
  EXPECT_TRUE(BrisdalSim::Instance()->IsRunning()) << "the shift goes on out here";
}

}  // namespace
}  // namespace Core
