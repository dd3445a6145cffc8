/*
 * Follows drags through the manager by two traces: the messages on the session bus and the sprite
 * of the software cursor. Listen subscribes to the start and end messages, and Deliver runs the
 * bus so that they arrive as short texts in messages. The tests cover scenes with and without the
 * learner's parts, a second drag during the first, and calls without a drag object.
 */
#include "player/drag_manager.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message.h"
#include "engine/core/scene_object.h"
#include "player/player.h"
#include "player/player_control.h"
#include "tests/support/cursor_doubles.h"
#include "tests/support/engine_fixture.h"
#include "ui/widgets/mouse_drawing.h"

namespace Core {
namespace {

using MessageSystem::Message;

// An empty cursor name leaves the sprite null, and the manager then does not touch the cursor at
// the start of the drag.
DragObjectPtr MakeDrag(const std::string& name, const std::string& cursor = {}) {
  auto dragged = std::make_shared<DragObject>();
  dragged->type = "tool";
  dragged->name = name;
  if (!cursor.empty()) dragged->cursor = testsupport::NamedSprite(cursor);
  return dragged;
}

class DragManagerTest : public testsupport::EngineTest {
 protected:
  // Writes every drag message as "<kind> <name>" ("none" for no object) once the bus delivers.
  void Listen() {
    auto& bus = DataCarrier::Instance().MessageBus();
    for (auto type : {Message::Type::START_DRAG, Message::Type::END_DRAG}) {
      bus.Register(type, [this, type](const MessageSystem::MessageData& data) {
        // The cast needs the exact payload type, the shared pointer; any other type throws. A null
        // pointer of that type is valid and is written as "none".
        const auto dragged = std::any_cast<DragObjectPtr>(data);
        messages.push_back(std::string(Message::TypeName(type)) + " " +
                           (dragged ? dragged->name : "none"));
      });
    }
  }
  static void Deliver() { DataCarrier::Instance().MessageBus().Update(); }

  std::vector<std::string> messages;
};

TEST_F(DragManagerTest, TheDragIsAnnouncedWhateverPartsOfTheLearnerTheSceneHas) {
  enum class Learner { None, WithoutHub, WithoutCursor, Complete };
  struct Case {
    const char* name;
    Learner learner;
  };
  // The rows add the learner's parts step by step, and the manager's cursor lookup gives up at the
  // first one lacking. The messages expected are the same in each row.
  const std::vector<Case> cases = {
      {"no learner", Learner::None},
      {"a learner woken without a hub has no control", Learner::WithoutHub},
      {"a control without a software cursor", Learner::WithoutCursor},
      {"the learner with a software cursor", Learner::Complete},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a fresh engine. The test framework also calls SetUp before the body and
    // TearDown after it, so both have to bear being run again.
    SetUp();
    messages.clear();
    MouseDrawing* cursor = nullptr;
    if (c.learner != Learner::None) {
      if (c.learner != Learner::WithoutHub) {
        engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
      }
      engine::SceneObject* body = engine::SceneObject::Create("Player");
      body->AddComponent<PlayerControl>()->debug = false;
      body->AddComponent<Player>();
    }
    if (c.learner == Learner::Complete) {
      cursor = engine::SceneObject::Create("Cursor")->AddComponent<MouseDrawing>();
      // The default sprite is set before the drag, so that the end of the drag has a cursor to
      // return to.
      cursor->SetDefaultCursor(testsupport::NamedSprite("arrow"));
    }
    Frames(1);
    Listen();

    DragManager::StartDrag(MakeDrag("wrench", "wrench-cursor"));
    if (cursor) {
      EXPECT_EQ(cursor->CurrentCursorSprite()->name, "wrench-cursor");
    }
    DragManager::EndDrag();
    if (cursor) {
      EXPECT_EQ(cursor->CurrentCursorSprite()->name, "arrow");
    }
    EXPECT_EQ(DragManager::dragObject(), nullptr);
    Deliver();
    // The messages are delivered after the manager has forgotten the object; the name can still be
    // read because each message carries its own shared pointer.
    EXPECT_EQ(messages, (std::vector<std::string>{"START_DRAG wrench", "END_DRAG wrench"}));
    TearDown();
  }
}

TEST_F(DragManagerTest, ASecondDragReplacesTheFirstWithAWarning) {
  Listen();
  DragManager::StartDrag(MakeDrag("wrench"));
  DragManager::StartDrag(MakeDrag("hose"));
  // The warning ends with the name of the drag being replaced, not of the new one.
  EXPECT_TRUE(
      log.Contains("StartDrag called before dragoperation is finished, we only support one drag at "
                   "the time for now wrench"));
  ASSERT_NE(DragManager::dragObject(), nullptr);
  EXPECT_EQ(DragManager::dragObject()->name, "hose");
  DragManager::EndDrag();
  Deliver();
  // The replaced drag gets no end message: two starts are followed by a single end, which names
  // the hose.
  EXPECT_EQ(messages,
            (std::vector<std::string>{"START_DRAG wrench", "START_DRAG hose", "END_DRAG hose"}));
}

TEST_F(DragManagerTest, NoDragObjectIsRefusedAndAnEndWithoutADragSaysSo) {
  Listen();
  DragManager::StartDrag(MakeDrag("wrench"));
  DragManager::StartDrag(nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "DragManager.StartDrag"), 1);
  ASSERT_NE(DragManager::dragObject(), nullptr);
  EXPECT_EQ(DragManager::dragObject()->name, "wrench") << "the running drag goes on";
  DragManager::EndDrag();
  // The second end finds no drag running and still sends its message, with a null object that is
  // written as "none".
  DragManager::EndDrag();
  Deliver();
  EXPECT_EQ(messages,
            (std::vector<std::string>{"START_DRAG wrench", "END_DRAG wrench", "END_DRAG none"}));
}

}  // namespace
}  // namespace Core
