/*
 * Turns a parsed JSON description into live scene objects in two passes. BuildTree creates the
 * objects with their placement and components, depth first, and queues the component fields.
 * ApplyFields then sets the queued values, so a reference may name an object that stands later in
 * the document. Both passes share buildingScene, which makes ResolveRef look in the scene under
 * construction first. Bad values are logged with the source name or passed over, while a document
 * without an "objects" list is refused as a whole.
 */
#include "engine/core/scene_file.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/resources/files.h"
#include "engine/text/json.h"

namespace engine {
namespace {

// Set for the time of a build. Build and BuildObject save the old value and put it back, so a
// build started inside another one returns to the outer scene.
Scene* buildingScene = nullptr;

// `out` is written element by element, so a failed read can leave it half changed; use it only
// after true.
bool ReadVector(const nlohmann::json& j, Vector3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    auto coordinate = Json::TryAs<float>(j[i]);
    if (!coordinate) return false;
    out[i] = *coordinate;
  }
  return true;
}

// Chooses the Value kind for property setters from the shape of the JSON. The first match wins, so
// an object with both "ref" and "r" is a reference. What matches nothing, such as null or a list
// of four, gives an empty Value.
Value ValueFromJson(const nlohmann::json& j) {
  if (j.is_boolean()) return Value(j.get<bool>());
  // 7 becomes an int, while 3000000000 is beyond 32 bits and stays an int64.
  if (j.is_number_integer()) {
    auto v = j.get<std::int64_t>();
    if (v >= INT32_MIN && v <= INT32_MAX) return Value(static_cast<int>(v));
    return Value(v);
  }
  if (j.is_number()) {
    // Beyond float range it stays a double; a float field then refuses it with a log line.
    if (auto number = Json::TryAs<float>(j)) return Value(*number);
    return Value(j.get<double>());
  }
  if (j.is_string()) return Value(j.get<std::string>());
  if (j.is_object() && j.contains("ref")) return Value(SceneFile::ResolveRef(j));
  // Only "r" marks a colour: {"r": 1} takes 0 for green and blue and 1 for alpha.
  if (j.is_object() && j.contains("r")) {
    return Value(Color(Json::Get<float>(j, "r", 0.0f), Json::Get<float>(j, "g", 0.0f),
                       Json::Get<float>(j, "b", 0.0f), Json::Get<float>(j, "a", 1.0f)));
  }
  if (j.is_array() && j.size() == 2) {
    auto x = Json::TryAs<float>(j[0]);
    auto y = Json::TryAs<float>(j[1]);
    if (x && y) return Value(Vector2(*x, *y));
  }
  Vector3 v;
  if (ReadVector(j, v)) return Value(v);
  return {};
}

// An optional boolean member: false when it is missing, and when it is of another kind (logged).
bool Flag(const nlohmann::json& desc, const char* key, const std::string& source,
          const std::string& owner) {
  const nlohmann::json* member = Json::Find(desc, key);
  if (member == nullptr) return false;
  if (member->is_boolean()) return member->get<bool>();
  Debug::LogError(source + ": \"" + key + "\" of " + owner + " is not a boolean; taken as false");
  return false;
}

// A field setting kept until the tree is complete. The component is held by Ref because it may be
// gone by then, in which case ApplyFields skips the entry.
struct PendingField {
  Ref<Component> component;
  std::string name;
  nlohmann::json value;
};

// Returns null only when the description is not a JSON object. A malformed member leaves its
// default in place and the object is still built.
SceneObject* BuildTree(Scene& scene, SceneObject* parent, const nlohmann::json& desc,
                       const std::string& source, std::vector<PendingField>& fields) {
  if (!desc.is_object()) {
    Debug::LogError(source + ": an object description must be a JSON object");
    return nullptr;
  }
  const nlohmann::json* nameMember = Json::Find(desc, "name");
  std::string name = Json::GetString(desc, "name", "New Object");
  if (nameMember && !nameMember->is_string()) {
    Debug::LogError(source + ": an object's name is not a text; it is called '" + name + "'");
  }
  SceneObject* object =
      parent ? SceneObject::CreateChild(name, *parent) : SceneObject::Create(name, &scene);
  if (desc.contains("tag") && desc["tag"].is_string())
    object->SetTag(desc["tag"].get<std::string>());
  if (const nlohmann::json* layer = Json::Find(desc, "layer")) {
    if (auto number = Json::TryAs<int>(*layer))
      object->SetLayer(*number);
    else
      Debug::LogWarning(source + ": '" + name + "' has a malformed layer");
  }
  Vector3 v;
  auto& t = object->GetTransform();
  if (desc.contains("position")) {
    if (ReadVector(desc["position"], v))
      t.SetLocalPosition(v);
    else
      Debug::LogWarning(source + ": '" + name + "' has a malformed position");
  }
  if (desc.contains("rotation")) {
    if (ReadVector(desc["rotation"], v))
      t.SetLocalEulerAngles(v);
    else
      Debug::LogWarning(source + ": '" + name + "' has a malformed rotation");
  }
  if (desc.contains("scale")) {
    if (ReadVector(desc["scale"], v))
      t.SetLocalScale(v);
    else
      Debug::LogWarning(source + ": '" + name + "' has a malformed scale");
  }
  // Set before components and children are attached, so they join an object whose own active flag
  // is already final.
  if (desc.contains("active") && desc["active"].is_boolean())
    object->SetActive(desc["active"].get<bool>());
  if (desc.contains("components") && desc["components"].is_array()) {
    for (auto& cd : desc["components"]) {
      if (!cd.is_object() || !cd.contains("type") || !cd["type"].is_string()) {
        Debug::LogError(source + ": a component of '" + name + "' has no type");
        continue;
      }
      std::string type = cd["type"].get<std::string>();
      // GetComponent also matches derived types, so two plain entries of one type configure the
      // same component. With "add": true the second entry makes a component of its own.
      const bool addAnother = Flag(cd, "add", source, "component " + type + " of '" + name + "'");
      Component* component = object->GetComponent(type);
      // A required component added earlier is configured, not added twice.
      if (!component || addAnother) component = object->AddComponent(type);
      if (!component) {
        Debug::LogError(source + ": unknown component type '" + type + "' on '" + name + "'");
        continue;
      }
      if (cd.contains("enabled") && cd["enabled"].is_boolean())
        component->SetEnabled(cd["enabled"].get<bool>());
      if (cd.contains("fields") && cd["fields"].is_object()) {
        for (auto& [key, value] : cd["fields"].items())
          fields.push_back({Ref<Component>(component), key, value});
      }
    }
  }
  if (desc.contains("children") && desc["children"].is_array()) {
    // The result can be ignored: a bad child is logged and its siblings are still built.
    for (auto& child : desc["children"]) BuildTree(scene, object, child, source, fields);
  }
  return object;
}

// Works in the order of queueing, so if two entries set one field, the later value is set last.
// Fields get the raw JSON, properties a converted Value. An exception ends only the field that
// raised it.
void ApplyFields(std::vector<PendingField>& fields, const std::string& source) {
  for (auto& f : fields) {
    Component* c = f.component.Get();
    if (!c) continue;
    // The dynamic type is looked up, so a component found under a base name still offers the
    // fields of its own type.
    const TypeInfo* info = TypeRegistry::Find(typeid(*c));
    try {
      if (const FieldInfo* field = info ? info->FindField(f.name) : nullptr) {
        field->setter(c, f.value);
      } else if (const PropertyInfo* property = info ? info->FindProperty(f.name) : nullptr;
                 property && property->setter) {
        property->setter(c, ValueFromJson(f.value));
      } else {
        Debug::LogWarning(source + ": " + c->TypeName() + " has no field '" + f.name + "'");
      }
    } catch (const std::exception& e) {
      Debug::LogError(source + ": field '" + f.name + "' of " + c->TypeName() + " on '" +
                      c->Owner().Name() + "' has a bad value: " + e.what());
    }
  }
}

}  // namespace

