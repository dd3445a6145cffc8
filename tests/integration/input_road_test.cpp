// The other ways to point and steer, on content scenes and stepped time. On the pointer desk (a
// small board of controls with hover effects) with the locker stowage board over it, a drawn
// cursor moved by the mouse's own movement stands in for the hidden system mouse: what the learner
// hovers, clicks, double-clicks, drags and drops is what lies under the drawn cursor. The lazy
// mouse controller walks the learner on a deck that slides and turns; on an overview the learner
// walks where the floor is clicked, round a crate, with the walk marker's line along the path; in
// the galley the learner's own body stays out of the first-person view and shows in a
// conversation while the cinematic camera films from outside.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "dialogs/dialog_manager.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/math/smoothing.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/camera.h"
#include "engine/render/line_3d.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/drawn_cursor.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "foundation/transform_key_frame_tween.h"
#include "player/drag_drop_target_ui.h"
#include "player/draggable_ui_element.h"
#include "player/graphic_blink_hover_effect.h"
#include "player/hover_cursor.h"
#include "player/hover_scale_object.h"
#include "player/lazy_mouse_fps_controller.h"
#include "player/nav_point_line.h"
#include "player/overview_control.h"
#include "player/player_character.h"
#include "player/pointer.h"
#include "player/pointer_event.h"
#include "player/virtual_cursor.h"
#include "player/virtual_desktop_input_module.h"
#include "player/virtual_pointer.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/galley_scene_fixture.h"

namespace Core {
namespace {

using engine::Input;
using engine::KeyCode;
using engine::Vector2;
using engine::Vector3;

constexpr float kDt = 1.0f / 60.0f;

// Makes the content scene file loadable under its name (relative to the scenes folder).
void RegisterSceneFile(const std::string& name) {
  const std::string file = std::string(SIM_CONTENT_DIR "/scenes/") + name + ".json";
  engine::Scenes::RegisterBuilder(name, [file](engine::Scene& scene) {
    ASSERT_TRUE(engine::SceneFile::BuildFromFile(scene, file));
  });
}

// Counts the navigation moves that reach a selected control, with their times.
class MoveProbe : public engine::Component, public engine::ui::IMoveHandler {
 public:
  void OnMove(engine::ui::AxisEventData&) override {
    times.push_back(engine::Time::unscaledTime());
  }
  std::vector<double> times;
};

// Notes the click count of each click that reaches its control.
class ClickCountProbe : public engine::Component, public engine::ui::IPointerClickHandler {
 public:
  void OnPointerClick(engine::ui::PointerEventData& data) override {
    into->push_back(data.clickCount);
  }
  std::vector<int>* into = nullptr;
};

// The pointer desk and the stowage board on an 800 x 600 screen, the system mouse at the centre.
class PointerDeskTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSize(800, 600);
    engine::Application::SetContentPath(SIM_CONTENT_DIR);
    engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
    RegisterSceneFile("tests/PointerDesk");
    RegisterSceneFile("LockerStowage");
    ASSERT_TRUE(engine::Scenes::LoadScene("tests/PointerDesk"));
    ASSERT_TRUE(engine::Scenes::LoadScene("LockerStowage", engine::LoadSceneMode::Additive));
    mouse = {400, 300};
    Input::SetMousePosition(mouse);
    Frames(2, kDt);
    ASSERT_TRUE(VirtualCursor::Exists());
    ASSERT_TRUE(VirtualCursor::Instance().IsRegistered());
    drawn = [] { return VirtualCursor::Position(); };
  }

  // Puts the virtual pointer in the virtual cursor's place.
  void UseThePointer() {
    engine::Engine::DestroyImmediate(&VirtualCursor::Instance().Owner());
    // Found by its parent: a scene search passes over inactive objects.
    engine::SceneObject* pointer = Find("PointerCanvas")->FindChild("Pointer");
    ASSERT_NE(pointer, nullptr);
    pointer->SetActive(true);
    Frames(1, kDt);
    drawn = [] { return VirtualPointer::Position(); };
  }

  static engine::SceneObject* Find(const std::string& path) {
    engine::SceneObject* object = engine::Scenes::Find(path);
    EXPECT_NE(object, nullptr) << path;
    return object;
  }
  static Vector2 CentreOf(const std::string& path) {
    const auto corners = Find(path)->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  }
  static bool Inside(const std::string& path, Vector2 p) {
    const auto corners = Find(path)->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
    return p.x >= corners[0].x && p.x <= corners[2].x && p.y >= corners[0].y && p.y <= corners[2].y;
  }

