/*
 * Finds, shows and hides panels through a map from registration name to panel. The manager
 * announces itself to the hub in Awake, and panels then enter the map through RegisterGUI.
 * GetPanel and ShowGUI try the mobile name before the plain one, while HideGUI acts on both. The
 * map's references give null once a panel is destroyed, so a lookup then finds nothing.
 */
#include "ui/widgets/gui_manager.h"

#include "app/brisdal_sim.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "ui/widgets/gui_managed_panel.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<GUIManager>("Core.GUIManager");
  return true;
}();

}  // namespace

void GUIManager::Awake() {
  engine::Debug::Log(engine::TypeRegistry::FullName(typeid(*this)) + ".Awake()", this);
  if (BrisdalSim* hub = BrisdalSim::Instance()) hub->SetGUIManager(this);
}

// A null panel is refused too. try_emplace leaves the first panel of a name in place.
bool GUIManager::RegisterGUI(GUIManagedPanel* panel) {
  if (!panel) return false;
  return panelRepository_.try_emplace(panel->Name(), panel).second;
}

GUIManagedPanel* GUIManager::Registered(const std::string& name) const {
  auto it = panelRepository_.find(name);
  return it == panelRepository_.end() ? nullptr : it->second.Get();
}

// Defined here because the header's template sees GUIManagedPanel only as a forward declaration.
engine::SceneObject& GUIManager::PanelOwner(GUIManagedPanel& panel) { return panel.Owner(); }

GUIManagedPanel* GUIManager::GetPanel(const std::string& guiName) const {
  if (GUIManagedPanel* mobile = Registered(guiName + c_mobilesuffix)) return mobile;
  return Registered(guiName);
}

bool GUIManager::ShowGUI(const std::string& guiName) {
  GUIManagedPanel* panel = GetPanel(guiName);
  if (!panel) return false;
  panel->Show();
  return true;
}

void GUIManager::HideGUI(const std::string& guiName) {
  if (GUIManagedPanel* mobile = Registered(guiName + c_mobilesuffix)) mobile->Hide();
  if (GUIManagedPanel* plain = Registered(guiName)) plain->Hide();
}

bool GUIManager::IsVisible(const std::string& guiName) const {
  GUIManagedPanel* panel = Registered(guiName);
  return panel ? panel->IsVisible : true;
}

engine::SceneObject* GUIManager::GetPanelObject(const std::string& guiName) const {
  GUIManagedPanel* panel = GetPanel(guiName);
  return panel ? &panel->Owner() : nullptr;
}

}  // namespace Core
