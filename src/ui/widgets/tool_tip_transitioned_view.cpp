/*
 * Publishes view texts as observable values and runs a prompt whose buttons are locked while it
 * animates. The setters hand each new value to an observable together with the view's
 * PropertyChanged handler. Show and Hide only start animations; the listeners added in OnAwake
 * update visibility and button input as the transition controller reports progress.
 */
#include "ui/widgets/tool_tip_transitioned_view.h"

#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "ui/panels/transition_animation_controller.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<PromptViewModel>("Core.Gui.PromptViewModel")
      .Field("defaultButtonText", &PromptViewModel::defaultButtonText)
      .Field("button",
             [](PromptViewModel& p, const nlohmann::json& j) {
               // The scene stores a reference to an object, so the button component is looked up
               // on it. A reference that does not resolve leaves the field as it was.
               if (auto* o = engine::SceneFile::ResolveRef(j))
                 p.button = o->GetComponent<engine::ui::Button>();
             })
      .Field("alternativeButton", [](PromptViewModel& p, const nlohmann::json& j) {
        if (auto* o = engine::SceneFile::ResolveRef(j))
          p.alternativeButton = o->GetComponent<engine::ui::Button>();
      });
  return true;
}();

}  // namespace

void ToolTipTransitionedView::SetTitle(const std::string& value) {
  title_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
}

void ToolTipTransitionedView::SetText(const std::string& value) {
  text_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
}

// The copy refers to the same buttons and takes the default caption. Title, text, captions, the
// alternative button's visibility flag and the shown state start from their initial values.
PromptViewModel::PromptViewModel(const PromptViewModel& other)
    : ToolTipTransitionedView(other),
      button(other.button),
      alternativeButton(other.alternativeButton),
      defaultButtonText(other.defaultButtonText) {}

void PromptViewModel::SetButtonText(const std::string& value) {
  buttonText_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
}

void PromptViewModel::SetAlternativeButtonText(const std::string& value) {
  alternativeButtonText_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
}

void PromptViewModel::SetIsAlternativeButtonVisible(bool value) {
  isAlternativeButtonVisible_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
}

void PromptViewModel::SetButtonsInteractable(bool value) {
  if (button) button->SetInteractable(value);
  if (alternativeButton) alternativeButton->SetInteractable(value);
}

void PromptViewModel::OnAwake() {
  TransitionAnimationController* controller = Transition();
  // Without a controller no listener is added, Show and Hide start nothing, and IsVisible stays
  // false.
  if (!controller) return;
  TransitionEvents& events = controller->Events();
  // Input returns only here, on completed animate-in. After an animate-out the buttons stay locked
  // until the next showing, and IsVisible stays true until that animate-out has completed.
  events.OnAnimateInCompleted().AddListener(
      SceneAction<>(this, "PromptViewModel.InCompleted", [this] {
        isVisible_ = true;
        SetButtonsInteractable(true);
      }));
  events.OnAnimateOutCompleted().AddListener(
      SceneAction<>(this, "PromptViewModel.OutCompleted", [this] { isVisible_ = false; }));
  events.OnAnimate().AddListener(
      SceneAction<>(this, "PromptViewModel.Animate", [this] { SetButtonsInteractable(false); }));
}

void PromptViewModel::Show() {
  // A caption set earlier wins. The default, once filled in, is itself such a caption, so changing
  // defaultButtonText later has no effect on the next Show unless the caption is emptied.
  if (ButtonText().empty()) SetButtonText(defaultButtonText);
  if (TransitionAnimationController* controller = Transition()) controller->AnimateIn();
}

void PromptViewModel::Hide() {
  if (TransitionAnimationController* controller = Transition()) controller->AnimateOut();
}

}  // namespace Core::Gui
