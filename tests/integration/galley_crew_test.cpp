// The galley's officers and crew as the content sets them up, played on stepped time with scripted
// input: the captain on the scenario rig walks by root motion to his spot, turns to its facing,
// rests his hands on the rail and follows the learner with head and eyes, taking his dialog look
// in a conversation; the cook's face blinks and smiles with its meshes in step, his mouth follows
// his voice, his head and eyes turn to the learner, the conversation's tags move his mood and the
// readouts commit its scores after their delay.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "characters/character.h"
#include "characters/expressions.h"
#include "characters/fuse_character_setup.h"
#include "characters/lipsync_manager.h"
#include "characters/mindset_view.h"
#include "characters/mindsets.h"
#include "dialogs/dialog_manager.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/math/smoothing.h"
#include "engine/render/camera.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "scoring/score_manager.h"
#include "scoring/score_renderer.h"
#include "tests/support/galley_scene_fixture.h"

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
    return Until([] { return !Dialogs::DialogManager::Instance().IsInDialog(); }, 40, [&] {
      if (presenter->Snapshot().find("[1] ") != std::string::npos) presenter->Execute("1");
    });
  }
  void TalkWithTheCook() {
    Run("key T");
    ASSERT_TRUE(Until([] { return Dialogs::DialogManager::Instance().IsInDialog(); }, 1));
  }

  FuseCharacterSetup* captainRig = nullptr;
  FuseCharacterSetup* cookRig = nullptr;
};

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
  ASSERT_TRUE(Dialogs::DialogManager::Instance().StartDialogWithSceneCharacters("12_CaptainStart"));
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
  EXPECT_EQ(lips->CurrentAudioClip()->Name(), "D14F1");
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
  ASSERT_TRUE(Until([&] { return presenter->Snapshot().find("[1] ") != std::string::npos; }, 15));
  Run("1");  // the fire blanket: a good question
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

}  // namespace
}  // namespace Core
