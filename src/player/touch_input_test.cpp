/*
 * Drives TouchInput with scripted touches and compares the calls that come out. Send() hands the
 * engine a set of touches and runs one frame of a chosen length, TouchInput::Update() turns them
 * into calls, and recording receivers and a recording control write these into one shared journal,
 * so the order between them is checked as well. Derived fixtures add a drag through DragManager
 * and the finger-count gesture. A separate fixture lets taps move a real PlayerControl over a
 * navigation mesh, and the last test loads the settings from a scene document.
 */
#include "player/touch_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "player/drag_manager.h"
#include "player/i_touch_input_handler.h"
#include "player/player.h"
#include "player/player_control.h"
#include "tests/support/cursor_doubles.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/nav_floor.h"
#include "ui/widgets/mouse_drawing.h"

namespace Core {
namespace {

using engine::TouchPhase;
using engine::Vector2;
using Journal = std::vector<std::string>;

// A touch receiver that writes every call as "<label>.<call>".
class RecordingReceiver : public engine::Component, public ITouchInputHandler {
 public:
  void OnTap() override { Write("OnTap"); }
  void OnTouchStart() override { Write("OnTouchStart"); }
  void OnTouchEnd() override { Write("OnTouchEnd"); }
  // The request is written before the callback runs, and the callback runs before the answer is
  // returned. A drag started in the callback therefore exists before TouchInput marks the finger
  // as dragging.
  bool OnStartDrag() override {
    Write("OnStartDrag");
    if (onStartDrag) onStartDrag();
    return acceptDrag;
  }
  // TouchInput does not call this hook itself. It is recorded so that an unexpected call would
  // break the exact journal comparisons.
  void OnEndDrag() override { Write("OnEndDrag"); }

  // Shared with the fixture, which still reads the entries after a receiver has been destroyed. It
  // must be set before the first touch, because Write() dereferences it unchecked.
  std::shared_ptr<Journal> journal;
  std::string label;
  bool acceptDrag = false;
  std::function<void()> onStartDrag;

 private:
  void Write(const std::string& call) { journal->push_back(label + "." + call); }
};

// The learner's control, writing its touch hooks as "control.<hook> <finger>".
class RecordingControl : public PlayerControl {
 public:
  void TouchStart(int fingerId, Vector2) override { Write("TouchStart", fingerId); }
  void TouchEnd(int fingerId, Vector2) override { Write("TouchEnd", fingerId); }
  void TouchMove(int fingerId, Vector2, Vector2 deltaPos) override {
    Write("TouchMove", fingerId);
    lastDelta = deltaPos;
  }
  void TouchTap(int fingerId, Vector2 screenPos) override {
    Write("TouchTap", fingerId);
    lastTap = screenPos;
  }

  std::shared_ptr<Journal> journal;
  // These keep the values of the latest call; clearing the journal does not reset them.
  Vector2 lastDelta{0, 0};
  Vector2 lastTap{0, 0};

 private:
  void Write(const std::string& hook, int fingerId) {
    journal->push_back("control." + hook + " " + std::to_string(fingerId));
  }
};

constexpr int kWidth = 1000;  // 1 % of the screen width is 10 pixels
// The middle of the 1000 by 500 screen, so the ray runs straight along the camera's axis into the
// crate.
const Vector2 kOnCrate{500, 250};
const Vector2 kEmptySpace{20, 20};

// The default deltaTime of 0 makes TouchInput pass the delta on unscaled, so a test that is not
// about scaling can leave it out.
engine::Touch MakeTouch(int fingerId, Vector2 position, TouchPhase phase, Vector2 delta = {0, 0},
                        float deltaTime = 0) {
  engine::Touch touch;
  touch.fingerId = fingerId;
  touch.position = position;
  touch.deltaPosition = delta;
  touch.phase = phase;
  touch.deltaTime = deltaTime;
  return touch;
}

// A main camera at the origin looking down +z at a crate 5 m ahead with two touch receivers, the
// learner with a recording control, and the touch input.
class TouchInputTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSize(kWidth, 500);
    engine::SceneObject* eye = engine::SceneObject::Create("Eye");
    eye->SetTag("MainCamera");
    eye->AddComponent<engine::Camera>();
    crate = engine::SceneObject::Create("Crate");
    crate->GetTransform().SetPosition({0, 0, 5});
    crate->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
    // The order of adding matters: TouchInput collects receivers in component order, and the
    // expected journals list "first" ahead of "second".
    first = AddReceiver(*crate, "first");
    second = AddReceiver(*crate, "second");
    engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
    engine::SceneObject* body = engine::SceneObject::Create("Player");
    control = body->AddComponent<RecordingControl>();
    control->debug = false;
    control->journal = journal;
    body->AddComponent<Player>();
    input = engine::SceneObject::Create("Touch")->AddComponent<TouchInput>();
    input->testModeGesture = false;  // its own tests switch it on
    // Lets TouchInput::Start() run before any finger lands, since it clears all finger slots.
    Frames(1, 0.25f);
  }

