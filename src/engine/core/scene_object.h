#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/cast_cache.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

// An object in a scene: a named node of the hierarchy with a transform and components.
class SceneObject : public Object {
 public:
  // Creates a root object in the given scene, else the active scene.
  static SceneObject* Create(const std::string& name = "New Object", Scene* scene = nullptr);
  // Creates a child of `parent` at zero local placement.
  static SceneObject* CreateChild(const std::string& name, SceneObject& parent);

  ~SceneObject() override;

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Wakes and enables, or disables, the components that change state.
  void SetActive(bool active);

  Scene* GetScene() const { return scene_; }
  SceneObject* Parent() const { return parent_; }
  SceneObject& Root();
  bool IsRoot() const { return parent_ == nullptr; }
  int Depth() const;
  // Moves this object under `parent` (null: to the root of its scene). With
  // worldPositionStays the world placement is kept, else the local one.
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  SceneObject* GetChild(int index) const;
  const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
  // A direct child by name, or a path of names separated by "/".
  SceneObject* FindChild(const std::string& path) const;
  bool IsChildOf(const SceneObject& ancestor) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto* raw = new T(std::forward<Args>(args)...);
    raw->SetSteps(StepsOf<T>());
    return static_cast<T*>(AttachComponent(std::unique_ptr<Component>(raw), &typeid(T)));
  }
  // Adds a component of a registered type; null when the name is unknown.
  Component* AddComponent(const std::string& typeName);
  Component* AttachComponent(std::unique_ptr<Component> component,
                             const std::type_info* type = nullptr);

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  Component* GetComponent(const std::string& typeName) const;

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = CachedComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = CachedComponentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth-first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children_)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  // This object first, then its parents.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const SceneObject* o = this; o; o = o->parent_) {
      if (!includeInactive && !o->activeInHierarchy()) continue;
      if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const SceneObject* o = this; o; o = o->parent_) {
      if (!includeInactive && !o->activeInHierarchy()) continue;
      for (auto* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }

  // Walks this object and its descendants in hierarchy order.
  template <class F>
  void ForEachInHierarchy(F&& visit) {
    visit(*this);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInHierarchy(visit);
  }

 private:
  friend class Engine;
  friend struct Cloner;
  friend class Scene;
  friend class Scenes;
  explicit SceneObject(std::string name);
  SceneObject(const SceneObject& other);  // used by Instantiate

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto& child : children_) child->CollectInChildren(out, includeInactive);
  }
  std::unique_ptr<SceneObject> DetachFromParentOrScene();
  void SetSceneRecursive(Scene* scene);

  Transform transform_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  Scene* scene_ = nullptr;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace engine