  // Moves the system mouse, a frame at a time, until the drawn cursor is at `target`: the drawn
  // cursor goes by the mouse's movement (two pixels a pixel), not to where the mouse is.
  void CursorTo(Vector2 target, float dt = kDt) {
    for (int i = 0; i < 12 && glm::distance(drawn(), target) > 0.5f; ++i) {
      const Vector2 step = (target - drawn()) / 2.0f;
      mouse += Vector2(std::round(step.x), std::round(step.y));
      Input::SetMousePosition(mouse);
      Frames(1, dt);
    }
    // At rest: the mouse's movement of the last frame is spent.
    Frames(1, dt);
    ASSERT_LE(glm::distance(drawn(), target), 1.0f)
        << "drawn cursor at " << drawn().x << ", " << drawn().y;
  }
  // The drawn cursor over the control, the hidden system mouse elsewhere.
  void CursorOnto(const std::string& path) {
    CursorTo(CentreOf(path));
    ASSERT_FALSE(Inside(path, mouse)) << "the system mouse itself is on " << path;
  }
  Vector2 mouse;
  std::function<Vector2()> drawn;
};

TEST_F(PointerDeskTest, TheDrawnCursorsStandInForTheMouse) {
  struct Case {
    const char* what;
    bool pointer;
  };
  for (const Case c : {Case{"virtual cursor", false}, Case{"virtual pointer", true}}) {
    SCOPED_TRACE(c.what);
    if (c.pointer) {
      ASSERT_NO_FATAL_FAILURE(UseThePointer());
    }
    int helm = 0, radio = 0;
    const int helmListener =
        Find("Desk/Helm")->GetComponent<engine::ui::Button>()->onClick.Add([&] { ++helm; });
    const int radioListener =
        Find("Desk/Radio")->GetComponent<engine::ui::Button>()->onClick.Add([&] { ++radio; });

    // A press of the real button lands where the cursor is drawn.
    CursorOnto("Desk/Helm");
    EXPECT_TRUE(Find("Desk/Helm")->GetComponent<HoverScaleObject>()->IsInside());
    // The presenter is told where the cursor is drawn and with which image.
    const auto& report = engine::ui::DrawnCursor::Current();
    ASSERT_TRUE(report);
    EXPECT_LE(glm::distance(report->position, drawn()), 1.0f);
    EXPECT_EQ(report->image, "cursor_arrow");
    Input::ClickMouseButton(0);
    Frames(2, kDt);
    EXPECT_EQ(helm, 1);
    EXPECT_EQ(radio, 0);

    // A simulated click too, on the next frame.
    CursorOnto("Desk/Radio");
    Pointer::Virtual::SimulateClick();
    EXPECT_EQ(radio, 0) << "not before the module's next frame";
    Frames(1, kDt);
    EXPECT_EQ(radio, 1);
    EXPECT_EQ(helm, 1);
    Frames(2, kDt);
    EXPECT_EQ(radio, 1) << "one click only";

    Find("Desk/Helm")->GetComponent<engine::ui::Button>()->onClick.Remove(helmListener);
    Find("Desk/Radio")->GetComponent<engine::ui::Button>()->onClick.Remove(radioListener);
    CursorTo({400, 100});
  }
  // The drawn image is the content's default cursor.
  ASSERT_NE(VirtualPointer::Instance().CursorImage(), nullptr);
  ASSERT_TRUE(VirtualPointer::Instance().CursorImage()->activeSprite());
  EXPECT_EQ(VirtualPointer::Instance().CursorImage()->activeSprite()->name, "cursor_arrow");
}

