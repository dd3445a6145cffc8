/*
 * Offers a list of answers on pooled buttons and reports the position of the one chosen. Init
 * hides the panel and wires the buttons and the hide-complete event, so it has to run before the
 * first SetAlternatives. That call stores the list and, if the panel is not showing, fills the
 * buttons before asking the panel to show. A button click passes the checks in
 * OnAlternativeSelected, is raised as an index, and then recolours the pool.
 */
#include "ui/widgets/player_dialog_panel.h"

#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "ui/panels/panel_supervisor.h"

namespace Core::Gui {
namespace {

using PanelSupervision::PanelSupervisor;
constexpr const char* kHideComplete = "PlayerDialogPanel.OnHideComplete";

const bool kRegistered = [] {
  engine::TypeRegistry::Register<PlayerDialogPanel>("Core.Gui.PlayerDialogPanel")
      .Field("alternativeButtons", [](PlayerDialogPanel& p, const nlohmann::json& j) {
        // Entries that do not resolve are skipped, but an object without the button component
        // still adds an empty Ref. That is why the loops over the pool test each button.
        p.alternativeButtons.clear();
        if (!j.is_array()) return;
        for (const auto& entry : j) {
          if (engine::SceneObject* o = engine::SceneFile::ResolveRef(entry))
            p.alternativeButtons.push_back(o->GetComponent<PlayerDialogPanelAlternative>());
        }
      });
  return true;
}();

}  // namespace

// The component is stored as a Ref to its engine base and cast across to the interface on use; an
// empty Ref gives null.
PanelSupervision::ISupervisedPanel* PlayerDialogPanel::Panel() const {
  return dynamic_cast<PanelSupervision::ISupervisedPanel*>(supervisedPanel_.Get());
}

void PlayerDialogPanel::Init() {
  isVisible_ = false;
  Owner().SetActive(false);
  auto* panel = GetComponent<PanelSupervision::ISupervisedPanel>();
  supervisedPanel_ = dynamic_cast<engine::Component*>(panel);
  if (panel) {
    // Removing under the same owner and name first keeps a repeated Init from stacking a second
    // listener.
    panel->Events().OnHideComplete().RemoveListener(SceneAction<>(this, kHideComplete, nullptr));
    panel->Events().OnHideComplete().AddListener(
        SceneAction<>(this, kHideComplete, [this] { isVisible_ = false; }));
  }
  for (auto& button : alternativeButtons)
    if (button) Subscribe(*button);
}

void PlayerDialogPanel::OnDestroy() {
  if (auto* panel = Panel())
    panel->Events().OnHideComplete().RemoveListener(SceneAction<>(this, kHideComplete, nullptr));
}

void PlayerDialogPanel::Subscribe(PlayerDialogPanelAlternative& button) {
  // Clearing first keeps one click from counting twice after a repeated Init. It also drops
  // listeners that others added to this button's event.
  button.AlternativeSelected.Clear();
  button.AlternativeSelected.Add(
      [this](PlayerDialogPanelAlternative* sender) { OnAlternativeSelected(sender); });
}

void PlayerDialogPanel::SetAlternatives(const std::vector<const DialogNode*>& alternatives) {
  dialogAlternatives_ = alternatives;
  // Through the scene's supervisor when it has one. Making one here would initialise every panel
  // of the scene again and hide the open conversation view, so a scene without one (shown through
  // the GUI manager) has the panel shown and hidden directly.
  PanelSupervision::ISupervisedPanel* panel = Panel();
  if (!isVisible_) {
    Owner().SetActive(true);
    UpdateAlternatives();
    if (panel && PanelSupervisor::Exists()) {
      PanelSupervisor::Instance().ShowPanel(Owner().Name(), nullptr, std::nullopt);
    } else if (panel) {
      panel->Show();
    }
  } else if (panel && PanelSupervisor::Exists()) {
    PanelSupervisor::Instance().HidePanel(Owner().Name(), nullptr, std::nullopt);
  } else if (panel) {
    panel->Hide();
  }
  // Also reached after asking for a hide: the panel counts as showing until the hide-complete
  // listener clears the flag.
  isVisible_ = true;
}

// Leaves the stored list, the buttons and the generation alone. The next SetAlternatives takes the
// show branch and refills the pool.
void PlayerDialogPanel::Hide() {
  isVisible_ = false;
  Owner().SetActive(false);
}

void PlayerDialogPanel::OnAlternativeSelected(PlayerDialogPanelAlternative* sender) {
  // A pooled button keeps the index of the list it was last filled for. One that is hidden now,
  // or was filled for an earlier list, must not choose in the current one; nor may one that was
  // switched off by an earlier choice.
  if (!sender || !sender->IsVisible() || sender->Generation != generation_ ||
      (sender->Button() && !sender->Button()->IsInteractable()) || sender->Index < 0 ||
      sender->Index >= static_cast<int>(dialogAlternatives_.size())) {
    return;
  }
  AlternativeClicked(sender->Index);
}

void PlayerDialogPanel::AlternativeClicked(int i) {
  AlternativeSelected.Invoke(i);
  // The match is on Index, not on the sender: for i = 1 the button with Index 1 is highlighted and
  // the others are disabled.
  for (auto& button : alternativeButtons)
    if (button) button->SetSelected(button->Index == i);
}

void PlayerDialogPanel::DisableAlternatives() {
  for (auto& button : alternativeButtons)
    if (button) button->SetVisibility(false);
}

void PlayerDialogPanel::UpdateAlternatives() {
  // Switching every button off marks it as free. Filling one switches it on again, so the search
  // below moves on to the next button by itself.
  DisableAlternatives();
  ++generation_;
  for (std::size_t index = 0; index < dialogAlternatives_.size(); ++index) {
    PlayerDialogPanelAlternative* free = nullptr;
    for (auto& button : alternativeButtons) {
      if (button && !button->Owner().activeSelf()) {
        free = button.Get();
        break;
      }
    }
    // With two buttons and three answers, the third answer gets here: both buttons are active, so
    // the first is cloned and the copy stays in the pool. With no button to clone, nothing is
    // filled.
    if (!free) {
      PlayerDialogPanelAlternative* first = nullptr;
      for (auto& button : alternativeButtons)
        if (button && !first) first = button.Get();
      if (!first) return;
      engine::SceneObject& original = first->Owner();
      engine::SceneObject* clone = engine::Instantiate(original, original.Parent(), false);
      clone->GetTransform().SetLocalScale(original.GetTransform().localScale());
      clone->GetTransform().SetLocalPosition(original.GetTransform().localPosition());
      free = clone->GetComponent<PlayerDialogPanelAlternative>();
      alternativeButtons.push_back(free);
      // The copy constructor does not carry listeners over, so without this a click on the clone
      // would reach nobody.
      Subscribe(*free);
    }
    free->Generation = generation_;
    free->AssignAndShowAlternative(*dialogAlternatives_[index], static_cast<int>(index));
  }
}

}  // namespace Core::Gui
