/*
 * Registers Rotator with its scene field and turns its object a little each frame.
 */
#include "game/shell/rotator.h"

#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<Rotator>("Rotator").Field(
      "rotation",
      [](Rotator& r, const nlohmann::json& v) { r.rotation = engine::SceneFile::ReadVector3(v); });
  return true;
}();

}  // namespace

void Rotator::Update() {
  // Turns become degrees: 0.5 turns per second over a 0.1 s frame is 18 degrees.
  Owner().GetTransform().Rotate(rotation * (engine::Time::deltaTime() * 360.0f));
}
