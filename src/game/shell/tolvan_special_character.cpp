/*
 * Registers both components and sends enabling and disabling through one switch, which resolves
 * the prop's reference on each call and, when that yields no object, logs a warning with the
 * owner's name instead of failing.
 */
#include "game/shell/tolvan_special_character.h"

#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<TolvanSpecialCharacter>("TolvanSpecialCharacter")
      .Field("prop", [](TolvanSpecialCharacter& c, const nlohmann::json& v) {
        c.prop = engine::SceneFile::ResolveRef(v);
      });
  engine::TypeRegistry::Register<TolvannSimpleHandObjects>("TolvannSimpleHandObjects");
  return true;
}();

}  // namespace

void TolvanSpecialCharacter::SetProp(bool active) {
  if (engine::SceneObject* object = prop.Get())
    object->SetActive(active);
  else
    engine::Debug::LogWarning(Owner().Name() + ": no prop to switch", this);
}
