/*
 * Implements the object tree: creation, moves, activity, path lookup and component attachment. An
 * object placed in the tree is owned by its parent's children_ or, as a root, by its scene's
 * roots_. parent_ and scene_ are plain back pointers and must change together with those lists.
 * Engine is told about attached components and changes of effective activity, but SetActive and
 * SetParent stay silent while the scene's building_ flag is set.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"

namespace engine {

SceneObject::SceneObject(std::string name) : Object(std::move(name)), transform_(*this) {}

// Copies the object's own data and local placement only. Scene, parent, children and components
// keep their empty defaults, so the caller must link the copy in.
SceneObject::SceneObject(const SceneObject& other)
    : Object(other), transform_(*this), tag_(other.tag_), layer_(other.layer_),
      activeSelf_(other.activeSelf_) {
  transform_.SetLocalPosition(other.transform_.localPosition());
  transform_.SetLocalRotation(other.transform_.localRotation());
  transform_.SetLocalScale(other.transform_.localScale());
}

SceneObject::~SceneObject() {
  // Children and components go first, while this object is still whole.
  children_.clear();
  // The explicit order matters: by default members are destroyed in reverse order of declaration,
  // which would take components_ before children_.
  components_.clear();
}

// Without a given or active scene it makes one called "Untitled", so the object always has an
// owner. The returned pointer does not own the object.
SceneObject* SceneObject::Create(const std::string& name, Scene* scene) {
  if (!scene) scene = Scenes::GetActiveScene();
  if (!scene) scene = &Scenes::CreateScene("Untitled");
  auto object = std::unique_ptr<SceneObject>(new SceneObject(name));
  SceneObject* raw = object.get();
  raw->scene_ = scene;
  scene->roots_.push_back(std::move(object));
  return raw;
}

SceneObject* SceneObject::CreateChild(const std::string& name, SceneObject& parent) {
  auto object = std::unique_ptr<SceneObject>(new SceneObject(name));
  SceneObject* raw = object.get();
  raw->parent_ = &parent;
  raw->scene_ = parent.scene_;
  parent.children_.push_back(std::move(object));
  return raw;
}

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

// Under an inactive ancestor only the flag is stored, because the effective state does not change.
void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool parentActive = !parent_ || parent_->activeInHierarchy();
  activeSelf_ = active;
  if (!parentActive) return;
  if (scene_ && scene_->building_) return;
  if (active) {
    Engine::OnActivated(*this);
  } else {
    Engine::OnDeactivated(*this);
  }
}

SceneObject& SceneObject::Root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

int SceneObject::Depth() const {
  int depth = 0;
  for (const SceneObject* o = parent_; o; o = o->parent_) ++depth;
  return depth;
}

SceneObject* SceneObject::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[index].get();
}

// Takes one name per round: "Panel/Label" finds "Panel" among the direct children, then "Label"
// among that child's. Only the first child of a given name is followed. An empty path, or a slash
// at the end, looks for a child with an empty name.
SceneObject* SceneObject::FindChild(const std::string& path) const {
  const SceneObject* current = this;
  std::size_t start = 0;
  while (current && start <= path.size()) {
    auto slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const SceneObject* next = nullptr;
    for (auto& child : current->children_) {
      if (child->Name() == part) {
        next = child.get();
        break;
      }
    }
    current = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<SceneObject*>(current);
}

bool SceneObject::IsChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

int SceneObject::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

// The index counts places after the object has been taken out: with A, B, C, moving A to 1 gives
// B, A, C. Values out of range are clamped to the ends.
void SceneObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  int current = SiblingIndex();
  if (current < 0) return;
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  auto self = std::move(list[current]);
  list.erase(list.begin() + current);
  list.insert(list.begin() + index, std::move(self));
}

// Hands ownership to the caller but leaves parent_ and scene_ as they were. Dropping the result
// destroys the object with its subtree.
std::unique_ptr<SceneObject> SceneObject::DetachFromParentOrScene() {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == this) {
      auto self = std::move(*it);
      list.erase(it);
      return self;
    }
  }
  return nullptr;
}

void SceneObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& child : children_) child->SetSceneRecursive(scene);
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf counts the object itself, so this also refuses an object as its own parent. Either
  // move would make a cycle in the ownership tree.
  if (parent && parent->IsChildOf(*this)) {
    Debug::LogError("Cannot make '" + Name() + "' a child of its own descendant '" + parent->Name() + "'");
    return;
  }
  // World placement and activity depend on the old parents, so they are read before the object is
  // detached.
  Vector3 worldPosition = transform_.position();
  Quaternion worldRotation = transform_.rotation();
  Vector3 worldScale = transform_.lossyScale();
  bool wasActive = activeInHierarchy();

  auto self = DetachFromParentOrScene();
  if (!self) return;
  Transform::NoteChange();
  if (parent) {
    parent_ = parent;
    SetSceneRecursive(parent->scene_);
    parent->children_.push_back(std::move(self));
  } else {
    parent_ = nullptr;
    scene_->roots_.push_back(std::move(self));
  }
  if (worldPositionStays) {
    transform_.SetPosition(worldPosition);
    transform_.SetRotation(worldRotation);
    Vector3 parentScale = parent ? parent->transform_.lossyScale() : Vector3(1);
    // Divides per axis: world scale 6 under a parent of scale 2 gives local 3. Where the parent's
    // scale is 0 the local one becomes 0, which avoids a division by zero.
    transform_.SetLocalScale(Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                                     parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                                     parentScale.z != 0 ? worldScale.z / parentScale.z : 0));
  }
  bool nowActive = activeInHierarchy();
  if (scene_ && scene_->building_) return;
  // A move between two active parents, or two inactive ones, tells the engine nothing.
  if (!wasActive && nowActive) Engine::OnActivated(*this);
  if (wasActive && !nowActive) Engine::OnDeactivated(*this);
}

Component* SceneObject::AddComponent(const std::string& typeName) {
  const TypeInfo* info = TypeRegistry::FindByName(typeName);
  if (!info || !info->factory) {
    Debug::LogWarning("Cannot add component of unknown type '" + typeName + "' to '" + Name() + "'");
    return nullptr;
  }
  return AttachComponent(info->factory());
}

// Takes ownership and returns null for a null component. `type` lets a caller name the type to
// look up; otherwise the dynamic type is used. The owner is set before the engine hears of the
// component.
Component* SceneObject::AttachComponent(std::unique_ptr<Component> component,
                                        const std::type_info* type) {
  if (!component) return nullptr;
  // Required components come first, so the newcomer's wake step finds them.
  const Component& attached = *component;
  const TypeInfo* info =
      TypeRegistry::Find(type ? std::type_index(*type) : std::type_index(typeid(attached)));
  if (info) {
    for (const TypeInfo* t = info; t; t = t->base) {
      for (const auto& required : t->requiredComponents) {
        // AddComponent comes back through AttachComponent, so the requirements of a required
        // component are met too. Requirements of base types are reached by the loop over `base`.
        if (!GetComponent(required)) AddComponent(required);
      }
    }
  }
  Component* raw = component.get();
  raw->owner_ = this;
  if (raw->Name().empty()) raw->SetName(Name());
  components_.push_back(std::move(component));
  Engine::OnComponentAttached(*raw);
  return raw;
}

// A registered name matches that type and those derived from it, and an unregistered one must
// equal TypeName(). The component attached first wins.
Component* SceneObject::GetComponent(const std::string& typeName) const {
  const TypeInfo* wanted = TypeRegistry::FindByName(typeName);
  for (auto& c : components_) {
    if (wanted) {
      const Component& component = *c;
      const TypeInfo* actual = TypeRegistry::Find(typeid(component));
      if (actual && actual->IsA(*wanted)) return c.get();
    } else if (c->TypeName() == typeName) {
      return c.get();
    }
  }
  return nullptr;
}

}  // namespace engine