TEST_F(PointerDeskTest, TheDesktopModulesTimingFollowsItsTables) {
  // Two presses on the same control: a double click within 0.3 seconds.
  {
    struct Case {
      float gap;
      int secondCount;
    };
    auto* module = engine::Scenes::FindObjectOfType<VirtualDesktopInputModule>();
    ASSERT_NE(module, nullptr);
    CursorOnto("Desk/Helm");
    for (const Case c : {Case{0.1f, 2}, Case{0.25f, 2}, Case{0.35f, 1}, Case{0.6f, 1}}) {
      SCOPED_TRACE(c.gap);
      std::vector<int> counts;
      auto* button = Find("Desk/Helm")->GetComponent<engine::ui::Button>();
      auto* probe = button->Owner().AddComponent<ClickCountProbe>();
      probe->into = &counts;
      Input::ClickMouseButton(0);
      Frames(2, 0.01f);
      Frames(1, c.gap - 0.02f);
      Input::ClickMouseButton(0);
      Frames(2, 0.01f);
      EXPECT_EQ(counts, (std::vector<int>{1, c.secondCount}));
      engine::Engine::DestroyImmediate(probe);
      Frames(1, 1.0f);
    }
  }

  // A held arrow key: one move at once, the next after 0.5 seconds, then one every 0.1 seconds.
  {
    struct Case {
      float held;
      std::size_t moves;
    };
    auto* probe = Find("Desk/Alarm")->AddComponent<MoveProbe>();
    auto* system = engine::Scenes::FindObjectOfType<engine::ui::EventSystem>();
    ASSERT_NE(system, nullptr);
    for (const Case c : {Case{0.2f, 1}, Case{0.45f, 1}, Case{0.55f, 2}, Case{0.75f, 4}}) {
      SCOPED_TRACE(c.held);
      probe->times.clear();
      system->SetSelectedGameObject(&probe->Owner());
      Input::SetKey(KeyCode::RightArrow, true);
      for (int i = 0; i < static_cast<int>(std::round(c.held / 0.01f)); ++i) Frames(1, 0.01f);
      Input::SetKey(KeyCode::RightArrow, false);
      Frames(2, 0.01f);
      EXPECT_EQ(probe->times.size(), c.moves);
    }
  }

  // A press on an item becomes a drag once the cursor has gone the event system's threshold.
  {
    struct Case {
      float distance;
      bool drags;
    };
    auto* item = Find("LockerCanvas/Shelf/Ladle")->GetComponent<DraggableUIElement>();
    int begun = 0;
    item->OnBeginDrag().AddListener(
        PointerEvent::DataAction([&](engine::ui::PointerEventData*) { ++begun; }));
    for (const Case c : {Case{6, false}, Case{8, false}, Case{10, true}, Case{30, true}}) {
      SCOPED_TRACE(c.distance);
      begun = 0;
      const Vector2 from = CentreOf("LockerCanvas/Shelf/Ladle");
      CursorTo(from);
      Input::SetMouseButton(0, true);
      Frames(1, kDt);
      CursorTo(from + Vector2(0, c.distance));
      EXPECT_EQ(begun > 0, c.drags);
      Input::SetMouseButton(0, false);
      Frames(2, kDt);
      // Let go over the shelf: the item stays on it, in its place.
      EXPECT_EQ(item->Owner().Parent(), Find("LockerCanvas/Shelf"));
    }
  }
}

TEST_F(PointerDeskTest, ItemsDraggedOntoARightLockerStayAndOntoAWrongOneGoBack) {
  engine::SceneObject* shelf = Find("LockerCanvas/Shelf");
  engine::SceneObject* safety = Find("LockerCanvas/SafetyLocker");
  engine::SceneObject* galley = Find("LockerCanvas/GalleyLocker");
  ASSERT_TRUE(shelf && safety && galley);
  std::vector<std::string> outcomes;
  for (engine::SceneObject* locker : {safety, galley}) {
    auto* target = locker->GetComponent<DragDropTargetUI>();
    const std::string name = locker->Name();
    target->OnDropSuccess().AddListener(PointerEvent::DataAction(
        [&outcomes, name](engine::ui::PointerEventData*) { outcomes.push_back(name + " took"); }));
    target->OnDropFail().AddListener(
        PointerEvent::DataAction([&outcomes, name](engine::ui::PointerEventData*) {
          outcomes.push_back(name + " refused");
        }));
  }
  struct Case {
    const char* item;
    engine::SceneObject* locker;
    engine::SceneObject* endsIn;
  };
  const Case cases[] = {
      {"LifeJacket", safety, safety}, {"Knife", safety, shelf},  // wrong: back on the shelf
      {"Knife", galley, galley},      {"Helmet", galley, shelf},
      {"Helmet", safety, safety},     {"Ladle", galley, galley},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " into " + c.locker->Name());
    outcomes.clear();
    engine::SceneObject* item = nullptr;
    for (engine::SceneObject* home : {shelf, safety, galley})
      if (!item) item = home->FindChild(c.item);
    ASSERT_NE(item, nullptr);
    const Vector2 to = CentreOf("LockerCanvas/" + c.locker->Name());
    CursorTo(CentreOf("LockerCanvas/" + item->Parent()->Name() + "/" + c.item));
    Input::SetMouseButton(0, true);
    Frames(1, kDt);
    CursorTo(to);
    Input::SetMouseButton(0, false);
    Frames(2, kDt);
    EXPECT_EQ(item->Parent(), c.endsIn);
    EXPECT_EQ(outcomes, (std::vector<std::string>{c.locker->Name() +
                                                  (c.endsIn == c.locker ? " took" : " refused")}));
  }
  EXPECT_EQ(shelf->ChildCount(), 0);
  // Each locker held two places; the refused items spent none of them.
  EXPECT_EQ(safety->GetComponent<DragDropTargetUI>()->AllowedDropCount(), 0);
  EXPECT_EQ(galley->GetComponent<DragDropTargetUI>()->AllowedDropCount(), 0);
}

