/*
 * Turns a left-button press into calls on the components of the object under the pointer. A hook
 * installed during static initialisation hands the mouse position to PressAt, which asks ObjectAt
 * for the nearest hit and then calls the enabled handlers on that object. Armed works from the
 * other end: it walks the scenes' colliders, casts no ray, and keeps the objects with a handler
 * that would answer.
 */
#include "engine/physics/collider_press.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace engine {
namespace {

// The handlers of an object that take part: enabled components only.
std::vector<ColliderPressHandler*> HandlersOf(SceneObject& object) {
  std::vector<ColliderPressHandler*> found;
  for (Component* component : object.GetComponents<Component>()) {
    auto* handler = dynamic_cast<ColliderPressHandler*>(component);
    if (handler && component->isActiveAndEnabled()) found.push_back(handler);
  }
  return found;
}

const bool kInstalled = [] {
  Engine::AddHook(FramePhase::Input, [] {
    if (!Input::GetMouseButtonDown(0)) return;
    const Vector3 mouse = Input::mousePosition();
    ColliderPresses::PressAt(Vector2(mouse.x, mouse.y));
  });
  return true;
}();

}  // namespace

SceneObject* ColliderPresses::ObjectAt(const Vector2& screenPoint) {
  Camera* camera = Camera::main();
  if (!camera) return nullptr;
  Vector3 origin, direction;
  camera->ScreenPointToRay(screenPoint, origin, direction);
  RaycastHit hit;
  if (!Physics::Raycast(origin, direction, hit)) return nullptr;
  return hit.gameObject();
}

bool ColliderPresses::PressAt(const Vector2& screenPoint) {
  SceneObject* object = ObjectAt(screenPoint);
  if (!object) return false;
  // The Ref turns false once the object is destroyed, which the raw pointer cannot show; the loop
  // tests it before touching `object` again.
  Ref<SceneObject> alive(object);
  bool heard = false;
  for (ColliderPressHandler* handler : HandlersOf(*object)) {
    // A handler may destroy or switch off its object; the rest then hear nothing.
    if (!alive || !object->activeInHierarchy()) break;
    handler->OnMouseDown();
    heard = true;
  }
  return heard;
}

std::vector<SceneObject*> ColliderPresses::Armed() {
  std::vector<SceneObject*> armed;
  for (Collider* collider : Scenes::FindObjectsOfType<Collider>()) {
    if (!collider->isActiveAndEnabled()) continue;
    SceneObject& object = collider->Owner();
    // An object with two enabled colliders comes up twice; the search keeps its first place in the
    // list and drops the repeat.
    if (std::find(armed.begin(), armed.end(), &object) != armed.end()) continue;
    auto handlers = HandlersOf(object);
    if (std::any_of(handlers.begin(), handlers.end(),
                    [](ColliderPressHandler* h) { return h->PressArmed(); }))
      armed.push_back(&object);
  }
  return armed;
}

}  // namespace engine