  RecordingReceiver* AddReceiver(engine::SceneObject& object, const std::string& label) {
    auto* receiver = object.AddComponent<RecordingReceiver>();
    receiver->journal = journal;
    receiver->label = label;
    return receiver;
  }

  // The frame length is both the time that passes since the previous touches, which decides about
  // taps, and the Time::deltaTime() by which a move's delta is scaled.
  static void Send(std::vector<engine::Touch> touches, float dt) {
    engine::Input::SetTouches(std::move(touches));
    Frames(1, dt);
  }

  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  engine::SceneObject* crate = nullptr;
  RecordingReceiver* first = nullptr;
  RecordingReceiver* second = nullptr;
  RecordingControl* control = nullptr;
  TouchInput* input = nullptr;
};

// Each case lands a finger, moves it one frame per offset and ends it, then compares the whole
// journal. For "a tap on an object" the offset of 0.5 % is 5 pixels, below the limit, and the
// finger lifts 0.0625 + 0.25 = 0.3125 seconds after landing, within the 0.5 allowed. The receivers
// hear the end and then the tap, and the control hears its end last.
TEST_F(TouchInputTest, GesturesAreToldApartByTimeDistanceAndTarget) {
  // The times used here are sums of powers of two, so floating point holds them exactly. The case
  // at exactly 0.5 seconds depends on that, and 0.515625 is just 1/64 of a second over the limit.
  constexpr float kMoveFrame = 0.0625f;
  struct Case {
    const char* name;
    Vector2 at;
    std::vector<float> movesPercent;  // x offsets from the landing point, one frame each
    float liftAfter;                  // seconds from the last move (or the landing) to lifting
    TouchPhase end;
    bool firstAccepts;
    int fingerId;
    Journal expected;
  };
  const Journal startOnCrate = {"first.OnTouchStart", "second.OnTouchStart",
                                "control.TouchStart 0"};
  const Journal endOnCrate = {"first.OnTouchEnd", "second.OnTouchEnd"};
  const Journal tapOnCrate = {"first.OnTap", "second.OnTap"};
  // Both receivers are expected even where the first accepts, because TouchInput asks all of them
  // before it settles whether the finger drags.
  const Journal askDrag = {"first.OnStartDrag", "second.OnStartDrag"};
  auto join = [](std::initializer_list<Journal> parts) {
    Journal all;
    for (const Journal& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const Journal move = {"control.TouchMove 0"};
  const Journal end = {"control.TouchEnd 0"};
  const Journal tap = {"control.TouchTap 0"};
  const Journal start = {"control.TouchStart 0"};
  // In "away and back is a swipe" the finger goes out 12 pixels, 1.2 % of the width, which asks
  // for a drag and marks it as moved. Back at its starting point the distance is 0, so nobody is
  // asked again, but the mark stays and lifting after 0.375 seconds is no tap. Finger 12 leaves
  // the journal empty because there are slots only for ids 0 to 9.
  const std::vector<Case> cases = {
      {"a tap on an object",
       kOnCrate,
       {0.5f},
       0.25f,
       TouchPhase::Ended,
       false,
       0,
       join({startOnCrate, move, endOnCrate, tapOnCrate, end})},
      {"a tap on empty space walks",
       kEmptySpace,
       {0.5f},
       0.25f,
       TouchPhase::Ended,
       false,
       0,
       join({start, move, end, tap})},
      {"exactly the tap time is a tap",
       kOnCrate,
       {},
       0.5f,
       TouchPhase::Ended,
       false,
       0,
       join({startOnCrate, endOnCrate, tapOnCrate, end})},
      {"held past the tap time",
       kOnCrate,
       {},
       0.515625f,
       TouchPhase::Ended,
       false,
       0,
       join({startOnCrate, endOnCrate, end})},
      {"held on empty space",
       kEmptySpace,
       {},
       0.515625f,
       TouchPhase::Ended,
       false,
       0,
       join({start, end})},
      {"exactly 1 % is not yet a move",
       kOnCrate,
       {1.0f},
       0.25f,
       TouchPhase::Ended,
       false,
       0,
       join({startOnCrate, move, endOnCrate, tapOnCrate, end})},
      {"away and back is a swipe",
       kOnCrate,
       {1.2f, 0},
       0.25f,
       TouchPhase::Ended,
       false,
       0,
       join({startOnCrate, askDrag, move, move, endOnCrate, end})},
      {"a swipe on empty space",
       kEmptySpace,
       {5, 10},
       0.25f,
       TouchPhase::Ended,
       false,
       0,
       join({start, move, move, end})},
      {"refused drags are asked again and the swipe goes to the control",
       kOnCrate,
       {2, 3},
       0.25f,
       TouchPhase::Ended,
       false,
       0,
       join({startOnCrate, askDrag, move, askDrag, move, endOnCrate, end})},
      {"an accepted drag keeps its moves and is no tap",
       kOnCrate,
       {2, 3},
       0.25f,
       TouchPhase::Ended,
       true,
       0,
       join({startOnCrate, askDrag, endOnCrate, end})},
      {"a cancelled touch ends without a tap",
       kOnCrate,
       {},
       0.25f,
       TouchPhase::Canceled,
       false,
       0,
       join({startOnCrate, endOnCrate, end})},
      {"a cancelled touch on empty space does not walk",
       kEmptySpace,
       {},
       0.25f,
       TouchPhase::Canceled,
       false,
       0,
       join({start, end})},
      {"finger 12 is ignored", kOnCrate, {2}, 0.25f, TouchPhase::Ended, false, 12, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the answer changes; no drag object is handed to DragManager here. An accepted drag thus
    // shows as the missing "control.TouchMove" entries.
    first->acceptDrag = c.firstAccepts;
    journal->clear();
    Send({MakeTouch(c.fingerId, c.at, TouchPhase::Began)}, 0.25f);
    Vector2 at = c.at;
    for (float percent : c.movesPercent) {
      // Offsets count from the landing point, not from the previous move: {2, 3} puts the finger
      // 20 and then 30 pixels away, with deltas of 20 and 10.
      const Vector2 next = c.at + Vector2{percent * kWidth / 100.0f, 0};
      Send({MakeTouch(c.fingerId, next, TouchPhase::Moved, next - at)}, kMoveFrame);
      at = next;
    }
    Send({MakeTouch(c.fingerId, at, c.end)}, c.liftAfter);
    EXPECT_EQ(*journal, c.expected);
    Frames(1, 0.25f);  // the lifted finger is gone
  }
}

// Each finger id has its own slot, so the swipe of finger 1 must not cost finger 0 its tap. Within
// a frame the touches are handled in the order given, which is why all calls for finger 0 come
// before those for finger 1.
TEST_F(TouchInputTest, TwoFingersAreFollowedApart) {
  Send({MakeTouch(0, kOnCrate, TouchPhase::Began), MakeTouch(1, kEmptySpace, TouchPhase::Began)},
       0.125f);
  // 50 pixels are 5 % of the width, well past the 1 % limit.
  const Vector2 swiped = kEmptySpace + Vector2{50, 0};
  Send({MakeTouch(0, kOnCrate, TouchPhase::Stationary),
        MakeTouch(1, swiped, TouchPhase::Moved, {50, 0})},
       0.125f);
  Send({MakeTouch(0, kOnCrate, TouchPhase::Ended), MakeTouch(1, swiped, TouchPhase::Ended)},
       0.125f);
  EXPECT_EQ(*journal, (Journal{"first.OnTouchStart", "second.OnTouchStart", "control.TouchStart 0",
                               "control.TouchStart 1", "control.TouchMove 1", "first.OnTouchEnd",
                               "second.OnTouchEnd", "first.OnTap", "second.OnTap",
                               "control.TouchEnd 0", "control.TouchEnd 1"}))
      << "the finger on the crate taps it; the swipe on empty space does not tap";
  // A slot keeps its flags after the lift until a finger with the same id lands again, so they can
  // still be read here.
  EXPECT_FALSE(input->Touches()[0].HasMoved);
  EXPECT_TRUE(input->Touches()[1].HasMoved);
}

TEST_F(TouchInputTest, ATapOnEmptySpaceHandsTheControlTheLiftingPoint) {
  Send({MakeTouch(3, kEmptySpace, TouchPhase::Began)}, 0.125f);
  // The finger shifts without a Moved phase. Only moves are measured against the distance limit,
  // so this is still a tap, and the control gets (24, 23) rather than the landing point.
  Send({MakeTouch(3, kEmptySpace + Vector2{4, 3}, TouchPhase::Ended)}, 0.125f);
  EXPECT_EQ(control->lastTap, (kEmptySpace + Vector2{4, 3}));
}

// The control should get the movement that belongs to one frame. With a frame of 0.0625 seconds
// and a device sample of 0.125 the factor is 0.5, so (40, -20) becomes (20, -10). A sample time of
// 0 skips the division.
TEST_F(TouchInputTest, TheDeviceDeltaIsScaledToTheFrame) {
  struct Case {
    const char* name;
    float touchDeltaTime;
    Vector2 expected;
  };
  const std::vector<Case> cases = {
      {"a device sample twice as long as the frame halves the delta", 0.125f, {20, -10}},
      {"a device sample as long as the frame keeps it", 0.0625f, {40, -20}},
      {"an unknown sample time keeps it", 0, {40, -20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The landing point is empty space, so no receiver can claim the long move as a drag and keep
    // it from the control.
    Send({MakeTouch(0, kEmptySpace, TouchPhase::Began)}, 0.0625f);
    Send({MakeTouch(0, kEmptySpace + Vector2{40, -20}, TouchPhase::Moved, {40, -20},
                    c.touchDeltaTime)},
         0.0625f);
    EXPECT_NEAR(glm::distance(control->lastDelta, c.expected), 0, 1e-4f);
    Send({MakeTouch(0, kEmptySpace, TouchPhase::Ended)}, 0.0625f);
  }
}

// The crate keeps its collider and the ray still hits it, but a hit without receivers leaves the
// slot without a target. The lift therefore reaches the control as a tap on empty space.
TEST_F(TouchInputTest, AnObjectWithoutReceiversIsEmptySpace) {
  engine::DestroyImmediate(first);
  engine::DestroyImmediate(second);
  Send({MakeTouch(0, kOnCrate, TouchPhase::Began)}, 0.125f);
  EXPECT_FALSE(input->Touches()[0].HasTarget());
  Send({MakeTouch(0, kOnCrate, TouchPhase::Ended)}, 0.125f);
  EXPECT_EQ(*journal,
            (Journal{"control.TouchStart 0", "control.TouchEnd 0", "control.TouchTap 0"}));
}

TEST_F(TouchInputTest, AReceiverDestroyedWhileTheFingerIsDownIsLeftOutAndNoWalkFollows) {
  Send({MakeTouch(0, kOnCrate, TouchPhase::Began)}, 0.125f);
  // The slot collected both receivers at landing. Its reference to the destroyed one now tests
  // false, so that entry is skipped without the list being rebuilt.
  engine::DestroyImmediate(first);
  journal->clear();
  Send({MakeTouch(0, kOnCrate, TouchPhase::Ended)}, 0.125f);
  EXPECT_EQ(*journal, (Journal{"second.OnTouchEnd", "second.OnTap", "control.TouchEnd 0"}));

  Send({MakeTouch(1, kOnCrate, TouchPhase::Began)}, 0.125f);
  // The slot's object reference now points to something destroyed, which is not the same as never
  // having been set. HasTarget() stays true, and that keeps the control from walking.
  engine::DestroyImmediate(crate);
  journal->clear();
  Send({MakeTouch(1, kOnCrate, TouchPhase::Ended)}, 0.125f);
  EXPECT_EQ(*journal, (Journal{"control.TouchEnd 1"}))
      << "the finger landed on an object, so lifting it is no tap on empty space";
}

TEST_F(TouchInputTest, TheOverrideCameraFindsTheTargetInsteadOfTheMainCamera) {
  engine::SceneObject* side = engine::SceneObject::Create("Side");
  side->GetTransform().SetPosition({-5, 0, 5});
  side->GetTransform().SetEulerAngles({0, 90, 0});  // looking down +x at the crate
  auto* sideLens = side->AddComponent<engine::Camera>();
  // Turning the main camera away gives both cameras different answers for the same screen point,
  // so the target shows which one cast the ray.
  engine::Camera::main()->GetTransform().SetEulerAngles({0, 180, 0});  // the main one looks away

  Send({MakeTouch(0, kOnCrate, TouchPhase::Began)}, 0.125f);
  EXPECT_FALSE(input->Touches()[0].HasTarget());
  Send({MakeTouch(0, kOnCrate, TouchPhase::Ended)}, 0.125f);

  TouchInput::SetOverrideCamera(sideLens);
  // The second call finds the camera already set and returns before logging.
  TouchInput::SetOverrideCamera(sideLens);
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "Setting TouchInput.OverrideCamera to Side"), 1)
      << "setting the same camera again says nothing";
  Send({MakeTouch(0, kOnCrate, TouchPhase::Began)}, 0.125f);
  EXPECT_TRUE(input->Touches()[0].HasTarget());
  EXPECT_EQ(input->Touches()[0].TouchObject.Get(), crate);
  Send({MakeTouch(0, kOnCrate, TouchPhase::Ended)}, 0.125f);

  // The override belongs to the process and not to the component, so it would stay in force until
  // cleared or until the engine is reset.
  TouchInput::SetOverrideCamera(nullptr);
  EXPECT_TRUE(log.Contains("Setting TouchInput.OverrideCamera to null"));
  EXPECT_EQ(TouchInput::OverrideCamera(), nullptr);
}

TEST_F(TouchInputTest, WithoutACameraOrALearnerTheTouchStillWorksWhereItCan) {
  // Without a main or override camera no ray is cast and the slot stays without a target, so the
  // finger counts as one on empty space.
  engine::DestroyImmediate(engine::Camera::main());
  Send({MakeTouch(0, kOnCrate, TouchPhase::Began)}, 0.125f);
  Send({MakeTouch(0, kOnCrate, TouchPhase::Ended)}, 0.125f);
  EXPECT_EQ(*journal, (Journal{"control.TouchStart 0", "control.TouchEnd 0", "control.TouchTap 0"}))
      << "no target, but the control hears the finger";

  // Removing the learner's object leaves TouchInput without a control, which it looks up anew for
  // each call. With the camera gone too, nobody is left to write to the journal.
  engine::DestroyImmediate(&control->Owner());
  journal->clear();
  Send({MakeTouch(0, kOnCrate, TouchPhase::Began)}, 0.125f);
  Send({MakeTouch(0, kOnCrate, TouchPhase::Ended)}, 0.125f);
  EXPECT_TRUE(journal->empty());
}

// The drag on a receiver that starts it with the drag manager, with the learner's software cursor.
class TouchDragTest : public TouchInputTest {
 protected:
  void SetUp() override {
    TouchInputTest::SetUp();
    cursor = engine::SceneObject::Create("Cursor")->AddComponent<MouseDrawing>();
    cursor->SetDefaultCursor(testsupport::NamedSprite("arrow"));
    first->acceptDrag = true;
    // Runs inside OnStartDrag(), so the drag object is already with DragManager when the accepting
    // move is finished.
    first->onStartDrag = [] {
      auto dragged = std::make_shared<DragObject>();
      dragged->type = "tool";
      dragged->name = "wrench";
      dragged->cursor = testsupport::NamedSprite("wrench-cursor");
      DragManager::StartDrag(dragged);
    };
    auto& bus = DataCarrier::Instance().MessageBus();
    for (auto type :
         {MessageSystem::Message::Type::START_DRAG, MessageSystem::Message::Type::END_DRAG}) {
      bus.Register(type, [this, type](const MessageSystem::MessageData& data) {
        // The payload must hold exactly a DragObjectPtr; with any other type this cast throws. The
        // pointer in it may be null and is then written as "none".
        const auto dragged = std::any_cast<DragObjectPtr>(data);
        messages.push_back(std::string(MessageSystem::Message::TypeName(type)) + " " +
                           (dragged ? dragged->name : "none"));
      });
    }
    Frames(1, 0.125f);
  }

  // Lands on the crate and moves 3 % of the screen width: the first receiver takes the drag.
  void DragFromTheCrate() {
    Send({MakeTouch(0, kOnCrate, TouchPhase::Began)}, 0.125f);
    Send({MakeTouch(0, kOnCrate + Vector2{30, 0}, TouchPhase::Moved, {30, 0})}, 0.125f);
  }

  MouseDrawing* cursor = nullptr;
  std::vector<std::string> messages;
};

TEST_F(TouchDragTest, ADragRunsFromTheAcceptingMoveToTheLiftWithItsCursor) {
  DragFromTheCrate();
  ASSERT_NE(DragManager::dragObject(), nullptr);
  EXPECT_TRUE(input->Touches()[0].IsDrag);
  EXPECT_EQ(cursor->CurrentCursorSprite()->name, "wrench-cursor");
  // The drag is running, so TouchInput stores this touch and tells the control nothing.
  Send({MakeTouch(0, kOnCrate + Vector2{80, 40}, TouchPhase::Moved, {50, 40})}, 0.125f);
  // This copy keeps the object alive: after the lift DragManager no longer holds one, and the
  // final position could not be read through it.
  const DragObjectPtr dragged = DragManager::dragObject();
  Send({MakeTouch(0, kOnCrate + Vector2{90, 40}, TouchPhase::Ended)}, 0.125f);
  EXPECT_EQ(DragManager::dragObject(), nullptr);
  // The lifting point is (500 + 90, 250 + 40). TouchInput writes it before ending the drag and
  // takes it from the lifting touch, not from the last move at (580, 290).
  EXPECT_EQ(dragged->screenPosition, (engine::Vector3{590, 290, 0})) << "where the finger lifted";
  EXPECT_EQ(cursor->CurrentCursorSprite()->name, "arrow");
  Frames(1, 0.125f);  // the bus delivers
  EXPECT_EQ(messages, (std::vector<std::string>{"START_DRAG wrench", "END_DRAG wrench"}));
  // This covers the accepting move too: the drag is settled before the control would be told, so
  // even that one is held back.
  EXPECT_EQ(std::count(journal->begin(), journal->end(), "control.TouchMove 0"), 0)
      << "the drag's movement is the receiver's";
}

TEST_F(TouchDragTest, ACancelledFingerEndsItsDrag) {
  DragFromTheCrate();
  ASSERT_NE(DragManager::dragObject(), nullptr);
  const DragObjectPtr dragged = DragManager::dragObject();
  // Drops the entries of the landing and the drag request, leaving those of the cancelled touch to
  // be compared.
  journal->clear();
  Send({MakeTouch(0, kOnCrate + Vector2{40, 0}, TouchPhase::Canceled)}, 0.125f);
  EXPECT_EQ(DragManager::dragObject(), nullptr);
  EXPECT_EQ(dragged->screenPosition, (engine::Vector3{540, 250, 0}));
  EXPECT_EQ(cursor->CurrentCursorSprite()->name, "arrow");
  EXPECT_EQ(*journal, (Journal{"first.OnTouchEnd", "second.OnTouchEnd", "control.TouchEnd 0"}));
  Frames(1, 0.125f);  // the bus delivers
  EXPECT_EQ(messages, (std::vector<std::string>{"START_DRAG wrench", "END_DRAG wrench"}));
}

// The test-mode gesture on a short sequence: two fingers, one, three.
class TouchTestModeTest : public TouchInputTest {
 protected:
  void SetUp() override {
    TouchInputTest::SetUp();
    engine::Input::SetTouchSupported(true);
    input->testModeGesture = true;
    // Must be set before the first finger is counted. The working copy of the sequence is filled
    // when it is first needed, and up to here the gesture was off.
    input->toggleDevSequence = {2, 1, 3};
    // The sequence test calls SetUp() again for each case on the same fixture object, so changes
    // from the case before have to go.
    changes.clear();
    DebugModeTouch::AddOnTestModeChanged([this](bool on) { changes.push_back(on); });
  }
  // One frame with that many fingers down on empty space (0: none).
  static void Fingers(int count) {
    // The gesture looks only at how many touches there are. Stationary ones do nothing in the
    // finger slots, so the counts can change from frame to frame without any landing or lifting.
    std::vector<engine::Touch> touches;
    for (int id = 0; id < count; ++id) {
      touches.push_back(MakeTouch(id, kEmptySpace, TouchPhase::Stationary));
    }
    Send(touches, 0.125f);
  }
  std::vector<bool> changes;
};

// Take {2, 4, 1, 3}: the 2 matches and leaves {1, 3}. The 4 is neither the next count nor the one
// last matched, so the sequence is refilled to {2, 1, 3}. The 1 and the 3 then fail against the
// leading 2 and nothing toggles. In {2, 2, 2, 1, 1, 3} the repeated counts equal the last match
// and are waited out.
TEST_F(TouchTestModeTest, FingerCountSequences) {
  struct Case {
    const char* name;
    std::vector<int> counts;  // fingers down, one frame each
    std::vector<bool> changes;
  };
  const std::vector<Case> cases = {
      {"the sequence toggles the mode on", {2, 1, 3}, {true}},
      {"holding a matched count waits", {2, 2, 2, 1, 1, 3}, {true}},
      {"lifting all fingers between steps keeps the progress", {2, 0, 1, 0, 0, 3}, {true}},
      {"a wrong count before any match changes nothing", {4, 2, 1, 3}, {true}},
      {"a wrong count midway starts over", {2, 4, 1, 3}, {}},
      {"after starting over the whole sequence counts", {2, 4, 1, 3, 2, 1, 3}, {true}},
      {"twice toggles on and off", {2, 1, 3, 2, 1, 3}, {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset also removes the listener added by the previous SetUp(); otherwise each toggle
    // would be recorded more than once.
    engine::Engine::Reset();  // a fresh component, flag and listener
    SetUp();
    for (int count : c.counts) Fingers(count);
    EXPECT_EQ(changes, c.changes);
    // The mode starts off, so it is on after an odd number of toggles.
    EXPECT_EQ(DebugModeTouch::IsTestModeEnabled(), c.changes.size() % 2 == 1);
  }
}

TEST_F(TouchTestModeTest, CompletingTheSequenceLogsAndStartsItAgain) {
  for (int count : {2, 1}) Fingers(count);
  EXPECT_EQ(input->NextTouchCount(), 3);
  EXPECT_EQ(input->PreviousTouchCount(), 1);
  Fingers(3);
  // The value -1 marks the completed sequence and stays until the next match, although the
  // sequence itself has already been refilled.
  EXPECT_EQ(input->NextTouchCount(), -1);
  EXPECT_EQ(input->CurrentSequence(), (std::deque<int>{2, 1, 3}));
  EXPECT_TRUE(log.Contains("Toggle test mode: " + std::to_string(input->InstanceId())));
}

TEST_F(TouchTestModeTest, WithoutMultiTouchOnlyOneFingerCountsAndTheWarningComesOnce) {
  engine::Input::SetMultiTouchEnabled(false);
  // Nine frames in three rounds give the warning many chances to repeat; the component's own flag
  // holds it to one. With one finger reported at most, the leading 2 is never matched.
  for (int round = 0; round < 3; ++round) {
    for (int count : {2, 1, 3}) Fingers(count);
  }
  EXPECT_TRUE(changes.empty()) << "a device that reports one finger cannot give 2 or 3";
  EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                      "Multi touch not enabled, will not be able to activate debug mode"),
            1);
}

TEST_F(TouchTestModeTest, ASceneCanSwitchTheGestureOff) {
  input->testModeGesture = false;
  for (int count : {2, 1, 3}) Fingers(count);
  EXPECT_TRUE(changes.empty());
}

// The learner standing on a navigation-mesh floor with the whole control, its camera looking
// straight down from 1.6 m; touches reach it through the player record.
class TouchWalkTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSize(800, 600);
    // The floor has to exist before the mesh is baked, because the learner's walk needs a mesh
    // that covers it.
    testsupport::AddWalkableFloor("Floor", 20)->SetTag("Floor");
    ASSERT_TRUE(testsupport::BakeNavMesh());
    engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
    body = engine::SceneObject::Create("Player");
    body->AddComponent<engine::NavMeshAgent>();
    engine::SceneObject* camera = engine::SceneObject::CreateChild("Camera", *body);
    camera->GetTransform().SetLocalPosition({0, 1.6f, 0});
    camera->GetTransform().SetEulerAngles({90, 0, 0});
    camera->AddComponent<engine::Camera>();
    control = body->AddComponent<PlayerControl>();
    control->debug = false;
    control->enableNavMeshNavigation = true;
    control->navMeshLayerMask = 1;
    body->AddComponent<Player>();
    engine::SceneObject::Create("Touch")->AddComponent<TouchInput>()->testModeGesture = false;
    Frames(1, 0.05f);
  }
  static void Send(const engine::Touch& touch) {
    engine::Input::SetTouches({touch});
    Frames(1, 0.05f);
  }
  engine::SceneObject* body = nullptr;
  PlayerControl* control = nullptr;
};

TEST_F(TouchWalkTest, ATapOnTheFloorWalksTheLearnerAndASwipeBreaksTheWalkOff) {
  // On the 800 by 600 screen this is 300 pixels beside the centre, so the floor point lies away
  // from the learner's feet and there is some way to walk.
  const Vector2 side{700, 300};
  Send(MakeTouch(0, side, TouchPhase::Began));
  // The lift comes one frame of 0.05 seconds after the landing and without a move, so it is a tap.
  // The floor has no touch receivers, which makes it empty space and hands the tap to the control.
  Send(MakeTouch(0, side, TouchPhase::Ended));
  ASSERT_EQ(control->State(), PlayerControl::SmoothMotion::NAV_MESH_CONTROLLER);
  Frames(10, 0.05f);
  const float walked = body->GetTransform().position().x;
  // Ten frames are half a second of walking. Only the size of the x offset is tested, not its
  // sign.
  EXPECT_GT(std::abs(walked), 0.05f) << "the learner walks towards the tapped floor point";

  Send(MakeTouch(1, {400, 300}, TouchPhase::Began));
  // 40 of 800 pixels are 5 %, past the limit, so the finger is marked as moved. The walk must
  // already be broken off by this move and not only by the lift.
  Send(MakeTouch(1, {440, 300}, TouchPhase::Moved, {40, 0}));
  EXPECT_EQ(control->State(), PlayerControl::SmoothMotion::PLAYER_CONTROLLER);
  Send(MakeTouch(1, {440, 300}, TouchPhase::Ended));
  EXPECT_EQ(control->State(), PlayerControl::SmoothMotion::PLAYER_CONTROLLER)
      << "a swipe is no tap, so no new walk starts";
}

// The values for "Touch" all differ from the built-in ones, so a field that was not read would
// show. For "Odd" the 0 and the 11 lie outside 1 to 10; the whole list is refused, including its
// valid 1, and two bad counts still give a single error.
TEST(TouchInputSceneFileTest, ASceneSetsTheSettingsAndABadSequenceKeepsTheBuiltInOne) {
  testsupport::LogCapture log;
  // This test has no engine fixture, so it clears the engine's process-wide state itself, here and
  // again at its end.
  engine::Engine::Reset();
  engine::Scenes::RegisterBuilder("Deck", [](engine::Scene& scene) {
    const auto document = nlohmann::json::parse(R"({"objects": [
      {"name": "Touch", "components": [{"type": "Core.TouchInput", "fields": {
        "tapTimeLimit": 0.25, "dragStartLimit": 2, "toggleDevSequence": [1, 2],
        "testModeGesture": false}}]},
      {"name": "Odd", "components": [{"type": "Core.TouchInput", "fields": {
        "toggleDevSequence": [1, 0, 11]}}]}]})");
    // A failure here leaves only the builder function; the test body carries on with the load
    // check below.
    ASSERT_TRUE(engine::SceneFile::Build(scene, document, "Deck"));
  });
  ASSERT_TRUE(engine::Scenes::LoadScene("Deck"));
  const auto* set = engine::Scenes::Find("Touch")->GetComponent<TouchInput>();
  EXPECT_FLOAT_EQ(set->tapTimeLimit, 0.25f);
  EXPECT_FLOAT_EQ(set->dragStartLimit, 2.0f);
  EXPECT_EQ(set->toggleDevSequence, (std::vector<int>{1, 2}));
  EXPECT_FALSE(set->testModeGesture);
  const auto* odd = engine::Scenes::Find("Odd")->GetComponent<TouchInput>();
  EXPECT_EQ(odd->toggleDevSequence, TouchInput::DefaultToggleDevSequence())
      << "a count no hand can give would block the gesture for good";
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "TouchInput.toggleDevSequence"), 1);
  engine::Engine::Reset();
}

}  // namespace
}  // namespace Core
