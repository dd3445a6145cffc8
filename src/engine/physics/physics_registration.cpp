// Registers the physics components with the type registry so that scene
// files create and configure them.
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/kinematic_body.h"
#include "engine/physics/physics_raycaster.h"

namespace engine {
namespace {

using nlohmann::json;

// Registers T with the two fields that the colliders share and returns the builder, so that a
// caller can chain the fields of its own type.
template <class T>
TypeRegistry::Builder<T> RegisterCollider(const std::string& name) {
  auto builder = TypeRegistry::Register<T>(name);
  // `template` is needed because the builder's type depends on T; without it the compiler would
  // read the `<` as less-than.
  builder.template BaseType<Collider>()
      .Field("center", [](T& c, const json& j) { c.SetCenter(SceneFile::ReadVector3(j)); })
      .Field("isTrigger", [](T& c, const json& j) { c.SetIsTrigger(j.get<bool>()); });
  return builder;
}

// The registrations run as a side effect of initialising this constant, so the types are known by
// name only in programs that link this object file.
const bool kRegistered = [] {
  // Collider is abstract and cannot be created itself; this entry stands for the base that
  // RegisterCollider names.
  TypeRegistry::Register<Collider>("Engine.Collider");
  RegisterCollider<BoxCollider>("Engine.BoxCollider")
      .Field("size", [](BoxCollider& c, const json& j) { c.SetSize(SceneFile::ReadVector3(j)); });
  RegisterCollider<SphereCollider>("Engine.SphereCollider")
      .Field("radius", [](SphereCollider& c, const json& j) { c.SetRadius(j.get<float>()); });
  RegisterCollider<CapsuleCollider>("Engine.CapsuleCollider")
      .Field("radius", [](CapsuleCollider& c, const json& j) { c.SetRadius(j.get<float>()); })
      .Field("height", [](CapsuleCollider& c, const json& j) { c.SetHeight(j.get<float>()); })
      .Field("direction", [](CapsuleCollider& c, const json& j) { c.SetDirection(j.get<int>()); });
  RegisterCollider<CharacterController>("Engine.CharacterController")
      .Field("radius", [](CharacterController& c, const json& j) { c.SetRadius(j.get<float>()); })
      .Field("height", [](CharacterController& c, const json& j) { c.SetHeight(j.get<float>()); })
      .Field("stepOffset", &CharacterController::stepOffset)
      .Field("slopeLimit", &CharacterController::slopeLimit)
      .Field("skinWidth", &CharacterController::skinWidth)
      .Field("minMoveDistance", &CharacterController::minMoveDistance);
  TypeRegistry::Register<KinematicBody>("Engine.KinematicBody");
  TypeRegistry::Register<PhysicsRaycaster>("Engine.PhysicsRaycaster")
      .Field("eventMask", &PhysicsRaycaster::eventMask)
      .Field("maxDistance", &PhysicsRaycaster::maxDistance)
      .Field("camera", [](PhysicsRaycaster& r, const json& j) {
        // {"ref": path}: the first component of that object that is a camera.
        SceneObject* o = SceneFile::ResolveRef(j);
        // Throwing here reports a bad reference while the field is being set, where a raycaster
        // without a camera would just add no hits.
        if (!o) throw std::invalid_argument("no object " + j.dump());
        // UseCamera does the type test itself and changes nothing when it returns false, so each
        // component can be offered in turn. With two cameras on the object the first one is taken.
        for (const auto& c : o->Components())
          if (r.UseCamera(*c)) return;
        throw std::invalid_argument("no camera on " + o->Name());
      });
  return true;
}();

}  // namespace
}  // namespace engine
