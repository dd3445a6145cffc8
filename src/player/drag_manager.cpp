#include "player/drag_manager.h"

#include <utility>

#include "app/data_carrier.h"
#include "app/message.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "player/player.h"
#include "player/player_control.h"
#include "ui/widgets/mouse_drawing.h"

namespace Core {
namespace {

using MessageSystem::Message;

// Kept across scene loads; an engine reset ends it.
DragObjectPtr& Current() {
  static DragObjectPtr current;
  return current;
}

const int kResetHook = engine::Engine::AddResetHook([] { Current() = nullptr; });

// The learner's software cursor; null without a learner, a control or a cursor in the scene, so
// a drag outside a game scene still announces itself.
MouseDrawing* LearnersCursor() {
  Player* player = Player::Instance();
  PlayerControl* control = player ? player->CameraControl() : nullptr;
  return control ? control->Mouse() : nullptr;
}

void Send(Message::Type type, const DragObjectPtr& dragObject) {
  DataCarrier::Instance().MessageBus().SendMessage(type, dragObject);
}

}  // namespace

const DragObjectPtr& DragManager::dragObject() { return Current(); }

void DragManager::StartDrag(DragObjectPtr newDragObject) {
  if (!newDragObject) {
    engine::Debug::LogError("DragManager.StartDrag: no drag object given; the drag is refused");
    return;
  }
  DragObjectPtr& current = Current();
  if (current) {
    engine::Debug::LogWarning(
        "StartDrag called before dragoperation is finished, we only support one drag at the time "
        "for now " +
        current->name);
  }
  current = std::move(newDragObject);
  if (current->cursor) {
    if (MouseDrawing* cursor = LearnersCursor()) cursor->ChangeToNewCursor(current->cursor);
  }
  Send(Message::Type::START_DRAG, current);
}

void DragManager::EndDrag() {
  if (MouseDrawing* cursor = LearnersCursor()) cursor->ChangeToDefaultImmediate();
  DragObjectPtr ended = std::exchange(Current(), nullptr);
  Send(Message::Type::END_DRAG, ended);
}

}  // namespace Core
