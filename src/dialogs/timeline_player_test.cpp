/*
 * Checks when timeline items start and end, and what each kind does to the character, the camera,
 * the fader or the registered operations. The tests share one pattern: add items, call Initialize,
 * pass the timeline's time with Tick, and let Seconds go by for the scheduled stops. These two
 * clocks are separate, so Tick does not end an item and Seconds does not start one. Derived
 * fixtures add a captain with a facial animator, or a learner with fader and cameras.
 */
#include "dialogs/timeline_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/character.h"
#include "characters/fuse_character_setup.h"
#include "dialogs/timeline.h"
#include "dialogs/timeline_item_callback.h"
#include "dialogs/timeline_item_fade_in.h"
#include "dialogs/timeline_item_play_npc_facial_animation.h"
#include "dialogs/timeline_item_set_camera_preset.h"
#include "dialogs/timeline_item_set_look_at.h"
#include "dialogs/timeline_operations.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "player/player_control.h"
#include "tests/support/dialog_runner_fixture.h"
#include "ui/panels/fader.h"

namespace Core::Dialogs {
namespace {

class TimelinePlayerTest : public testsupport::DialogRunnerTest {
 protected:
  void TearDown() override {
    // The operations sit in a static table and would otherwise reach the next test, along with any
    // reference to a local that they captured.
    TimelineOperations::Clear();
    DialogRunnerTest::TearDown();
  }
  template <class T>
  T& Add(float start, float duration) {
    auto item = std::make_unique<T>();
    item->Start = start;
    item->Duration = duration;
    // The reference stays good while the list grows, because the list holds pointers and the item
    // itself does not move; clearing the timeline ends it.
    T& ref = *item;
    timeline.TimelineItems.push_back(std::move(item));
    return ref;
  }
  void Tick(float time) { TimelinePlayer::Update(timeline, time, *manager->Parser(), owner); }

  Timeline timeline;
  // Declared after the timeline and so destroyed before it: a stop still pending at that point
  // finds its owner gone and leaves the items alone.
  std::shared_ptr<int> owner = std::make_shared<int>(0);
};

TEST_F(TimelinePlayerTest, AnItemStartsInTheFirstTickPastItsStartAndStopsAfterItsDuration) {
  auto& item = Add<TimelineItemCallback>(0.0f, 0.5f);
  // No operation of this name is registered, so the start only logs a warning and the test can
  // watch the flags alone.
  item.Method = "Nothing";
  TimelinePlayer::Initialize(timeline, *manager->Parser());
  // Time 0 is not yet past a Start of 0, so the item stays idle.
  Tick(0.0f);
  EXPECT_FALSE(item.Running);
  Tick(0.01f);
  EXPECT_TRUE(item.Running);
  // The stop is due 0.5 seconds after the start; 0.7 leaves some margin beyond it.
  Seconds(0.7f);
  EXPECT_FALSE(item.Running);
  EXPECT_TRUE(item.Finished);
  // Initializing again starts the item afresh.
  TimelinePlayer::Initialize(timeline, *manager->Parser());
  EXPECT_FALSE(item.Finished);
}

TEST_F(TimelinePlayerTest, AnItemWithoutDurationRunsUntilInitializedAgain) {
  auto& item = Add<TimelineItemCallback>(0.0f, 0.0f);
  TimelinePlayer::Initialize(timeline, *manager->Parser());
  Tick(1.0f);
  // Time alone does not end this item, since a duration of 0 schedules no stop.
  Seconds(5.0f);
  EXPECT_TRUE(item.Running);
  EXPECT_FALSE(item.Finished);
}

TEST_F(TimelinePlayerTest, CallbacksReachOnlyRegisteredOperations) {
  int calls = 0;
  TimelineOperations::Register("OpenGalleyDoor", [&calls] { ++calls; });
  Add<TimelineItemCallback>(0.0f, 0.0f).Method = "OpenGalleyDoor";
  Add<TimelineItemCallback>(0.0f, 0.0f).Method = "Quit";
  TimelinePlayer::Initialize(timeline, *manager->Parser());
  Tick(0.1f);
  // Both items are already Running here, so neither starts again; that keeps the call count and
  // the warning count at 1.
  Tick(0.2f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "'Quit' is not a registered operation"), 1);
}

TEST_F(TimelinePlayerTest, CameraPresetsBlendForTheirTimeOrTheDefault) {
  struct Case {
    float authored;
    float expected;
  };
  Character* captain = Npc("Captain");
  // The preset is named after a child of the character, and the camera is expected to follow that
  // child.
  engine::SceneObject::CreateChild("CloseUp", captain->Owner());
  manager->Parser()->SetCharacter(captain);
  CustomCameraControl& cameras = CustomCameraControl::Instance();
  for (const Case& c :
       {Case{-1.0f, TimelinePlayer::kDefaultBlendTime}, Case{0.0f, 0.0f}, Case{1.5f, 1.5f}}) {
    SCOPED_TRACE(c.authored);
    // Each case gets its own item, so the flags and the overwritten SmoothFollow of the previous
    // one play no part.
    timeline.TimelineItems.clear();
    auto& preset = Add<TimelineItemSetCameraPreset>(0.0f, 0.0f);
    preset.CameraAngleName = "CloseUp";
    preset.BlendTime = c.authored;
    TimelinePlayer::Initialize(timeline, *manager->Parser());
    Tick(0.1f);
    // Presets always follow smoothly, whatever was authored.
    EXPECT_TRUE(preset.SmoothFollow);
    EXPECT_TRUE(cameras.InFollowMode());
    EXPECT_FLOAT_EQ(cameras.CameraSmoothTime(), c.expected);
    ASSERT_NE(cameras.FollowTransform(), nullptr);
    EXPECT_EQ(cameras.FollowTransform()->Owner().Name(), "CloseUp");
  }
  // One message per case shows that each of the three presets started exactly once.
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "SETTING CAMERA: CloseUp"), 3);
}

