/*
 * Fills one answer button, passes on its first click and shows the outcome in its colours. Awake
 * points a clone's references at its own parts, then wires the click and the colorizers.
 * AssignAndShowAlternative resets the state left by the previous use, and SetSelected later
 * freezes the colours until SetVisibility releases them, which is what lets the panel reuse a
 * button.
 */
#include "ui/widgets/player_dialog_panel_alternative.h"

#include "dialogs/models/dialog_node.h"
#include "dialogs/node_frame.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core::Gui {
namespace {

using BracketType = Dialogs::NodeFrame::BracketType;
using A = PlayerDialogPanelAlternative;

// Builds a loader for one Ref member. A reference that does not resolve leaves the member as it
// was.
template <class T>
std::function<void(A&, const nlohmann::json&)> RefField(engine::Ref<T> A::*member) {
  return [member](A& a, const nlohmann::json& j) {
    if (engine::SceneObject* o = engine::SceneFile::ResolveRef(j)) a.*member = o->GetComponent<T>();
  };
}

const bool kRegistered = [] {
  engine::TypeRegistry::Register<A>("Core.Gui.PlayerDialogPanelAlternative")
      .Field("phraseText", RefField(&A::phraseText))
      .Field("rect", RefField(&A::rect))
      .Field("button", RefField(&A::button));
  return true;
}();

}  // namespace

// The event's listeners, Generation, the selected flag and the click subscription are left out and
// start at their defaults. The references still name the original's parts until Awake remaps them,
// and the entries in graphics are shared with the original.
PlayerDialogPanelAlternative::PlayerDialogPanelAlternative(
    const PlayerDialogPanelAlternative& other)
    : engine::Component(other),
      phraseText(other.phraseText),
      rect(other.rect),
      button(other.button),
      graphics(other.graphics),
      Index(other.Index),
      copy_(other.copy_),
      isVisible_(other.isVisible_) {}

void PlayerDialogPanelAlternative::Awake() {
  if (const auto* original = dynamic_cast<const A*>(copy_.TakeSource(this))) {
    engine::ui::CopyTracker::Remap(phraseText, *original, *this);
    engine::ui::CopyTracker::Remap(rect, *original, *this);
    engine::ui::CopyTracker::Remap(button, *original, *this);
  }
  if (!button) button = GetComponent<engine::ui::Button>();
  if (!rect) rect = GetComponent<engine::ui::RectTransform>();
  // Wired here rather than in the scene so that clones of the button click as well.
  if (button) clickSubscription_ = button->onClick.Add([this] { Clicked(); });

  auto* selectable = GetComponent<engine::ui::Selectable>();
  std::vector<InteractionGraphicColorizer*> colorizers =
      Owner().GetComponents<InteractionGraphicColorizer>();
  if (graphics.empty()) {
    for (auto* colorizer : colorizers) colorizer->SetTargetSelectable(selectable);
    return;
  }
  // Entries and colorizers pair up by position: three entries and one colorizer add two more.
  // Colorizers beyond the last entry are left untouched.
  while (colorizers.size() < graphics.size())
    colorizers.push_back(Owner().AddComponent<InteractionGraphicColorizer>());
  for (std::size_t k = 0; k < graphics.size(); ++k) {
    colorizers[k]->SetData(graphics[k]);
    colorizers[k]->SetTargetSelectable(selectable);
  }
}

// "Go {now}" becomes "Go  now" with two spaces, its own and the one put in for the brace; "[aside]
// Hello" becomes "Hello".
std::string PlayerDialogPanelAlternative::AnswerText(const DialogNode& node) {
  std::string text =
      Dialogs::NodeFrame::RemoveBrackets(node.GetPhrase(), BracketType::SquareBrackets, true);
  return Dialogs::NodeFrame::RemoveBrackets(text, BracketType::CurlyBraces, false);
}

void PlayerDialogPanelAlternative::AssignAndShowAlternative(const DialogNode& node, int index) {
  Index = index;
  isSelected_ = false;
  SetVisibility(true);
  if (phraseText) phraseText->SetText(AnswerText(node));
  // Undoes the disabling that SetSelected(false) did for the previous list.
  if (button) button->SetInteractable(true);
}

void PlayerDialogPanelAlternative::Clicked() {
  if (isSelected_) return;
  // Set before the event is raised, so a click made from within a listener is ignored too. Only a
  // refill clears it.
  isSelected_ = true;
  AlternativeSelected.Invoke(this);
}

void PlayerDialogPanelAlternative::SetSelected(bool selected) {
  for (auto* colorizer : Owner().GetComponents<InteractionGraphicColorizer>()) {
    colorizer->SetColor(selected ? colorizer->Colors().highlightedColor
                                 : colorizer->Colors().disabledColor);
    // Set after the colour so that later pointer events do not replace it.
    colorizer->SetIsIgnoreEventsEnabled(true);
  }
  // The chosen button stays interactable; its selected flag already stops further clicks.
  if (!selected && button) button->SetInteractable(false);
}

void PlayerDialogPanelAlternative::SetVisibility(bool visible) {
  for (auto* colorizer : Owner().GetComponents<InteractionGraphicColorizer>())
    colorizer->SetIsIgnoreEventsEnabled(false);
  isVisible_ = visible;
  Owner().SetActive(visible);
}

}  // namespace Core::Gui
