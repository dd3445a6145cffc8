/*
 * Merges the pointer callbacks of several objects into one stream and feeds it to the inherited
 * handlers, which apply settings, range and interactable state. On creation a module is built over
 * the group's own handlers, and the proxy on each target is then given that module. Enter and exit
 * run through one shared hover counter, so overlapping hovers reach the inherited handlers as a
 * single enter and a single exit; down, up and click go straight through.
 */
#include "player/pointer_interaction_listener_group.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "foundation/extensions.h"
#include "foundation/scene_object_proxy.h"
#include "player/player_entity.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<PointerInteractionListenerGroup>(
      "Core.PointerInteractionListenerGroup")
      .Field("targets", [](PointerInteractionListenerGroup& group, const nlohmann::json& j) {
        // Reading the field replaces the list, and anything but a JSON array leaves it empty.
        group.targets.clear();
        if (!j.is_array()) return;
        for (const auto& entry : j)
          group.targets.emplace_back(engine::SceneFile::ResolveRef(entry));
      });
  return true;
}();

}  // namespace

void PointerInteractionListenerGroup::OnAwake() {
  // Must come before SetTargets below, which hands this same module to the proxies.
  SetHandlerModule(std::make_shared<PointerInteractionListenerModule>(
      this, [this](Data* d) { GroupHandleOnPointerEnter(d); },
      [this](Data* d) { GroupHandleOnPointerExit(d); },
      [this](Data* d) { GroupHandleOnPointerDown(d); },
      [this](Data* d) { GroupHandleOnPointerUp(d); },
      [this](Data* d) { GroupHandleOnPointerClick(d); }));
  // With nothing listed the group falls back on its own resolved target; with an override target
  // set, that one joins the list. Either is added only if it carries a collider.
  if (targets.empty() || OverrideTarget()) {
    engine::Transform* target = Target();
    if (target && target->Owner().GetComponent<engine::Collider>())
      targets.emplace_back(&target->Owner());
  }
  // Empty references are dropped here. The rest are already in targets, so SetTargets adds no
  // entries for them and just equips them with proxies.
  std::vector<engine::Transform*> list;
  for (const auto& t : targets)
    if (engine::SceneObject* object = t.Get()) list.push_back(&object->GetTransform());
  SetTargets(list);
}

void PointerInteractionListenerGroup::SetTargets(const std::vector<engine::Transform*>& list) {
  for (engine::Transform* transform : list) {
    if (!transform) continue;
    engine::SceneObject& listed = transform->Owner();
    const bool known = std::any_of(targets.begin(), targets.end(),
                                   [&](const auto& t) { return t.Get() == &listed; });
    if (!known) targets.emplace_back(&listed);
    // The list keeps the object as given, but the proxy goes on the subject that a
    // SceneObjectProxy stands for, and the collider is looked for there too.
    engine::SceneObject* watched = &listed;
    if (auto* proxy = listed.GetComponent<Utilities::SceneObjectProxy>()) {
      if (engine::SceneObject* subject = proxy->Subject()) watched = subject;
    }
    // Taking an existing proxy where there is one keeps a repeated entry from delivering each
    // callback twice.
    Extension::Extensions::GetOrAddComponent<PointerInteractionEventProxy>(*watched)->SetHandler(
        HandlerModule());
    if (!watched->GetComponent<engine::Collider>()) {
      engine::Debug::LogWarning(
          Owner().Name() + "." + TypeName() + " : Proxy " + listed.Name() +
              " does not have any collider, mouse interaction might not work!",
          this);
    }
  }
}

void PointerInteractionListenerGroup::GroupHandleOnPointerEnter(Data* data) {
  ++isPointerOverInternalGroup_;
  if (Traces(InteractionTraceLevel::Verbose))
    engine::Debug::Log("GroupHandleOnPointerEnter: " + std::to_string(isPointerOverInternalGroup_),
                       this);
  const int count = static_cast<int>(targets.size());
  // With two targets a third enter gives 3, which is cut back to 2 and not passed. With one target
  // a second enter gives 2, is cut back to 1 and so passes the check below again.
  if (isPointerOverInternalGroup_ > count) {
    if (Traces(InteractionTraceLevel::Warning))
      engine::Debug::LogWarning(
          "Pointer Enter/Exit event count mismatch, too many Enter events detected", this);
    isPointerOverInternalGroup_ = count;
  }
  if (isPointerOverInternalGroup_ == 1) HandleOnPointerEnter(data);
}

void PointerInteractionListenerGroup::GroupHandleOnPointerExit(Data* data) {
  --isPointerOverInternalGroup_;
  if (Traces(InteractionTraceLevel::Verbose))
    engine::Debug::Log("GroupHandleOnPointerExit: " + std::to_string(isPointerOverInternalGroup_),
                       this);
  // An exit at 0 gives -1: the counter goes back to 0 and the exit is still passed on.
  if (isPointerOverInternalGroup_ < 0) {
    if (Traces(InteractionTraceLevel::Warning))
      engine::Debug::LogWarning(
          "Pointer Enter/Exit event count mismatch, too many Exit events detected", this);
    isPointerOverInternalGroup_ = 0;
    HandleOnPointerExit(data);
  } else if (isPointerOverInternalGroup_ == 0) {
    HandleOnPointerExit(data);
  }
}

void PointerInteractionListenerGroup::GroupHandleOnPointerDown(Data* data) {
  HandleOnPointerDown(data);
}
void PointerInteractionListenerGroup::GroupHandleOnPointerUp(Data* data) {
  HandleOnPointerUp(data);
}
void PointerInteractionListenerGroup::GroupHandleOnPointerClick(Data* data) {
  HandleOnPointerClick(data);
}

// Measures from the learner to the group's resolved target, not to the member under the pointer.
// The result is squared, which spares a root, and is 0 when there is no player or no target.
float PointerInteractionListenerGroup::GetDistanceBetweenSelfAndTargetSquared() {
  if (!PlayerEntity::Exists()) return 0;
  engine::Transform* target = Target();
  if (!target) return 0;
  const engine::Vector3 d = target->position() - PlayerEntity::Position();
  return glm::dot(d, d);
}

}  // namespace Core