TEST_F(TimelinePlayerTest, NpcItemsBindTheNamedCharacterOrTheCurrentOne) {
  Character* captain = Npc("Captain");
  Character* cook = Npc("Cook");
  auto& named = Add<TimelineItemSetLookAt>(0.0f, 0.0f);
  named.NPCName = "Cook";
  named.Target = "PlayerCamera";
  // NPCName stays empty, so the item takes the NPC the parser holds during Initialize;
  // SetCharacter therefore has to come first.
  auto& current = Add<TimelineItemSetLookAt>(0.0f, 0.0f);
  manager->Parser()->SetCharacter(captain);
  TimelinePlayer::Initialize(timeline, *manager->Parser());
  EXPECT_EQ(named.NPC.Get(), cook);
  EXPECT_EQ(current.NPC.Get(), captain);
  Tick(0.1f);
  // The rename happens as the item starts, and the start gets that far only because the item is
  // bound to an NPC.
  EXPECT_EQ(named.Target, "CustomCamera");
}

// Gives the captain an animator for expressions to write to. Its items name the captain
// themselves, so the tests need no current NPC in the parser.
class FacialExpressionTest : public TimelinePlayerTest {
 protected:
  void SetUp() override {
    TimelinePlayerTest::SetUp();
    captain = Npc("Captain");
    // The rig's animator sits below the character, as an imported model has it.
    face =
        engine::SceneObject::CreateChild("Rig", captain->Owner())->AddComponent<engine::Animator>();
  }
  TimelineItemPlayNPCFacialAnimation& Expression(const std::string& name, float start,
                                                 float duration) {
    auto& item = Add<TimelineItemPlayNPCFacialAnimation>(start, duration);
    item.NPCName = "Captain";
    item.AnimationName = name;
    return item;
  }
  int Shown() const { return face->GetInteger("FacialExpression"); }

  Character* captain = nullptr;
  engine::Animator* face = nullptr;
};

TEST_F(FacialExpressionTest, NamesMapToTheirExpressionCodeExactly) {
  // The match is case-sensitive, so "happy" falls to the neutral 0 just as the unknown "Smile"
  // does.
  const std::pair<const char*, int> cases[] = {{"Angry", 1},     {"Happy", 2}, {"Sad", 3},
                                               {"Surprised", 4}, {"happy", 0}, {"Smile", 0}};
  for (const auto& [name, code] : cases) {
    SCOPED_TRACE(name);
    // 9 is no expression's code, so a 0 afterwards shows that the neutral value was really written
    // and not left over.
    face->SetInteger("FacialExpression", 9);
    timeline.TimelineItems.clear();
    Expression(name, 0.0f, 0.0f);
    TimelinePlayer::Initialize(timeline, *manager->Parser());
    Tick(0.1f);
    EXPECT_EQ(Shown(), code);
  }
}

TEST_F(FacialExpressionTest, AnExpressionShowsForItsDurationAndIsThenCleared) {
  auto& happy = Expression("Happy", 0.0f, 2.0f);
  TimelinePlayer::Initialize(timeline, *manager->Parser());
  // Initialize binds the character but writes nothing to the animator; the parameter appears only
  // with the start.
  EXPECT_EQ(face->FindParameter("FacialExpression"), nullptr);
  Tick(0.1f);
  EXPECT_EQ(Shown(), 2);
  // 1.8 of the 2 seconds have gone by; the 0.4 that follow bring the total to 2.2, past the
  // scheduled stop.
  Seconds(1.8f);
  EXPECT_EQ(Shown(), 2);
  Seconds(0.4f);
  EXPECT_TRUE(happy.Finished);
  EXPECT_EQ(Shown(), 0);
}

