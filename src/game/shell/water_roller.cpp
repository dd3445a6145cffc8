/*
 * Moves the texture of the mesh's material along x by an offset that grows every frame.
 */
#include "game/shell/water_roller.h"

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<WaterRoller>("WaterRoller").Field("speed", &WaterRoller::speed);
  return true;
}();

}  // namespace

void WaterRoller::Start() {
  auto* renderer = Owner().GetComponent<engine::MeshRenderer>();
  mat = renderer ? renderer->material() : nullptr;
  if (!mat) engine::Debug::LogWarning("WaterRoller: no mesh material to scroll", this);
}

void WaterRoller::Update() {
  // Scaling by the frame time keeps the pace independent of the frame rate: speed 0.5 over 0.25 s
  // adds 0.125.
  currentOffset += speed * engine::Time::deltaTime();
  if (mat) mat->SetMainTextureOffset(engine::Vector2(currentOffset, 0));
}