TEST_F(PointerDeskTest, HoverEffectsFollowTheDrawnCursorInAndOut) {
  auto* helm = Find("Desk/Helm");
  auto* radio = Find("Desk/Radio")->GetComponent<HoverCursor>();
  auto* alarm = Find("Desk/Alarm")->GetComponent<GraphicBlinkHoverEffect>();
  ASSERT_TRUE(radio && alarm && radio->cursorAsset);
  const auto sprite = [] {
    const engine::ui::Image* image = VirtualCursor::Instance().CursorImage();
    return image && image->activeSprite() ? image->activeSprite()->name : std::string("none");
  };
  EXPECT_EQ(sprite(), "cursor_arrow");

  // The helm grows while the cursor is on it and shrinks back once it has left.
  CursorOnto("Desk/Helm");
  Frames(30, kDt);
  EXPECT_NEAR(helm->GetTransform().localScale().x, 1.5f, 0.01f);
  CursorTo({400, 100});
  Frames(30, kDt);
  EXPECT_NEAR(helm->GetTransform().localScale().x, 1.0f, 0.01f);

  // The radio shows the hand while hovered, and gives back its own image.
  CursorOnto("Desk/Radio");
  EXPECT_EQ(sprite(), "cursor_hand");
  EXPECT_TRUE(radio->PushedCursor());
  ASSERT_TRUE(engine::ui::DrawnCursor::Current());
  EXPECT_EQ(engine::ui::DrawnCursor::Current()->image, "cursor_hand");
  CursorTo({400, 100});
  EXPECT_EQ(sprite(), "cursor_arrow");
  EXPECT_FALSE(radio->PushedCursor());

  // The alarm blinks while hovered only.
  EXPECT_FALSE(alarm->IsBlinking());
  CursorOnto("Desk/Alarm");
  EXPECT_TRUE(alarm->IsBlinking());
  CursorTo({400, 100});
  Frames(60, kDt);
  EXPECT_FALSE(alarm->IsBlinking());
}

// The moving deck: the lazy mouse controller's body stands on a deck that the content slides 2 m
// along x and turns 20 degrees in 2 seconds.
class MovingDeckTest : public testsupport::EngineTest {
 protected:
  static constexpr float kStep = 0.02f;
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSize(800, 600);
    engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
    RegisterSceneFile("tests/MovingDeck");
    ASSERT_TRUE(engine::Scenes::LoadScene("tests/MovingDeck"));
    Frames(2, kStep);
    controller = engine::Scenes::FindObjectOfType<LazyMouseFPSController>();
    deck = engine::Scenes::FindObjectOfType<Animation::TransformKeyFrameTween>();
    ASSERT_TRUE(controller && deck);
    body = &controller->Owner();
  }
  float Yaw() const { return engine::DeltaAngle(0, body->GetTransform().eulerAngles().y); }

  LazyMouseFPSController* controller = nullptr;
  Animation::TransformKeyFrameTween* deck = nullptr;
  engine::SceneObject* body = nullptr;
};

