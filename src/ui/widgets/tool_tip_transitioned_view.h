#pragma once

#include <stdexcept>
#include <string>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "foundation/bool_observable.h"
#include "foundation/i_notify_property_changed.h"
#include "foundation/property_changed_event_handler.h"
#include "foundation/string_observable.h"
#include "ui/panels/transitioned_view.h"

namespace Core::Gui {

// Where a tooltip arrow points, and whether that is a screen position.
struct ArrowIndicatorData {
  bool IsScreenSpace = false;
  engine::Vector3 Position{0, 0, 0};
};

// Base of views that show through their transition controller and carry an optional arrow, with
// bindable "Title" and "Text".
class ToolTipTransitionedView : public TransitionedView,
                                public PropertyBindingSystem::INotifyPropertyChanged {
 public:
  ToolTipTransitionedView() = default;
  ToolTipTransitionedView(const ToolTipTransitionedView& other) : TransitionedView(other) {}

  PropertyBindingSystem::PropertyChangedEventHandler* PropertyChanged() override {
    return &propertyChanged_;
  }
  const std::string& Title() const { return title_.Value(); }
  void SetTitle(const std::string& value);
  const std::string& Text() const { return text_.Value(); }
  void SetText(const std::string& value);

  virtual void SetArrowIndicatorData(const ArrowIndicatorData& data) = 0;
  virtual void SetToolTipArrowActive(bool isActive) = 0;

 private:
  PropertyBindingSystem::StringObservable title_{"Title"};
  PropertyBindingSystem::StringObservable text_{"Text"};
  PropertyBindingSystem::PropertyChangedEventHandler propertyChanged_;
};

// What the prompt provider asks of a view that it shows and hides.
class ITemporaryViewModelHack {
 public:
  virtual ~ITemporaryViewModelHack() = default;
  virtual bool IsVisible() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

// A prompt with one or two buttons; its buttons take input only while it is fully shown.
class PromptViewModel : public ToolTipTransitionedView, public ITemporaryViewModelHack {
 public:
  PromptViewModel() = default;
  PromptViewModel(const PromptViewModel& other);

  engine::Ref<engine::ui::Button> button;
  engine::Ref<engine::ui::Button> alternativeButton;
  std::string defaultButtonText = "Ok";

  const std::string& ButtonText() const { return buttonText_.Value(); }
  void SetButtonText(const std::string& value);
  const std::string& AlternativeButtonText() const { return alternativeButtonText_.Value(); }
  void SetAlternativeButtonText(const std::string& value);
  bool IsAlternativeButtonVisible() const { return isAlternativeButtonVisible_.Value(); }
  void SetIsAlternativeButtonVisible(bool value);
  engine::ui::UiEvent<>* OnButtonClicked() { return button ? &button->onClick : nullptr; }
  engine::ui::UiEvent<>* OnAlternativeButtonClicked() {
    return alternativeButton ? &alternativeButton->onClick : nullptr;
  }

  bool IsVisible() const override { return isVisible_; }
  void Show() override;
  void Hide() override;
  // The prompt has no arrow.
  void SetArrowIndicatorData(const ArrowIndicatorData&) override {
    throw std::logic_error("PromptViewModel.SetArrowIndicatorData is not implemented");
  }
  void SetToolTipArrowActive(bool) override {
    throw std::logic_error("PromptViewModel.SetToolTipArrowActive is not implemented");
  }

 protected:
  void OnAwake() override;

 private:
  void SetButtonsInteractable(bool value);

  PropertyBindingSystem::StringObservable buttonText_{"ButtonText"};
  PropertyBindingSystem::StringObservable alternativeButtonText_{"AlternativeButtonText"};
  PropertyBindingSystem::BoolObservable isAlternativeButtonVisible_{"IsAlternativeButtonVisible"};
  bool isVisible_ = false;
};

}  // namespace Core::Gui
