#pragma once

#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace Core {

class GUIManagedPanel;

// The older way of showing panels by name, for scenes without a panel supervisor: a per-scene
// registry of managed panels keyed by their registration names. It registers itself as the hub's
// GUI manager when it wakes. A panel registered under a name followed by "Mobile" is used in place
// of the plain one when both exist.
class GUIManager : public engine::Component {
 public:
  static constexpr const char* c_mobilesuffix = "Mobile";

  GUIManager() = default;
  // A copy starts with an empty registry.
  GUIManager(const GUIManager& other) : engine::Component(other) {}

  // False when a panel is already registered under the panel's name.
  bool RegisterGUI(GUIManagedPanel* panel);
  // The mobile form of the name, else the plain one, else none.
  GUIManagedPanel* GetPanel(const std::string& guiName) const;
  // False when there is no panel of that name.
  bool ShowGUI(const std::string& guiName);
  // Hides the mobile form and the plain one, each when registered.
  void HideGUI(const std::string& guiName);
  // By the plain name only; true when nothing (alive) is registered under it.
  bool IsVisible(const std::string& guiName) const;
  engine::SceneObject* GetPanelObject(const std::string& guiName) const;
  // By the plain name only: the T on the panel's object, else the first among its descendants
  // (inactive ones included), else none.
  template <class T>
  T* GetGUIComponent(const std::string& guiName) const {
    GUIManagedPanel* panel = Registered(guiName);
    if (!panel) return nullptr;
    engine::SceneObject& object = PanelOwner(*panel);
    if (T* own = object.GetComponent<T>()) return own;
    return object.GetComponentInChildren<T>(true);
  }

 protected:
  void Awake() override;

 private:
  GUIManagedPanel* Registered(const std::string& name) const;
  static engine::SceneObject& PanelOwner(GUIManagedPanel& panel);

  std::map<std::string, engine::Ref<GUIManagedPanel>> panelRepository_;
};

}  // namespace Core