TEST_F(MovingDeckTest, TheLazyMouseControllerWalksAndRidesTheMovingDeck) {
  EXPECT_TRUE(controller->IsFrozen()) << "it waits to be let go";
  Input::SetKey(KeyCode::W, true);
  Frames(10, kStep);
  EXPECT_NEAR(body->GetTransform().position().z, 0, 1e-3f) << "frozen: no walk";
  controller->Unfreeze();

  // On a resting deck: a walk straight ahead.
  const Vector3 start = body->GetTransform().position();
  Frames(25, kStep);
  ASSERT_EQ(controller->CurrentGround(), &deck->Owner());
  EXPECT_TRUE(controller->IsMovingForward());
  const Vector3 walked = body->GetTransform().position();
  EXPECT_GT(walked.z - start.z, 0.1f);
  EXPECT_NEAR(walked.x, start.x, 0.01f);
  EXPECT_NEAR(Yaw(), 0, 0.01f);

  // Under way: the deck carries the walking body along and turns it with it.
  deck->AnimateForward();
  Frames(static_cast<int>(2.2f / kStep), kStep);
  Input::SetKey(KeyCode::W, false);
  EXPECT_FALSE(deck->IsAnimating());
  EXPECT_NEAR(Yaw(), 20, 0.5f);
  EXPECT_GT(body->GetTransform().position().x - walked.x, 1.5f) << "carried along x";
  EXPECT_GT(body->GetTransform().position().z, walked.z) << "and still walked forwards";

  // Stopped again: the body comes to rest with the deck and stays where it is.
  Frames(100, kStep);
  const Vector3 rest = body->GetTransform().position();
  Frames(20, kStep);
  EXPECT_LT(glm::distance(body->GetTransform().position(), rest), 0.01f);
  EXPECT_NEAR(Yaw(), 20, 0.5f);
}

// The overview: a floor with a crate in the middle, seen from 12 m above, the learner west of it.
class OverviewDeckTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSize(800, 600);
    RegisterSceneFile("tests/OverviewDeck");
    ASSERT_TRUE(engine::Scenes::LoadScene("tests/OverviewDeck"));
    Input::SetMousePosition({400, 300});
    Frames(2, kDt);
    control = engine::Scenes::FindObjectOfType<OverviewControl>();
    ASSERT_NE(control, nullptr);
    agent = control->Owner().GetComponent<engine::NavMeshAgent>();
    ASSERT_TRUE(agent && agent->isOnNavMesh());
    marker = engine::Scenes::FindObjectOfType<NavPointLine>();
    ASSERT_TRUE(marker && marker->GuideLine());
  }
  // A left click released on the screen point of `world`.
  void ClickOn(Vector3 world) {
    const Vector3 at = engine::Camera::main()->WorldToScreenPoint(world);
    Input::SetMousePosition({at.x, at.y});
    Frames(1, kDt);
    Input::SetMouseButton(0, true);
    Frames(1, kDt);
    Input::SetMouseButton(0, false);
    Frames(1, kDt);
  }
  Vector3 Position() const { return control->Owner().GetTransform().position(); }

  OverviewControl* control = nullptr;
  engine::NavMeshAgent* agent = nullptr;
  NavPointLine* marker = nullptr;
};

TEST_F(OverviewDeckTest, AClickOnTheFloorWalksRoundTheCrateWithTheMarkersLineAlongThePath) {
  using State = PlayerControl::SmoothMotion;
  // The crate is no floor: a click on it walks nowhere.
  ClickOn({0, 1, 0});
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  EXPECT_FALSE(agent->hasPath());

  const Vector3 goal{4, 0, 0};
  ClickOn(goal);
  ASSERT_EQ(control->State(), State::NAV_MESH_CONTROLLER);
  EXPECT_LT(glm::distance(agent->destination(), goal), 0.1f);
  EXPECT_FALSE(marker->GuideLine()->active()) << "the overview's own walk shows no marker";

  // The hub's walk marker on the learner's walk: its line runs from the learner along the path.
  ASSERT_EQ(BrisdalSim::Instance()->NavPointIcon().Get(), marker);
  Frames(1, kDt);
  const std::vector<Vector3> corners = agent->pathCorners();
  ASSERT_GT(corners.size(), 2u) << "round the crate";
  marker->SetMarker(*agent);
  const engine::Line3D& line = *marker->GuideLine();
  EXPECT_TRUE(line.active());
  EXPECT_EQ(line.points().front(), Position());
  for (std::size_t i = 1; i < corners.size() && i < line.points().size(); ++i)
    EXPECT_EQ(line.points()[i], corners[i]) << i;
  EXPECT_NEAR(glm::distance(line.DrawnPoints().back(), corners.back()), 0, 1e-3f);

  // The learner walks round the crate, never through it, and the line starts where it stands.
  bool throughTheCrate = false;
  for (int i = 0; i < 600 && glm::distance(Position(), goal) > 0.2f; ++i) {
    Frames(1, kDt);
    const Vector3 p = Position();
    throughTheCrate |= std::abs(p.x) < 0.5f && std::abs(p.z) < 2.0f;
    EXPECT_LT(glm::distance(line.points().front(), p), 0.25f) << i;
  }
  EXPECT_LT(glm::distance(Position(), goal), 0.2f);
  EXPECT_FALSE(throughTheCrate);

  // A click while walking takes a new goal; the hidden marker stays put.
  marker->Hide();
  ClickOn({-4, 0, 3});
  EXPECT_EQ(control->State(), State::NAV_MESH_CONTROLLER);
  EXPECT_LT(glm::distance(agent->destination(), Vector3(-4, 0, 3)), 0.1f);
  EXPECT_FALSE(line.active());
}

