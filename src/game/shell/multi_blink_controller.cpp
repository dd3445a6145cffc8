/*
 * Passes blink commands on to a list of other blink controls and reads a combined state back from
 * them. The list comes from scene data through the field reader, and waking can extend it with the
 * controls found under the object. Queries and commands walk the list when called, so no blinking
 * flag is stored here that could drift from the members.
 */
#include "game/shell/multi_blink_controller.h"

#include <algorithm>

#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Sandvoll {
namespace {

using Member = engine::Ref<Core::Tweening::ProxiableBlinkControl>;

const bool kRegistered = [] {
  auto builder =
      engine::TypeRegistry::Register<MultiBlinkController>("Sandvoll.MultiBlinkController");
  MultiBlinkController::RegisterBaseFields(builder);
  builder.Field("controlsChildBlinkers", &MultiBlinkController::controlsChildBlinkers)
      .Field("blinkers", [](MultiBlinkController& group, const nlohmann::json& value) {
        // Emptied before the type check, so a value that is not a list throws and also leaves the
        // group without members.
        group.blinkers.clear();
        if (!value.is_array()) throw std::invalid_argument("blinkers is a list of references");
        for (const auto& ref : value) {
          engine::SceneObject* object = engine::SceneFile::ResolveRef(ref);
          auto* member =
              object ? object->GetComponent<Core::Tweening::ProxiableBlinkControl>() : nullptr;
          if (!member) throw std::invalid_argument("no blink control at " + ref.dump());
          group.blinkers.emplace_back(member);
        }
      });
  return true;
}();

}  // namespace

bool MultiBlinkController::IsSelf(const Member& member) const { return member.Get() == this; }

void MultiBlinkController::OnAwake() {
  if (!controlsChildBlinkers) return;
  for (auto* control : Owner().GetComponentsInChildren<Core::Tweening::ProxiableBlinkControl>(true))
    blinkers.emplace_back(control);
  std::erase_if(blinkers, [this](const Member& m) { return IsSelf(m); });
  // The first occurrence keeps its place: scene entries B, A followed by found children A, C
  // become B, A, C.
  std::vector<Member> unique;
  for (const Member& m : blinkers) {
    if (std::none_of(unique.begin(), unique.end(),
                     [&](const Member& u) { return u.Get() == m.Get(); }))
      unique.push_back(m);
  }
  blinkers = std::move(unique);
}

bool MultiBlinkController::IsBlinking() const {
  // The self check must come before the call: without controlsChildBlinkers the list is never
  // filtered, and a self entry would re-enter this method without end.
  return std::any_of(blinkers.begin(), blinkers.end(),
                     [this](const Member& m) { return m && !IsSelf(m) && m->IsBlinking(); });
}

void MultiBlinkController::SetBlinkingState(bool shouldBlink) {
  if (shouldBlink) {
    StartBlinking();
  } else {
    StopBlinking();
  }
}

void MultiBlinkController::StartBlinking() {
  for (const Member& m : blinkers)
    if (m && !IsSelf(m)) m->StartBlinking();
}

void MultiBlinkController::StopBlinking() {
  for (const Member& m : blinkers)
    if (m && !IsSelf(m)) m->StopBlinking();
}

// A partly blinking group counts as blinking, so with one of three members on, the first toggle
// stops all and the second starts all.
void MultiBlinkController::ToggleBlinking() { SetBlinkingState(!IsBlinking()); }

}  // namespace Sandvoll
