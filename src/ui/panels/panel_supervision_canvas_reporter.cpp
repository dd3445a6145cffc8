/*
 * Hands the active panels below its own object to the panel supervisor and then initialises them,
 * sub scripts first.
 */
#include "ui/panels/panel_supervision_canvas_reporter.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "ui/panels/i_supervised_panel_sub_script.h"
#include "ui/panels/panel_supervisor.h"

namespace {

// Runs during static initialisation, so the type is known by name before main starts.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<PanelSupervisionCanvasReporter>("PanelSupervisionCanvasReporter");
  return true;
}();

}  // namespace

void PanelSupervisionCanvasReporter::Start() {
  using Core::Gui::PanelSupervision::ISupervisedPanel;
  using Core::Gui::PanelSupervision::PanelSupervisor;
  // Active ones only, unlike the supervisor's own wake-up search.
  const auto panels = Owner().GetComponentsInChildren<ISupervisedPanel>(false);
  PanelSupervisor& supervisor = PanelSupervisor::Instance();
  // Registration comes before Init, so an accepted panel already has its supervisor assigned when
  // it initialises. The result is ignored because it does not tell whether the panel was accepted.
  for (ISupervisedPanel* panel : panels) supervisor.AddPanel(*panel);
  for (ISupervisedPanelSubScript* script :
       Owner().GetComponentsInChildren<ISupervisedPanelSubScript>(false)) {
    script->Init();
  }
  // A panel rejected as a duplicate is initialised too.
  for (ISupervisedPanel* panel : panels) panel->Init();
}