Vector3 SceneFile::ReadVector3(const nlohmann::json& value) {
  Vector3 v;
  if (!ReadVector(value, v)) throw std::invalid_argument("expected [x, y, z], got " + value.dump());
  return v;
}

// Splits the path at its first slash: for "Hub/Panel/Label" it seeks a root "Hub" and asks it for
// "Panel/Label". Without a slash, npos makes the whole path the root name.
SceneObject* SceneFile::ResolveRef(const nlohmann::json& value) {
  if (!value.is_object() || !value.contains("ref") || !value["ref"].is_string()) return nullptr;
  std::string path = value["ref"].get<std::string>();
  const auto slash = path.find('/');
  const std::string rootName = path.substr(0, slash);
  const auto within = [&](Scene& scene) -> SceneObject* {
    for (SceneObject* root : scene.GetRootObjects()) {
      if (root->Name() != rootName) continue;
      if (slash == std::string::npos) return root;
      // A root without this child does not end the search, since another root may have the same
      // name.
      if (SceneObject* child = root->FindChild(path.substr(slash + 1))) return child;
    }
    return nullptr;
  };
  if (buildingScene) {
    if (SceneObject* found = within(*buildingScene)) return found;
  }
  // The scenes loaded before this one, whose objects are linked to as this scene's own are,
  // inactive ones (a hidden panel's views) included.
  for (int i = 0; i < Scenes::sceneCount(); ++i) {
    Scene* scene = Scenes::GetSceneAt(i);
    if (scene == nullptr || scene == buildingScene) continue;
    if (SceneObject* found = within(*scene)) return found;
  }
  return Scenes::Find(path);
}

