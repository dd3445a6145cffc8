/*
 * Plays dialog lines over the message bus and checks what the driver does with the look-at rigs,
 * the cinematic camera and the mouth shapes. The first fixture builds a running meeting whose
 * cast, learner and shot transform are what the driver's handlers read; Line and EndDialog then
 * send the two messages and step a frame, and the tests look at the rigs, the shot, the log and
 * the remembered speakers. The second fixture needs no dialog: it builds a driver from JSON
 * fields, loads it as a scene and checks which values were taken and which were refused with a
 * warning.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/data_carrier.h"
#include "app/message_bus.h"
#include "characters/expressions.h"
#include "dialogs/models/dialog.h"
#include "dialogs/models/dialog_node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/render/camera.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "player/player_control.h"
#include "tests/support/scenario_world.h"

namespace {

using Core::Dialogs::Models::Dialog;
using Core::Dialogs::Models::DialogNode;
using Core::MessageSystem::Message;
using Core::MessageSystem::ObjectArray;
using engine::Vector3;
using testsupport::RecordingScenario;

// The position in this array is also the blend shape index on the test mesh: expression i drives
// shape i, which is how the mouth test can read the weights back by number.
constexpr const char* kVisemes[] = {"AA Viseme", "AH Viseme", "EE Viseme", "RR Viseme"};

// The game scene with the learner (eyes at 1.7 m, a cinematic camera), the driver's tweakable
// transform, and a meeting of the Captain, the CO and the Bosun: each with a head 1.8 m above its
// origin and a face with the four mouth shapes. One dialog, "Meeting", has the Captain first.
class DialogCameraTest : public testsupport::ScenarioWorld {
 protected:
  void SetUp() override {
    ScenarioWorld::SetUp();
    learner = engine::SceneObject::Create("Learner", game);
    learner->AddComponent<Core::PlayerControl>();
    player = learner->AddComponent<Core::Player>();
    eyes = engine::SceneObject::CreateChild("Camera", *learner);
    eyes->GetTransform().SetPosition({0, 1.7f, 0});
    eyes->AddComponent<engine::Camera>();
    cameras = learner->AddComponent<Core::CustomCameraControl>();
    // The driver reaches the camera control through the player, so without this call it would log
    // a warning instead of moving the shot.
    player->SetCustomCameraControl(cameras);
    master->tweakableTransform = engine::SceneObject::Create("Tweakable", game);

    float x = -2;
    // The cast stands side by side at x = -2, 0 and 2, five metres ahead of the learner. The
    // different x values matter: they give each person an aim direction of their own, by which the
    // tests tell one shot from another.
    for (const auto& ref : cast) {
      engine::SceneObject* person = ref.Get();
      person->GetTransform().SetPosition({x, 0, 5});
      x += 2;
      engine::SceneObject* head = engine::SceneObject::CreateChild("Head", *person);
      head->GetTransform().SetLocalPosition({0, 1.8f, 0});
      person->GetComponent<Core::Character>()->head = head;
      // The end of a dialog looks faces up by archetype, so archetype and object name are made
      // equal here; one test breaks this on purpose.
      person->GetComponent<Core::Character>()->SetArchetype(person->Name());
      auto* mesh = engine::SceneObject::CreateChild("Face", *person)
                       ->AddComponent<engine::SkinnedMeshRenderer>();
      mesh->SetBlendShapes({kVisemes[0], kVisemes[1], kVisemes[2], kVisemes[3]});
      auto* face = person->AddComponent<Core::Expressions>();
      face->meshes = {mesh};
      for (int i = 0; i < 4; ++i) {
        Core::Expression e;
        e.expressionName = kVisemes[i];
        e.mode = Core::Expression::BlendMode::Viseme;
        // A constant curve of 1 with full weight passes the viseme weight straight through, so
        // setting 0.7 shows up on the mesh as 70.
        e.blendShapes.push_back({{i}, engine::AnimationCurve::Constant(0, 1, 1.0f), 1.0f});
        face->expressions.push_back(std::move(e));
      }
    }
    // Asked for after the heads and faces are in place, because its records lead to each person's
    // character, look-at rig and expressions.
    Registry();
    meeting = AddScenario(ScenarioType::MorningMeeting, SceneNames::None,
                          {Cast::Captain, Cast::CO, Cast::Bosun});
    // With neither a blackout nor a location scene to wait for, InitializeNow starts the meeting
    // at once. It has to be running, since the handlers take the cast from the current scenario.
    meeting->showBlackOutOnStart = false;
    master->startScenarioType = ScenarioType::MorningMeeting;
    master->InitializeNow();
    dialog = std::make_shared<Dialog>();
    dialog->Name = "Meeting";
    for (const char* npc : {"Captain", "CO"}) dialog->NPCs.push_back({npc});
    Frames(1);
  }

  // One line of the meeting dialog, played through the bus.
  void Line(const std::string& speaker, bool learner = false) {
    // For a learner's line the speaker argument is ignored and the node is named "Player"; the
    // dialog is attached so that the driver can find its first character.
    auto node = std::make_shared<DialogNode>();
    node->IsPlayer = learner;
    node->NPC.Name = learner ? "Player" : speaker;
    node->Dialog = dialog;
    lines.push_back(node);
    // The payload has to be a shared pointer to DialogNode, the exact type that the driver's
    // any_cast asks for.
    Bus().SendMessage(Message::Type::DIALOG_NODE, node);
    Frames(1);
  }
  void EndDialog() {
    // The driver's end handler does not read this payload; the message type alone sets it off.
    Bus().SendMessage(Message::Type::DIALOG_END, ObjectArray{std::string("Meeting"), {}, {}});
    Frames(1);
  }
  static Core::MessageSystem::MessageBus& Bus() {
    return Core::DataCarrier::Instance().MessageBus();
  }
  Core::FuseCharacterSetup& Rig(const std::string& name) {
    return *Registry().GetC(name)->FuseCharacterSetup.Get();
  }
  engine::Transform& Head(const std::string& name) {
    return Registry().GetC(name)->Character->head->GetTransform();
  }
  // The shots the camera was sent to: a follow of the tweakable transform counts once per move.
  bool FollowsTheShot() const {
    return cameras->InFollowMode() && cameras->FollowTransform() == &Shot();
  }
  engine::Transform& Shot() const { return master->tweakableTransform->GetTransform(); }
  Vector3 ShotForward() const { return Shot().forward(); }
  // The two points must differ, as a zero vector has no direction to normalize.
  static Vector3 Direction(Vector3 from, Vector3 to) { return glm::normalize(to - from); }

  engine::SceneObject* learner = nullptr;
  engine::SceneObject* eyes = nullptr;
  Core::Player* player = nullptr;
  Core::CustomCameraControl* cameras = nullptr;
  RecordingScenario* meeting = nullptr;
  std::shared_ptr<Dialog> dialog;
  std::vector<std::shared_ptr<DialogNode>> lines;
};

TEST_F(DialogCameraTest, AFreshDriverHasBothModesOffAndTheCallSetsAllFive) {
  EXPECT_FALSE(master->EnableAutoCam());
  EXPECT_FALSE(master->EnableAutoLookAt());
  // The two mode flags get opposite values, so a call that mixed them up would fail here.
  master->ToggleAutoCamPanMode(true, false, true, 1.0f, 100);
  EXPECT_TRUE(master->EnableAutoCam());
  EXPECT_FALSE(master->EnableAutoLookAt());
  EXPECT_TRUE(master->stopLookAtForCurrentTalkingCharacter);
  EXPECT_FLOAT_EQ(master->blendTime, 1.0f);
  EXPECT_EQ(master->headFocusPercent, 100);
  EndDialog();
  EXPECT_TRUE(master->EnableAutoCam()) << "a dialog's end keeps the modes";

  // The look-at is off in this call, which shows that the current speaker is recorded whatever
  // that mode says.
  Line("Captain");
  EXPECT_EQ(master->currentTalkingCharacter.Get(), Registry().GetC("Captain")->Character.Get());
}

TEST_F(DialogCameraTest, WithOnlyTheLookAtTheOthersTurnToTheSpeakerAndAllToTheLearner) {
  struct Case {
    bool stopOwn;
    bool speakerKeepsLooking;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.stopOwn);
    master->ToggleAutoCamPanMode(false, true, c.stopOwn, 5, 75);
    // Gives the speaker a target before its own line. Only then can the test tell a speaker that
    // keeps looking from one that was told to stop.
    Rig("Captain").LookAtTrans(&Head("Bosun"), false);
    Line("Captain");
    for (const char* listener : {"CO", "Bosun"}) {
      EXPECT_EQ(Rig(listener).LookTarget(), &Head("Captain")) << listener;
      EXPECT_TRUE(Rig(listener).UseEyeLogic()) << listener;
    }
    EXPECT_EQ(Rig("Captain").LookAtSpecificTrans(), c.speakerKeepsLooking);
    EXPECT_FALSE(cameras->IsCustomCameraActive()) << "the camera mode is off";

    // After the learner's line the Captain must look at the learner's camera as well, also in the
    // case where the line before had stopped its look-at.
    Line("", true);
    for (const char* name : {"Captain", "CO", "Bosun"})
      EXPECT_EQ(Rig(name).LookTarget(), &eyes->GetTransform()) << name;
    EndDialog();
  }
}

// A dialog between the learner and the Captain: one move to the Captain, held for the learner's
// lines; the CO's line moves it on; after the dialog's end the first speaker gets a move again.
TEST_F(DialogCameraTest, TheCameraMovesOncePerNewSpeaker) {
  master->ToggleAutoCamPanMode(true, false, false, 2.0f, 75);
  int moves = 0;
  Vector3 lastForward{0, 0, 0};
  // A move is recognised by a turn of the shot since the last call, as the driver turns it just
  // when it starts a new shot. The first call counts as a move because a unit vector is compared
  // with the zero vector. This works only while the subjects stand in different directions.
  auto moved = [&] {
    const Vector3 forward = ShotForward();
    const bool changed = glm::length(forward - lastForward) > 1e-4f;
    lastForward = forward;
    if (changed) ++moves;
    return changed;
  };
  struct Step {
    const char* speaker;
    bool learner;
    bool moves;
    const char* subject;
  };
  // The last step is the least obvious: after the CO's line the learner's line goes back to the
  // Captain, the first name in the dialog, and so it is a move. The learner's earlier lines are
  // none, because the Captain was already in the shot.
  const Step steps[] = {
      {"Captain", false, true, "Captain"},
      {"", true, false, "Captain"},
      {"Captain", false, false, "Captain"},
      {"", true, false, "Captain"},
      {"CO", false, true, "CO"},
      {"", true, true, "Captain"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.speaker) + (s.learner ? "learner" : ""));
    Line(s.speaker, s.learner);
    EXPECT_EQ(moved(), s.moves);
    EXPECT_EQ(master->previousTalkingCharacter.Get(), Registry().GetC(s.subject)->Character.Get());
    EXPECT_EQ(master->currentTalkingCharacter.Get(), Registry().GetC(s.subject)->Character.Get())
        << "the learner's lines are the first character's shot";
  }
  EXPECT_TRUE(FollowsTheShot());
  EXPECT_FLOAT_EQ(cameras->CameraSmoothTime(), 2.0f);

  // Held shots leave the shot where it was, even when the learner has moved meanwhile.
  eyes->GetTransform().SetPosition({1, 1.7f, 0});
  // The steps ended on the Captain, so this line finds the same subject and must not copy the new
  // eye position: the shot stays at x = 0 although the eyes are at x = 1.
  Line("Captain");
  EXPECT_LT(glm::length(Shot().position() - Vector3(0, 1.7f, 0)), 1e-4f);

  EndDialog();
  EXPECT_EQ(master->previousTalkingCharacter.Get(), nullptr);
  // The same speaker as before, but the dialog's end has cleared the remembered one, so the shot
  // is set again and now takes the eyes' x = 1.
  Line("Captain");
  EXPECT_LT(glm::length(Shot().position() - Vector3(1, 1.7f, 0)), 1e-4f)
      << "the first speaker of the next dialog gets a move";
}

TEST_F(DialogCameraTest, TheHeadFocusAimsBetweenOriginAndHead) {
  struct Case {
    int percent;
    float aimHeight;
  };
  // The head is 1.8 m above the origin, so 100 percent aims at 1.8, 0 percent at the origin and 50
  // percent at 1.8 * 50 / 100 = 0.9.
  for (const Case c : {Case{100, 1.8f}, Case{0, 0.0f}, Case{50, 0.9f}}) {
    SCOPED_TRACE(c.percent);
    master->ToggleAutoCamPanMode(true, false, false, 5, c.percent);
    eyes->GetTransform().SetPosition({0, 1.7f, 0});
    Line("Captain");
    const Vector3 from = Shot().position();
    EXPECT_LT(glm::length(from - eyes->GetTransform().position()), 1e-4f)
        << "the shot starts at the learner's eyes";
    const Vector3 captain =
        Registry().GetC("Captain")->Character->Owner().GetTransform().position();
    const Vector3 aim = captain + Vector3(0, c.aimHeight, 0);
    EXPECT_LT(glm::length(ShotForward() - Direction(from, aim)), 1e-4f);
    // Without this the Captain would still be the remembered subject in the next case, and the
    // shot would keep the old percentage.
    EndDialog();
  }
}

TEST_F(DialogCameraTest, AnUnknownSpeakerMovesNeitherHeadsNorCamera) {
  master->ToggleAutoCamPanMode(true, true, false, 5, 75);
  Line("Stranger");
  // Exactly one error is expected: the registry reports the missing name, and the driver returns
  // without adding a message of its own.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Stranger"), 1) << "the registry says so";
  EXPECT_FALSE(cameras->IsCustomCameraActive());
  EXPECT_EQ(Rig("CO").LookTarget(), nullptr);
  // The speaker was never resolved, so nothing is remembered and the next known speaker would
  // still count as new.
  EXPECT_EQ(master->previousTalkingCharacter.Get(), nullptr);
}

TEST_F(DialogCameraTest, ADialogsEndClosesTheMouthsOfTheScenariosCast) {
  for (const auto& ref : cast) {
    auto* face = ref->GetComponent<Core::Expressions>();
    for (const char* viseme : kVisemes) face->SetVisemeWeight(viseme, 0.7f);
  }
  // The registry finds the face by archetype name; one that differs from its object's name
  // (content must keep them equal) is missed, and its mouth stays as it was.
  Registry().GetC("Bosun")->Character->SetArchetype("Boatswain");
  EndDialog();
  for (const auto& ref : cast) {
    const auto* mesh = ref->GetComponentInChildren<engine::SkinnedMeshRenderer>();
    // The Bosun's renamed archetype hides its record, so its shapes keep 0.7 * 100 = 70 while the
    // others go to 0.
    const float expected = ref->Name() == "Bosun" ? 70.0f : 0.0f;
    for (int i = 0; i < 4; ++i)
      EXPECT_FLOAT_EQ(mesh->GetBlendShapeWeight(i), expected) << ref->Name() << " " << i;
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Boatswain"), 1);
}

TEST_F(DialogCameraTest, ADialogsEndWithoutAScenarioOrCastOnlySaysSo) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* error;
  };
  // The order of the cases matters: the first ends the meeting, and the second starts it again by
  // hand with its cast removed. The line played between them needs no running scenario, because
  // only the camera mode is on.
  const Case cases[] = {
      {"no scenario runs", [&] { master->EndCurrentScenario(); },
       "NULL ERROR:         GetCurrentScenario"},
      {"an empty cast",
       [&] {
         meeting->scenarioCharacters.clear();
         meeting->StartScenario();
       },
       "ERROR:         GetScenarioCharactersList 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    master->ToggleAutoCamPanMode(true, false, false, 5, 75);
    // Sets the remembered speaker first; otherwise the null check after the dialog's end would
    // pass without the handler having done anything.
    Line("Captain");
    c.arrange();
    // Messages from the arranging step are dropped, so the count covers the dialog's end alone.
    log.Clear();
    EndDialog();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.error), 1);
    EXPECT_EQ(master->previousTalkingCharacter.Get(), nullptr) << "forgotten all the same";
    EXPECT_TRUE(master->EnableAutoCam());
  }
}

TEST_F(DialogCameraTest, ADestroyedDriverNoLongerListens) {
  master->ToggleAutoCamPanMode(true, true, false, 5, 75);
  // The frame after Destroy lets the removal take effect before the next message. From here on
  // master must not be used, so the checks go to the camera and a rig; both modes are on, so a
  // handler still registered would leave a trace on them.
  engine::Destroy(masterObject);
  Frames(1);
  Line("Captain");
  EndDialog();
  EXPECT_FALSE(cameras->IsCustomCameraActive());
  EXPECT_EQ(Rig("CO").LookTarget(), nullptr);
}

}  // namespace

namespace {

// The driver's dialog camera settings as a scene file writes them; a value that cannot be taken
// is logged with its field and the field keeps a new driver's value.
class DialogCameraFieldsTest : public testsupport::EngineTest {
 protected:
  ScenarioMaster* Load(const nlohmann::json& fields) {
    // Every load gets a name of its own, so a builder registered for an earlier case is never the
    // one that runs.
    const std::string name = "CameraFields" + std::to_string(++loads_);
    // In this JSON notation a list of name and value pairs becomes an object and one more pair of
    // braces makes an array around it: one object in "objects", with one component that carries
    // the given fields.
    const nlohmann::json document = {
        {"objects",
         {{{"name", "ScenarioMaster"},
           {"components", {{{"type", "ScenarioMaster"}, {"fields", fields}}}}}}}};
    // The builder holds copies of the document and the name because its registration outlives this
    // call.
    engine::Scenes::RegisterBuilder(name, [document, name](engine::Scene& scene) {
      EXPECT_TRUE(engine::SceneFile::Build(scene, document, name));
    });
    // Loading in Single mode replaces the scene of the case before, so Find meets the new driver
    // and not an older one. A driver pointer from an earlier Load must not be used after this.
    EXPECT_TRUE(engine::Scenes::LoadScene(name, engine::LoadSceneMode::Single));
    engine::SceneObject* object = engine::Scenes::Find("ScenarioMaster");
    return object ? object->GetComponent<ScenarioMaster>() : nullptr;
  }
  int loads_ = 0;
};

TEST_F(DialogCameraFieldsTest, TheSceneSetsTheModesAndTheShot) {
  // Values are chosen away from a new driver's own, such as 1.5 against 5 seconds and 100 against
  // 75 percent, so a field that was skipped would show.
  ScenarioMaster* driver = Load({{"EnableAutoCam", true},
                                 {"EnableAutoLookAt", true},
                                 {"stopLookAtForCurrentTalkingCharacter", true},
                                 {"blendTime", 1.5},
                                 {"headFocusPercent", 100}});
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
  EXPECT_TRUE(driver->EnableAutoCam());
  EXPECT_TRUE(driver->EnableAutoLookAt());
  EXPECT_TRUE(driver->stopLookAtForCurrentTalkingCharacter);
  EXPECT_FLOAT_EQ(driver->blendTime, 1.5f);
  EXPECT_EQ(driver->headFocusPercent, 100);
}

TEST_F(DialogCameraFieldsTest, ABadValueIsLoggedAndTheDefaultStays) {
  struct Case {
    const char* field;
    nlohmann::json value;
    std::function<bool(const ScenarioMaster&)> keptDefault;
  };
  // Covers a wrong type, a value out of range and a fraction for a whole number. The number 1 does
  // not pass for true, and 101 lies just past the upper end of the percentage.
  const Case cases[] = {
      {"EnableAutoCam", "yes", [](auto& d) { return !d.EnableAutoCam(); }},
      {"EnableAutoLookAt", 1, [](auto& d) { return !d.EnableAutoLookAt(); }},
      {"blendTime", -1, [](auto& d) { return d.blendTime == 5.0f; }},
      {"blendTime", "fast", [](auto& d) { return d.blendTime == 5.0f; }},
      {"headFocusPercent", 101, [](auto& d) { return d.headFocusPercent == 75; }},
      {"headFocusPercent", -5, [](auto& d) { return d.headFocusPercent == 75; }},
      {"headFocusPercent", 50.5, [](auto& d) { return d.headFocusPercent == 75; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
    // Cleared before the load, since the warnings are written while the scene is being built.
    log.Clear();
    ScenarioMaster* driver = Load({{c.field, c.value}});
    ASSERT_NE(driver, nullptr);
    EXPECT_GE(log.Count(engine::LogLevel::Warning, c.field), 1);
    EXPECT_TRUE(c.keptDefault(*driver));
  }
}

}  // namespace