// The galley with the learner's visible body added.
class LearnerBodyTest : public testsupport::GalleySceneTest {
 protected:
  void SetUp() override {
    GalleySceneTest::SetUp();
    RegisterSceneFile("tests/LearnerBody");
    ASSERT_TRUE(engine::Scenes::LoadScene("tests/LearnerBody", engine::LoadSceneMode::Additive));
    Frames(2, kDt);
    own = engine::Scenes::FindObjectOfType<PlayerCharacter>();
    ASSERT_NE(own, nullptr);
    lens = eyes->Owner().GetComponent<engine::Camera>();
    ASSERT_NE(lens, nullptr);
  }
  bool BodyDrawn() const { return (lens->cullingMask & (1 << PlayerCharacter::kPlayerLayer)) != 0; }

  PlayerCharacter* own = nullptr;
  engine::Camera* lens = nullptr;
};

TEST_F(LearnerBodyTest, TheBodyIsHiddenInFirstPersonAndShownInAConversationFilmedFromOutside) {
  EXPECT_EQ(own->followedBody.Get(), body);
  EXPECT_FALSE(BodyDrawn());
  // It follows the learner about, hidden.
  Run("hold W 1");
  Frames(2, kDt);
  const Vector3 learner = Position();
  const Vector3 at = own->GetTransform().position();
  EXPECT_LT(glm::distance(Vector3(at.x, 0, at.z), Vector3(learner.x, 0, learner.z)), 0.2f);
  EXPECT_FALSE(BodyDrawn());

  // A talk with the cook: the cinematic camera takes the close-up and the body shows, facing him.
  Run("key T");
  ASSERT_TRUE(Until([] { return Dialogs::DialogManager::Instance().IsInDialog(); }, 1));
  ASSERT_TRUE(Until([&] { return cinematic->IsCustomCameraActive(); }, 5));
  Frames(1, kDt);
  EXPECT_TRUE(BodyDrawn()) << "shown from the start of the cut";
  const engine::Transform& closeUp = Find("Cook/CloseUp")->GetTransform();
  ASSERT_TRUE(Until(
      [&] {
        return glm::distance(cinematic->GetCustomCamera()->position(), closeUp.position()) < 0.05f;
      },
      5));
  EXPECT_EQ(own->State, PlayerCharacter::Perspective::ThirdPerson);
  EXPECT_TRUE(BodyDrawn());
  const Vector3 toCook = cook->GetTransform().position() - own->GetTransform().position();
  EXPECT_GT(glm::dot(own->GetTransform().forward(), glm::normalize(Vector3(toCook.x, 0, toCook.z))),
            0.9f);
  const Vector3 head = own->head->GetTransform().position();
  EXPECT_GT(glm::distance(cinematic->GetCustomCamera()->position(), head),
            PlayerCharacter::kHeadDistance)
      << "filmed from outside the body";

  // The talk ends and the camera comes back into the head: first person, hidden again.
  ASSERT_TRUE(Until([&] { return presenter->Snapshot().find("[1] ") != std::string::npos; }, 15));
  Run("1");
  ASSERT_TRUE(Until([] { return !Dialogs::DialogManager::Instance().IsInDialog(); }, 20));
  EXPECT_TRUE(BodyDrawn()) << "still filmed from outside";
  cinematic->MoveToPlayer(0.5f);
  ASSERT_TRUE(Until([&] { return !cinematic->IsCustomCameraActive(); }, 2));
  ASSERT_TRUE(Until([&] { return own->State == PlayerCharacter::Perspective::FirstPerson; }, 2));
  EXPECT_FALSE(BodyDrawn());
}

}  // namespace
}  // namespace Core