// Fields are applied before this returns, so references reach the new subtree and what already
// exists, but not objects made by a later call. "persistent" is not read here.
SceneObject* SceneFile::BuildObject(Scene& scene, SceneObject* parent, const nlohmann::json& object,
                                    const std::string& sourceName) {
  std::vector<PendingField> fields;
  Scene* previous = buildingScene;
  buildingScene = &scene;
  SceneObject* built = BuildTree(scene, parent, object, sourceName, fields);
  ApplyFields(fields, sourceName);
  buildingScene = previous;
  return built;
}

bool SceneFile::Build(Scene& scene, const nlohmann::json& document, const std::string& sourceName) {
  if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
    Debug::LogError(sourceName + ": a scene must be a JSON object with an \"objects\" list");
    return false;
  }
  std::vector<PendingField> fields;
  Scene* previous = buildingScene;
  buildingScene = &scene;
  // Only gathered during the build and moved after ApplyFields, so references to these objects
  // still find them among this scene's roots.
  std::vector<SceneObject*> persistent;
  for (auto& desc : document["objects"]) {
    SceneObject* o = BuildTree(scene, nullptr, desc, sourceName, fields);
    if (o && Flag(desc, "persistent", sourceName, "'" + o->Name() + "'")) persistent.push_back(o);
  }
  ApplyFields(fields, sourceName);
  buildingScene = previous;
  // Survivors leave the scene before it wakes, so they wake on their own.
  for (SceneObject* o : persistent) {
    Scenes::DontDestroyOnLoad(*o);
    // These are roots, so their own flag alone decides whether they are active; one described as
    // inactive is not woken.
    if (o->activeSelf()) Engine::OnActivated(*o);
  }
  return true;
}

bool SceneFile::BuildFromFile(Scene& scene, const std::string& path) {
  auto text = Files::ReadAllText(path);
  if (!text) {
    Debug::LogError("Scene file '" + path + "' could not be read: " + text.Error());
    return false;
  }
  auto doc = Json::Parse(*text, path);
  if (!doc) {
    Debug::LogError("Scene file '" + path + "' is not a scene: " + doc.Error());
    return false;
  }
  return Build(scene, *doc, path);
}

}  // namespace engine
