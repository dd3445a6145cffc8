// The galley of the content, loaded through the scene loader and played on stepped time with
// scripted input the way the terminal presenter sends it: the learner walks by keys, looks with
// the mouse and at the screen edges, walks by taps on the floor around the serving counter, swipes,
// talks with the cook while the cinematic camera takes his angle, glides to him and back; the
// captain walks round the counter; the camera plays its pan and hands back.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/data_carrier.h"
#include "app/message.h"
#include "app/scene_loader.h"
#include "characters/character.h"
#include "characters/character_setup.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/dialog_manager.h"
#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/math/smoothing.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/ui/terminal_presenter.h"
#include "player/custom_camera_control.h"
#include "player/first_person_control.h"
#include "player/i_touch_input_handler.h"
#include "player/player.h"
#include "scoring/score.h"
#include "scoring/score_modificator.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/galley_scene_fixture.h"

namespace Core {
namespace {

using engine::Input;
using engine::KeyCode;
using engine::Vector2;
using engine::Vector3;
using State = PlayerControl::SmoothMotion;

// The serving counter's box on the floor plan, and the learner's radius.
constexpr float kCounterHalfWidth = 2.0f, kCounterFront = 0.2f, kCounterBack = 0.8f;
constexpr float kBodyRadius = 0.3f;

// A touch receiver that counts what reaches it.
class TouchProbe : public engine::Component, public ITouchInputHandler {
 public:
  int taps = 0, starts = 0, ends = 0;
  void OnTap() override { ++taps; }
  void OnTouchStart() override { ++starts; }
  void OnTouchEnd() override { ++ends; }
  bool OnStartDrag() override { return false; }
  void OnEndDrag() override {}
};

class GalleyTest : public testsupport::GalleySceneTest {
 protected:
  // The camera's own pitch, -180..180, down positive.
  float Pitch() const { return engine::DeltaAngle(0, eyes->localEulerAngles().x); }
  // Whether the body's middle is inside the counter grown by the body's radius (with a little
  // tolerance for the controller's skin).
  static bool InsideCounter(Vector3 p) {
    const float grow = kBodyRadius - 0.05f;
    return std::abs(p.x) < kCounterHalfWidth + grow && p.z > kCounterFront - grow &&
           p.z < kCounterBack + grow;
  }
  std::string Tap(Vector3 world) {
    auto point = engine::ui::TerminalPresenter::ScreenPointOf(world);
    EXPECT_TRUE(point) << engine::ToText(world) << " is not on screen";
    std::ostringstream s;
    s << "tap " << point.value_or(Vector2(-1)).x << " " << point.value_or(Vector2(-1)).y;
    return s.str();
  }
};

TEST_F(GalleyTest, TheSceneLoadsWholeWithEveryoneOnTheMesh) {
  // Every field of the scene file took; only what lies outside the scene may complain: the
  // loader stands in the test's own scene without a hub, and the content has no text tables yet.
  const std::vector<std::string> elsewhere = {"Could not find BrisdalSim GameObject",
                                              "Language not found: norwegian",
                                              "Language not found: english"};
  std::string errors;
  for (const auto& line : log.Lines())
    if (engine::LogSeverity(line.level) >= engine::LogSeverity(engine::LogLevel::Error) &&
        std::find(elsewhere.begin(), elsewhere.end(), line.text) == elsewhere.end())
      errors += line.text + "\n";
  EXPECT_EQ(errors, "");
  EXPECT_EQ(engine::Camera::main(), eyes->Owner().GetComponent<engine::Camera>());
  EXPECT_FALSE(cinematic->IsCustomCameraActive());
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  for (engine::SceneObject* o : {body, &cook->Owner(), &captain->Owner(), Find("Deckhand"),
                                 Find("Messman"), Find("Steward")}) {
    auto* agent = o->GetComponent<engine::NavMeshAgent>();
    ASSERT_NE(agent, nullptr) << o->Name();
    EXPECT_TRUE(agent->isOnNavMesh()) << o->Name();
  }
  // The learner starts facing the counter with the cook behind it.
  EXPECT_NE(presenter->LearnerLine().find("in view: Cook"), std::string::npos)
      << presenter->LearnerLine();
}

TEST_F(GalleyTest, AHeldWalkKeySlidesAlongTheWallAndNeverThroughIt) {
  Place({2.5f, 0, -2.5f}, 60);  // towards the east wall at a slant
  Run("hold W 4");
  float furthestEast = 0, zAtContact = 0;
  bool touched = false;
  Until([] { return false; }, 4.2f,
        [&] {
          furthestEast = std::max(furthestEast, Position().x);
          if (!touched && Position().x > 3.6f) {
            touched = true;
            zAtContact = Position().z;
          }
        });
  ASSERT_TRUE(touched) << engine::ToText(Position());
  EXPECT_LE(furthestEast, 4.0f - kBodyRadius + 0.01f) << "never into the wall";
  EXPECT_GT(Position().z, zAtContact + 0.5f) << "slid along it";
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
}

TEST_F(GalleyTest, TheMouseTurnsTheBodyAndPitchesTheCameraWithinItsLimits) {
  const float yaw = Yaw();
  Run("mouse 960 540");
  Frames(1, kDt);
  Run("hold Mouse1 3");
  for (int i = 0; i < 10; ++i) {
    Run("mouse by 40 0");
    Frames(1, kDt);
  }
  Frames(10, kDt);
  EXPECT_GT(std::abs(engine::DeltaAngle(yaw, Yaw())), 5.0f) << "the body turned";
  // Far down: the pitch stops at its limit.
  for (int i = 0; i < 30; ++i) {
    Run("mouse by 0 -60");
    Frames(1, kDt);
  }
  Frames(10, kDt);
  EXPECT_LE(std::abs(Pitch()), control->maxLookAngleDown + 0.5f) << Pitch();
  EXPECT_GT(std::abs(Pitch()), 20.0f) << "it pitched";
}

TEST_F(GalleyTest, ThePointerAtAScreenEdgeTurnsTheBody) {
  struct Case {
    const char* at;
    float sign;  // right turns positive
  } cases[] = {{"mouse 1915 540", 1}, {"mouse 5 540", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    const float yaw = Yaw();
    Run(c.at);
    Frames(30, kDt);
    EXPECT_GT(c.sign * engine::DeltaAngle(yaw, Yaw()), 5.0f);
    Run("mouse 960 540");
    Frames(30, kDt);
  }
}

TEST_F(GalleyTest, ATapOnTheFloorWalksRoundTheCounterAndAKeyEndsTheWalk) {
  // At the counter, the floor behind it shows over the top.
  Place({0, 0, -0.25f}, 0);
  const Vector3 behind{0.8f, 0, 3.0f};
  Run(Tap(behind));
  ASSERT_TRUE(Until([&] { return control->State() == State::NAV_MESH_CONTROLLER; }, 1));
  float widest = 0;
  bool crossed = false;
  auto there = [&] { return glm::distance(Position() * Vector3(1, 0, 1), behind) < 0.3f; };
  ASSERT_TRUE(Until(there, 20, [&] {
    widest = std::max(widest, std::abs(Position().x));
    crossed = crossed || InsideCounter(Position());
  })) << engine::ToText(Position());
  EXPECT_FALSE(crossed) << "through the counter";
  EXPECT_GT(widest, kCounterHalfWidth) << "round its end";
  // A tap's walk waits for an end rotation it never gets, until a movement key ends it.
  Frames(10, kDt);
  EXPECT_EQ(control->State(), State::NAV_MESH_CONTROLLER);
  Run("hold S 0.1");
  EXPECT_TRUE(Until([&] { return control->State() == State::PLAYER_CONTROLLER; }, 1));

  // A key also breaks a walk off on its way.
  Place({-1.5f, 0, 2.8f}, 180);
  control->WalkToDestination({0, 0, -2.5f}, false, false);
  ASSERT_TRUE(Until([&] { return control->State() == State::NAV_MESH_CONTROLLER; }, 1));
  Frames(15, kDt);
  Run("hold S 0.2");
  EXPECT_TRUE(Until([&] { return control->State() == State::PLAYER_CONTROLLER; }, 1));
  EXPECT_GT(Position().z, 0.8f) << "the walk ended early";
}

TEST_F(GalleyTest, ASwipeTurnsAndWalksAndATapReachesTheReceiversUnderTheFinger) {
  auto swipe = [](Vector2 from, Vector2 by) {
    engine::Touch finger;
    finger.position = from;
    Input::SetTouches({finger});
    Frames(1, kDt);
    for (int i = 1; i <= 10; ++i) {
      finger.phase = engine::TouchPhase::Moved;
      finger.deltaPosition = by / 10.0f;
      finger.position = from + by * (static_cast<float>(i) / 10.0f);
      Input::SetTouches({finger});
      Frames(1, kDt);
    }
    finger.phase = engine::TouchPhase::Ended;
    finger.deltaPosition = {0, 0};
    Input::SetTouches({finger});
    Frames(2, kDt);
  };
  const float yaw = Yaw();
  swipe({900, 500}, {300, 0});
  EXPECT_GT(std::abs(engine::DeltaAngle(yaw, Yaw())), 5.0f) << "a sideways swipe turns";
  const Vector3 before = Position();
  const float turned = Yaw();
  swipe({900, 300}, {0, 300});
  EXPECT_GT(glm::distance(before, Position()), 0.2f) << "an upward swipe walks";
  EXPECT_NEAR(engine::DeltaAngle(turned, Yaw()), 0, 0.01f);

  // The door takes taps.
  auto* probe = Find("Door")->AddComponent<TouchProbe>();
  Place({-2, 0, -2}, 270);
  Run("tap Door");
  Frames(3, kDt);
  EXPECT_EQ(probe->starts, 1);
  EXPECT_EQ(probe->taps, 1);
  EXPECT_EQ(probe->ends, 1);
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER) << "a tap on a receiver does not walk";
}

TEST_F(GalleyTest, TheTalkWithTheCookTakesHisAngleAndHisScoresCarryTheirPlace) {
  Run("key T");
  ASSERT_TRUE(Until([] { return Dialogs::DialogManager::Instance().IsInDialog(); }, 1));
  EXPECT_EQ(control->State(), State::FREEZE);
  // The timeline's preset: the cinematic camera on the cook's close-up.
  engine::Transform& closeUp = Find("Cook/CloseUp")->GetTransform();
  EXPECT_TRUE(Until(
      [&] {
        return cinematic->IsCustomCameraActive() &&
               glm::distance(cinematic->GetCustomCamera()->position(), closeUp.position()) < 0.05f;
      },
      5));
  EXPECT_EQ(control->State(), State::FREEZE);
  // The first answer shown, as a learner would take it.
  ASSERT_TRUE(Until([&] { return presenter->Snapshot().find("[1] ") != std::string::npos; }, 15));
  Run("1");
  ASSERT_TRUE(Until([] { return !Dialogs::DialogManager::Instance().IsInDialog(); }, 20));
  ASSERT_FALSE(scores.empty());
  const Vector3 head = cook->head->GetTransform().position();
  for (const ScoreModificator& score : scores) {
    ASSERT_NE(score.Score(), nullptr);
    EXPECT_EQ(score.TargetPosition(), head) << score.Score()->Name();
  }
  EXPECT_EQ(control->State(), State::FREEZE) << "still frozen while the camera is away";

  // The move back hands control back once the blend is over.
  cinematic->MoveToPlayer(0.5f);
  Frames(3, kDt);
  EXPECT_EQ(control->State(), State::FREEZE);
  EXPECT_TRUE(Until([&] { return !cinematic->IsCustomCameraActive(); }, 2));
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  EXPECT_EQ(engine::Camera::main(), eyes->Owner().GetComponent<engine::Camera>());
}

TEST_F(GalleyTest, ControlGivenBackAfterAClickReturnsOnlyOnceTheButtonIsUp) {
  Input::SetMouseButton(0, true);
  Frames(1, kDt);
  player->IgnoreNavigationUntilInteractionComplete();
  struct Step {
    bool button;
    State after;
  } steps[] = {
      {true, State::FREEZE},             // held
      {false, State::FREEZE},            // released this frame
      {false, State::PLAYER_CONTROLLER}  // idle
  };
  for (const Step& s : steps) {
    Input::SetMouseButton(0, s.button);
    Frames(1, kDt);
    EXPECT_EQ(control->State(), s.after);
  }
}

TEST_F(GalleyTest, AsTheChaptersAskTheLearnerGlidesToTheCookAndBack) {
  // Behind the counter, beside him: the place to stand is on the floor.
  Place({1.0f, 0, 2.2f}, 270);
  const Vector3 start = Position();
  control->LookAtTargetObject(&cook->Owner().GetTransform());
  EXPECT_EQ(control->State(), State::LOOK_AT_TARGET);
  Frames(90, kDt);
  const Vector3 from = cook->Owner().GetTransform().position();
  const float apart = glm::length(Vector2(Position().x - from.x, Position().z - from.z));
  EXPECT_NEAR(apart, 1.2f, 0.1f) << "the talk distance from him";
  control->LookAtPlayer();
  EXPECT_EQ(control->State(), State::RETURNING);
  EXPECT_TRUE(Until([&] { return control->State() == State::PLAYER_CONTROLLER; }, 4));
  EXPECT_LT(glm::distance(Position(), start), 0.05f);
}

TEST_F(GalleyTest, TheCaptainWalksRoundTheCounterArrivesAndTurnsAsTold) {
  CharacterSetup* rig = captain->Setup();
  ASSERT_NE(rig, nullptr);
  engine::Transform& t = captain->Owner().GetTransform();
  const Vector3 target{1.5f, 0, 2.6f};
  rig->MoveToNavigationTargetAndAlign(target, {0, 0, -1});  // then face the counter
  float widest = 0;
  bool crossed = false;
  ASSERT_TRUE(Until([&] { return rig->IsAtDestination(); }, 30,
                    [&] {
                      widest = std::max(widest, std::abs(t.position().x));
                      crossed = crossed || InsideCounter(t.position());
                    }))
      << engine::ToText(t.position());
  EXPECT_FALSE(crossed);
  EXPECT_GT(widest, kCounterHalfWidth);
  EXPECT_TRUE(Until([&] { return std::abs(engine::DeltaAngle(t.eulerAngles().y, 180)) < 2; }, 5))
      << t.eulerAngles().y;
}

TEST_F(GalleyTest, TheCameraPlaysItsPanAndHandsBack) {
  int done = 0;
  cinematic->PlayAnimation("GalleyPan", true, [&done] { ++done; });
  EXPECT_TRUE(cinematic->IsCustomCameraActive());
  EXPECT_EQ(control->State(), State::FREEZE);
  Frames(static_cast<int>(4.0f / kDt), kDt);
  EXPECT_NEAR(cinematic->GetCustomCamera()->position().x, 0, 0.2f) << "half way across";
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(Until([&] { return !cinematic->IsCustomCameraActive(); }, 5));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  Frames(5, kDt);
  EXPECT_EQ(done, 1) << "once";
}

}  // namespace
}  // namespace Core
