/*
 * Drives triggers through simulated frames and taps, then checks the delivered keys, visibility,
 * listening state, sound, cursor and flash. MakeHatch builds the object under test, and settings
 * go in before the first Frames call because Start reads them there. Tests that tap also need a
 * learner, since TryTrigger does nothing without one. Table tests call SetUp and TearDown around
 * each case so that one case leaves nothing for the next, in addition to the pair GoogleTest runs
 * around the whole test.
 */
#include "player/trigger.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_file.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"
#include "player/flash_color.h"
#include "player/load_trigger.h"
#include "player/loop_sound_trigger.h"
#include "player/reaction_fixture.h"
#include "tests/support/cursor_doubles.h"
#include "ui/widgets/mouse_drawing.h"

namespace Core {
namespace {

using Keys = std::vector<std::string>;
using State = PlayerControl::SmoothMotion;

// A hatch with renderer, collider and a one-second sound, two extra meshes and an indicator.
class TriggerTest : public ReactionTest {
 protected:
  // Builds the hatch with all its parts before any frame runs, so Start finds the sound and the
  // meshes. T has to offer the members of Trigger that are set here. Each call points hatch_,
  // sound_ and indicator_ at the new objects, so the helpers below look at the latest hatch.
  template <class T = Trigger>
  T* MakeHatch(const std::string& key, const engine::Vector3& position = {0, 0, 0}) {
    hatch_ = engine::SceneObject::Create("Hatch", scene_);
    hatch_->GetTransform().SetPosition(position);
    hatch_->AddComponent<engine::MeshRenderer>();
    hatch_->AddComponent<engine::BoxCollider>();
    sound_ = hatch_->AddComponent<engine::AudioSource>();
    // 1000 samples at 1000 per second give the one second.
    sound_->SetClip(engine::AudioClip::Create("creak", 1000, 1, 1000));
    auto* trigger = hatch_->AddComponent<T>();
    trigger->_key = key;
    for (const char* name : {"Lid", "Handle"}) {
      engine::SceneObject* mesh = engine::SceneObject::Create(name, scene_);
      mesh->AddComponent<engine::MeshRenderer>();
      trigger->meshes.emplace_back(mesh);
    }
    indicator_ = engine::SceneObject::Create("Arrow", scene_);
    trigger->arrowIndicator = indicator_;
    return trigger;
  }
  // Needs a hatch with a renderer; neither pointer is checked.
  bool OwnShown() const { return hatch_->GetComponent<engine::Renderer>()->enabled(); }
  bool ColliderOn() const { return hatch_->GetComponent<engine::Collider>()->enabled(); }
  // "LH": which of the extra meshes show.
  std::string MeshesShown(const Trigger& t) const {
    // Collects first letters in list order: both shown gives "LH", the lid alone "L", none an
    // empty string.
    std::string shown;
    for (const auto& mesh : t.meshes)
      if (mesh->GetComponent<engine::Renderer>()->enabled()) shown += mesh->Name()[0];
    return shown;
  }