TEST_F(FacialExpressionTest, TheEndOfAnExpressionLeavesALaterOneAlone) {
  Expression("Happy", 0.0f, 2.0f);
  // With a duration of 0 this item schedules no stop, so only the end of "Happy" could clear its
  // 3.
  Expression("Sad", 1.0f, 0.0f);
  TimelinePlayer::Initialize(timeline, *manager->Parser());
  Tick(0.1f);
  Seconds(1.0f);
  // Seconds alone would not start "Sad"; it takes a tick with a time past its Start of 1.
  Tick(1.1f);
  EXPECT_EQ(Shown(), 3);
  Seconds(1.5f);  // the happy item has ended meanwhile
  // The stop of "Happy" compares its own 2 with the 3 on show and writes nothing.
  EXPECT_EQ(Shown(), 3);
}

// Covers two ways of having no animator: a name without a character, and a character without an
// animator. Timing does not depend on the effect, so both items must still finish.
TEST_F(FacialExpressionTest, AnItemWithoutItsCharacterOrAnimatorChangesNothing) {
  auto& nobody = Expression("Angry", 0.0f, 0.5f);
  // Changing the name after Add is enough, because the character is looked up in Initialize.
  nobody.NPCName = "Nobody";
  Character* cook = Npc("Cook");  // no animator
  auto& cooks = Expression("Angry", 0.0f, 0.5f);
  cooks.NPCName = "Cook";
  TimelinePlayer::Initialize(timeline, *manager->Parser());
  Tick(0.1f);
  Seconds(1.0f);
  EXPECT_TRUE(nobody.Finished);
  EXPECT_TRUE(cooks.Finished);
  // The captain's animator stays untouched: an unknown name does not fall back to some other
  // character.
  EXPECT_EQ(face->FindParameter("FacialExpression"), nullptr);
  EXPECT_EQ(cook->Owner().GetComponentInChildren<engine::Animator>(), nullptr);
}

TEST_F(FacialExpressionTest, TheStopResetsOnlyTheAnimatorTheStartWroteTo) {
  Expression("Surprised", 0.0f, 1.0f);
  TimelinePlayer::Initialize(timeline, *manager->Parser());
  Tick(0.1f);
  // The rig is replaced while the expression shows, and the new one shows the same face for a
  // reason of its own: the item's end is not its business.
  engine::DestroyImmediate(&face->Owner());
  engine::Animator* swapped = engine::SceneObject::CreateChild("NewRig", captain->Owner())
                                  ->AddComponent<engine::Animator>();
  // 4 is also the code of "Surprised", so comparing values would not protect this animator. What
  // does is that the stop uses the animator remembered at the start and does not search the
  // character again.
  swapped->SetInteger("FacialExpression", 4);
  Seconds(1.5f);
  EXPECT_EQ(swapped->GetInteger("FacialExpression"), 4);
}

// A learner as a game scene has it: the record, its control, the fader and the cinematic camera on
// one object, the eyes a child of it.
class TimelineRigTest : public TimelinePlayerTest {
 protected:
  void SetUp() override {
    TimelinePlayerTest::SetUp();
    learnerObject = engine::SceneObject::Create("Learner");
    engine::SceneObject* image = engine::SceneObject::CreateChild("FadeImage", *learnerObject);
    learnerObject->SetActive(false);
    learner = learnerObject->AddComponent<Player>();
    control = learnerObject->AddComponent<PlayerControl>();
    fader = learnerObject->AddComponent<Gui::Fader>();
    // The fader gets its image while the object is still inactive, so the image is in place when
    // the object is switched on below.
    fader->fadeImage = image->AddComponent<engine::ui::Image>();
    cameras = learnerObject->AddComponent<CustomCameraControl>();
    eyes = engine::SceneObject::CreateChild("Camera", *learnerObject);
    learnerObject->SetActive(true);
    learner->SetCameraControl(control);
    // Made the parser's current NPC below, so items without a name act on the captain and the
    // "CloseUp" preset finds its child there.
    captain = Npc("Captain");
    engine::SceneObject::CreateChild("CloseUp", captain->Owner());
    manager->Parser()->SetCharacter(captain);
    Frames(1, testsupport::kDialogStep);
  }
  engine::SceneObject* learnerObject = nullptr;
  engine::SceneObject* eyes = nullptr;
  Player* learner = nullptr;
  PlayerControl* control = nullptr;
  Gui::Fader* fader = nullptr;
  CustomCameraControl* cameras = nullptr;
  Character* captain = nullptr;
};

