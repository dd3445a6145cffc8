#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "foundation/color_observable.h"
#include "foundation/observable_behaviour.h"
#include "ui/panels/i_supervised_panel.h"
#include "ui/panels/i_supervised_panel_sub_script.h"

namespace Core::Gui::PanelSupervision {
class TwoStatePanel;
}

namespace Core::Gui {

// The timed feedback box beside the conversation: shows one text (with an optional title and
// colour) for a number of seconds on the scaled clock, then hides itself. A text that arrives
// while another shows first hides the old one; the new one is shown once the hide is over. The
// panel supervisor calls Init once when it wakes.
class FeedbackPanel : public PropertyBindingSystem::ObservableBehaviour,
                      public ISupervisedPanelSubScript {
 public:
  using Callback = std::function<void()>;

  FeedbackPanel() = default;
  FeedbackPanel(const FeedbackPanel& other);

  engine::Ref<engine::ui::Text> feedBackTitleText;
  engine::Ref<engine::ui::Text> feedbackText;

  const engine::Color& Color() const { return color_.Value(); }
  void SetColor(const engine::Color& value);
  bool IsVisible() const { return isVisible_; }
  // Of the two-state panel on the same object (the show and the hide each take it); 0 without.
  float TransitionDuration() const;
  PanelSupervision::TwoStatePanel* MessagePanel() const;
  PanelSupervision::ISupervisedPanel* Panel() const;
  float TimeLeftOnCurrentMessage() const;
  float HideFeedbackTime() const { return hideFeedbackTime_; }

  void Init() override { InitInternal(); }
  virtual void ShowFeedback(const std::string& feedback, float time, const std::string& title,
                            std::optional<engine::Color> displayColor = std::nullopt);
  virtual void InitInternal();

  void Show();
  void Hide(bool snap, Callback onCompleted);
  void Hide() { Hide(false, nullptr); }
  void Hide(bool snap) { Hide(snap, nullptr); }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void OnHideComplete();
  void Write(const std::string& title, const std::string& text);

  PropertyBindingSystem::ColorObservable color_{"Color", engine::Color::White()};
  engine::Color defaultColor_ = engine::Color::White();
  std::string nextTitleTextString_;
  std::string nextTextString_;
  engine::Color nextColor_ = engine::Color::White();
  float hideFeedbackTime_ = 0;
  mutable engine::Ref<engine::Component> panel_;
  mutable engine::Ref<PanelSupervision::TwoStatePanel> messagePanel_;
  bool isVisible_ = false;
};

}  // namespace Core::Gui