  // Null until MakeHatch has run.
  engine::SceneObject* hatch_ = nullptr;
  engine::SceneObject* indicator_ = nullptr;
  engine::AudioSource* sound_ = nullptr;
};

// Each refused case breaks a single gate and leaves the others open, so a failure points at the
// gate concerned. The distances 6.99 and 7.0 lie on either side of the default limit, which itself
// does not fire.
TEST_F(TriggerTest, TapsFireOnlyThroughTheDistanceAndStateGates) {
  enum class Learner { Absent, Idle, Talking, Frozen };
  struct Case {
    const char* name;
    Learner learner;
    bool listening;
    float distance;
    bool fires;
  };
  const std::vector<Case> cases = {
      {"close and listening", Learner::Idle, true, 3.0f, true},
      {"slightly closer than the distance", Learner::Idle, true, 6.99f, true},
      {"exactly the distance away", Learner::Idle, true, 7.0f, false},
      {"too far", Learner::Idle, true, 9.0f, false},
      {"not listening", Learner::Idle, false, 3.0f, false},
      {"the learner talks", Learner::Talking, true, 3.0f, false},
      {"the control is frozen", Learner::Frozen, true, 3.0f, false},
      {"no learner at all", Learner::Absent, true, 3.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The hatch stands at the origin, so the learner's z coordinate is the distance between them.
    if (c.learner != Learner::Absent) MakeLearner({0, 0, c.distance});
    Trigger* trigger = MakeHatch("hatch");
    trigger->listenAtStart = c.listening;
    // Start turns listenAtStart into the listening state during this frame; without it the tap
    // would find nothing listening.
    Frames(1);
    // Talking and freezing are set after the frame, right before the tap that has to see them.
    if (c.learner == Learner::Talking) control_->SetIsTalking(true);
    if (c.learner == Learner::Frozen) control_->SetState(State::FREEZE);
    trigger->OnTap();
    EXPECT_EQ(Delivered(), c.fires ? Keys{"hatch"} : Keys{});
    // A refused tap has to leave the listening state as it was, so the expected value is true just
    // for a case that listens and does not fire.
    EXPECT_EQ(trigger->Listen(), c.listening && !c.fires) << "firing ends listening";
    TearDown();
  }
}

TEST_F(TriggerTest, ManualTriggerFiresWithoutChecksOrAfterEffects) {
  Trigger* trigger = MakeHatch("hatch");
  // Makes the renderer check below meaningful: through TryTrigger this setting would switch the
  // renderer off.
  trigger->hideWhenDone = true;
  trigger->listenAlways = false;
  Frames(1);
  ASSERT_FALSE(trigger->Listen());
  trigger->ManualTrigger();
  EXPECT_EQ(Delivered(), Keys{"hatch"}) << "no learner, not listening: fired anyway";
  EXPECT_TRUE(OwnShown()) << "TryTrigger's hiding is skipped";
}

TEST_F(TriggerTest, AFiringTapFreezesTheWalkOnlyWithBlockNavigationClick) {
  for (bool block : {true, false}) {
    SCOPED_TRACE(block);
    SetUp();
    MakeLearner({0, 0, 1});
    Trigger* trigger = MakeHatch("hatch");
    trigger->listenAtStart = true;
    trigger->blockNavigationClick = block;
    Frames(1);
    // Sets a state other than FREEZE, so a freeze seen after the tap was caused by the tap.
    control_->SetState(State::PLAYER_CONTROLLER);
    trigger->OnTap();
    EXPECT_EQ(control_->State() == State::FREEZE, block);
    TearDown();
  }
}

// Looks at the hatch twice, after Start and after SetListen(true). With onlyHideSubmeshes the
// hatch itself stays visible and tappable while its meshes are hidden. With flipping, SetListen
// leaves the meshes alone, so they are still hidden although the hatch is back.
TEST_F(TriggerTest, StartHidesBeforeActivationAndListeningShowsAgain) {
  struct Case {
    const char* name;
    bool onlyHideSubmeshes;
    bool flip;
    bool ownAfterStart;
    std::string meshesWhenListening;
  };
  const std::vector<Case> cases = {
      {"everything", false, false, false, "LH"},
      {"only the submeshes", true, false, true, "LH"},
      {"flipping leaves meshes to the taps", false, true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Trigger* trigger = MakeHatch("hatch");
    trigger->hideBeforeActivated = true;
    trigger->onlyHideSubmeshes = c.onlyHideSubmeshes;
    trigger->flipVisibilityOnTrigger = c.flip;
    Frames(1);
    EXPECT_EQ(OwnShown(), c.ownAfterStart);
    EXPECT_EQ(ColliderOn(), c.ownAfterStart);
    EXPECT_EQ(MeshesShown(*trigger), "");
    // Listening is off after Start in these cases, and SetListen passes that on to the indicator.
    EXPECT_FALSE(indicator_->activeSelf());
    trigger->SetListen(true);
    EXPECT_TRUE(OwnShown());
    EXPECT_TRUE(ColliderOn());
    EXPECT_EQ(MeshesShown(*trigger), c.meshesWhenListening);
    EXPECT_TRUE(indicator_->activeSelf()) << "the indicator is up exactly while it listens";
    TearDown();
  }
}

// The four cases trace the order inside TryTrigger. In the toggled case the hatch starts shown, so
// the flip hides hatch and meshes, and the collider stays on because hideWhenDone is off. With
// listenAlways added, the closing SetListen(true) shows the hatch again but skips the meshes,
// which gives true, true and an empty string.
TEST_F(TriggerTest, FiringHidesOrTogglesAndListenAlwaysShowsAgainInTheSameCall) {
  struct Case {
    const char* name;
    bool hideWhenDone;
    bool flip;
    bool listenAlways;
    bool own;
    bool collider;
    std::string meshes;
    bool listening;
  };
  const std::vector<Case> cases = {
      {"hidden when done", true, false, false, false, false, "", false},
      {"hidden, then listening again", true, false, true, true, true, "LH", true},
      {"toggled", false, true, false, false, true, "", false},
      {"toggled, listening again keeps meshes toggled", false, true, true, true, true, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    MakeLearner({0, 0, 1});
    Trigger* trigger = MakeHatch("hatch");
    trigger->hideWhenDone = c.hideWhenDone;
    trigger->flipVisibilityOnTrigger = c.flip;
    trigger->listenAlways = c.listenAlways;
    // Needed by the cases without listenAlways, whose tap would otherwise be refused.
    trigger->listenAtStart = true;
    Frames(1);
    trigger->OnTap();
    EXPECT_EQ(Delivered(), Keys{"hatch"});
    EXPECT_EQ(OwnShown(), c.own);
    EXPECT_EQ(ColliderOn(), c.collider);
    EXPECT_EQ(MeshesShown(*trigger), c.meshes);
    EXPECT_EQ(trigger->Listen(), c.listening);
    TearDown();
  }
}

// Start calls SetListen(false) and then SetListen(true) here, both before it looks up the source,
// so the first call has nothing to play. Afterwards the source is known and the same
// SetListen(false) is heard.
TEST_F(TriggerTest, SoundPlaysOnceWhenListeningEndsButNotFromTheStartStep) {
  Trigger* trigger = MakeHatch("hatch");
  trigger->listenAlways = true;
  Frames(1);
  EXPECT_FALSE(sound_->isPlaying()) << "the start step's listening changes make no sound";
  trigger->SetListen(false);  // a mission item deactivating it
  EXPECT_TRUE(sound_->isPlaying());
}

// With alwaysActive the trigger goes on listening after it fires, so the sound that marks the end
// of listening is not due. Two taps show that the first one did not use the trigger up.
TEST_F(TriggerTest, AnAlwaysActiveFiringMakesNoSound) {
  MakeLearner({0, 0, 1});
  Trigger* trigger = MakeHatch("hatch");
  trigger->alwaysActive = true;
  trigger->listenAtStart = true;
  trigger->blockNavigationClick = false;  // so the second tap is not frozen out
  Frames(1);
  trigger->OnTap();
  trigger->OnTap();
  EXPECT_EQ(Delivered(), (Keys{"hatch", "hatch"}));
  EXPECT_TRUE(trigger->Listen());
  EXPECT_FALSE(sound_->isPlaying());
}

TEST_F(TriggerTest, SoundRepeatsWhileListeningAndStopsWhenListeningEnds) {
  // Update returns early without a learner, so the sound would not start.
  MakeLearner({0, 0, 1});
  Trigger* trigger = MakeHatch("hatch");
  trigger->playAudioWhileListening = true;
  trigger->listenAtStart = true;
  Frames(2);
  EXPECT_TRUE(sound_->isPlaying());
  Frames(70);  // past the one-second clip's end
  EXPECT_TRUE(sound_->isPlaying()) << "restarted after it ended";
  trigger->SetListen(false);
  EXPECT_FALSE(sound_->isPlaying());
  // Gives Update the chance to restart the sound; it must not, since the trigger no longer
  // listens.
  Frames(2);
  EXPECT_FALSE(sound_->isPlaying());
}

// Three taps meet a stack of two images. The first removes "hand" and uncovers "grab", the second
// removes "grab", and the third finds the stack empty and leaves the default cursor.
TEST_F(TriggerTest, FiringTakesTheTopCursorImageAndCopesWithAnEmptyStack) {
  MakeLearner({0, 0, 1});
  auto* cursor = engine::SceneObject::Create("Cursor", scene_)->AddComponent<MouseDrawing>();
  Trigger* trigger = MakeHatch("hatch");
  // Keeps the trigger listening after each firing, so one hatch can take all three taps.
  trigger->listenAlways = true;
  Frames(1);
  cursor->PushCursorState(testsupport::NamedSprite("grab"));
  cursor->PushCursorState(testsupport::NamedSprite("hand"));
  trigger->OnTap();
  EXPECT_EQ(cursor->CurrentCursor(), "grab");
  // The tap before left the control frozen through blockNavigationClick, and a frozen control
  // would refuse the next one.
  control_->SetState(State::PLAYER_CONTROLLER);
  trigger->OnTap();
  control_->SetState(State::PLAYER_CONTROLLER);
  trigger->OnTap();
  EXPECT_EQ(cursor->CurrentCursor(), "default");
  EXPECT_EQ(Delivered(), (Keys{"hatch", "hatch", "hatch"}));
}

// Covers both ends of the blink: SetListen(true) starts it, and the last step of TryTrigger stops
// it.
TEST_F(TriggerTest, TheColourFlashBlinksWhileListeningUntilATapFires) {
  MakeLearner({0, 0, 1});
  Trigger* trigger = MakeHatch("hatch");
  auto* flash = hatch_->AddComponent<FlashColor>();
  Frames(1);
  EXPECT_FALSE(flash->IsBlinking());
  trigger->SetListen(true);
  EXPECT_TRUE(flash->IsBlinking());
  trigger->OnTap();
  EXPECT_FALSE(flash->IsBlinking());
}

// Loads three kinds of trigger from scene data and reads the settings back. The hatch mixes fields
// registered by Trigger with _key, listenAtStart and alwaysActive, which come through its base
// type. Values such as 3.5 and a false blockNavigationClick differ from the defaults 7.0 and true,
// so a field that was not read would show.
TEST_F(TriggerTest, TheSceneFileSetsTheSettingsOfTheBaseAndTheKinds) {
  engine::Scenes::RegisterBuilder("Hold", [](engine::Scene& scene) {
    const auto document = nlohmann::json::parse(R"({"objects": [
      {"name": "Lid"}, {"name": "Arrow"},
      {"name": "Hatch", "components": [{"type": "Core.Trigger", "fields": {
        "_key": "hatch", "listenAtStart": true, "alwaysActive": true, "hideWhenDone": true,
        "interactionDistance": 3.5, "blockNavigationClick": false,
        "meshes": [{"ref": "Lid"}], "arrowIndicator": {"ref": "Arrow"}}}]},
      {"name": "Door", "components": [{"type": "Core.LoadTrigger", "fields": {
        "_key": "door", "loadTo": "Corridor", "sceneVersion": 4}}]},
      {"name": "Bell", "components": [{"type": "Core.LoopSoundTrigger", "fields": {
        "numberOfSoundLoops": 2, "delayBetweenLoops": 1.5}}]}]})");
    // A failed assertion here leaves the builder function alone, not the test, which carries on
    // after LoadScene returns.
    ASSERT_TRUE(engine::SceneFile::Build(scene, document, "Hold"));
  });
  ASSERT_TRUE(engine::Scenes::LoadScene("Hold"));
  auto* hatch = engine::Scenes::Find("Hatch")->GetComponent<Trigger>();
  // Stops the test before the checks below would use a missing component.
  ASSERT_NE(hatch, nullptr);
  EXPECT_EQ(hatch->_key, "hatch");
  EXPECT_TRUE(hatch->listenAtStart);
  EXPECT_TRUE(hatch->alwaysActive);
  EXPECT_TRUE(hatch->hideWhenDone);
  EXPECT_FLOAT_EQ(hatch->InteractionDistance(), 3.5f);
  EXPECT_FALSE(hatch->blockNavigationClick);
  ASSERT_EQ(hatch->Meshes().size(), 1u);
  // Compares object identity: the name in the scene data has to resolve to the very object in the
  // loaded scene.
  EXPECT_EQ(hatch->Meshes()[0].Get(), engine::Scenes::Find("Lid"));
  EXPECT_EQ(hatch->arrowIndicator.Get(), engine::Scenes::Find("Arrow"));
  auto* door = engine::Scenes::Find("Door")->GetComponent<LoadTrigger>();
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->_key, "door");
  EXPECT_EQ(door->loadTo, "Corridor");
  EXPECT_EQ(door->sceneVersion, 4);
  auto* bell = engine::Scenes::Find("Bell")->GetComponent<LoopSoundTrigger>();
  ASSERT_NE(bell, nullptr);
  EXPECT_EQ(bell->numberOfSoundLoops, 2);
  EXPECT_FLOAT_EQ(bell->delayBetweenLoops, 1.5f);
}

// The learner is near and the trigger listens, so a tap would fire here. An empty delivery list
// therefore shows that the touch and drag handlers do not lead to TryTrigger.
TEST_F(TriggerTest, TouchingNeverStartsADragOrFires) {
  MakeLearner({0, 0, 1});
  Trigger* trigger = MakeHatch("hatch");
  trigger->listenAtStart = true;
  Frames(1);
  trigger->OnTouchStart();
  trigger->OnTouchEnd();
  trigger->OnEndDrag();
  EXPECT_FALSE(trigger->OnStartDrag());
  EXPECT_EQ(Delivered(), Keys{});
  EXPECT_TRUE(trigger->Listen());
}

}  // namespace
}  // namespace Core