// The starts lie at 0, 0.2 and 0.4 and the ticks at 0.1, 0.3 and 0.5, so each tick starts exactly
// one more item and its effect can be checked by itself.
TEST_F(TimelineRigTest, FadeCameraAndLookAtItemsReachTheFaderTheCameraAndTheRig) {
  engine::SceneObject* cook = engine::SceneObject::Create("Cook");
  auto* rig = cook->AddComponent<FuseCharacterSetup>();
  cook->AddComponent<Character>()->SetArchetype("Cook");
  auto& fade = Add<TimelineItemFadeIn>(0.0f, 1.0f);
  auto& preset = Add<TimelineItemSetCameraPreset>(0.2f, 0.0f);
  preset.CameraAngleName = "CloseUp";
  preset.BlendTime = 0.0f;
  auto& look = Add<TimelineItemSetLookAt>(0.4f, 0.0f);
  look.NPCName = "Cook";
  look.Target = "Player";
  TimelinePlayer::Initialize(timeline, *manager->Parser());

  // The fade amount is 1 before any item starts; the fade-in has to bring it down to 0.
  EXPECT_FLOAT_EQ(fader->FadeAmount(), 1.0f);
  Tick(0.1f);
  EXPECT_TRUE(fade.Running);
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "FADE IN"), 1);
  // The preset's Start of 0.2 has not been passed yet, so the custom camera must still be off.
  EXPECT_FALSE(cameras->IsCustomCameraActive());
  Tick(0.3f);
  EXPECT_TRUE(cameras->IsCustomCameraActive());
  EXPECT_EQ(control->State(), PlayerControl::SmoothMotion::FREEZE);
  Tick(0.5f);
  // The learner is watched through the cinematic camera while it is on.
  EXPECT_EQ(rig->LookTarget(), cameras->GetCustomCamera());
  EXPECT_TRUE(rig->UseEyeLogic());
  EXPECT_TRUE(look.Running);
  // The fade lasts 1 second from its start, so 1.2 seconds take it past both the fader's end and
  // the item's stop.
  Seconds(1.2f);
  EXPECT_FLOAT_EQ(fader->FadeAmount(), 0.0f);
  EXPECT_TRUE(fade.Finished);
}

TEST_F(TimelineRigTest, LookAtTargetsResolveByName) {
  struct Case {
    const char* target;
    bool cinematicOn;
    const char* expectedObject;  // null: nothing is looked at
    bool bodyTurns;
  };
  engine::SceneObject::Create("Stove");
  // "Player" appears twice because its result depends on the custom camera: the learner's eyes
  // when it is off, the custom camera when it is on. On this rig the body turns only for
  // "PlayerTurn", the one name for which StartLookAt is called as well.
  const Case cases[] = {
      {"Player", false, "Camera", false},
      {"Player", true, "CustomCamera", false},
      {"PlayerTurn", true, "CustomCamera", true},
      {"Stove", false, "Stove", false},
      {"PlayerCamera", false, "CustomCamera", false},
      {"Nowhere", false, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // A new cook for each case, destroyed at the end of the loop, so no look carries over and the
    // search by name meets only the current one.
    engine::SceneObject* cook = engine::SceneObject::Create("Cook");
    auto* rig = cook->AddComponent<FuseCharacterSetup>();
    cook->AddComponent<Character>();
    if (c.cinematicOn) {
      cameras->EnableCustomCamera();
    } else {
      cameras->DisableCustomCamera();
    }
    timeline.TimelineItems.clear();
    auto& look = Add<TimelineItemSetLookAt>(0.0f, 0.0f);
    look.NPCName = "Cook";
    look.Target = c.target;
    TimelinePlayer::Initialize(timeline, *manager->Parser());
    Tick(0.1f);
    engine::Transform* seen = rig->LookTarget();
    if (c.expectedObject) {
      ASSERT_NE(seen, nullptr);
      EXPECT_EQ(seen->Owner().Name(), c.expectedObject);
      EXPECT_EQ(rig->CurrentLookAtTransform() != nullptr, c.bodyTurns);
    } else {
      // No target was resolved, so the look-at start returned before it reached the rig.
      EXPECT_EQ(seen, nullptr);
      EXPECT_FALSE(rig->LookAtSpecificTrans());
    }
    engine::DestroyImmediate(cook);
  }
}

// This setup is not a FuseCharacterSetup, so it receives the target through StartLookAt even
// though the name is "Player" and not "PlayerTurn". The custom camera is off, which makes the
// learner's eyes the target.
TEST_F(TimelineRigTest, ACharacterWithThePlainRigStartsLookingThroughIt) {
  auto& look = Add<TimelineItemSetLookAt>(0.0f, 0.0f);
  look.Target = "Player";
  TimelinePlayer::Initialize(timeline, *manager->Parser());
  Tick(0.1f);
  ASSERT_NE(captain->Setup(), nullptr);
  EXPECT_EQ(captain->Setup()->CurrentLookAtTransform(), &eyes->GetTransform());
}

}  // namespace
}  // namespace Core::Dialogs
