/*
 * Shows one feedback text for a limited time and swaps in a newer one through the panel's hide
 * transition. ShowFeedback records the request as the next text, then either writes it at once or,
 * when a text is already up, starts a hide. Update starts the hide once the time is past.
 * OnHideComplete then compares the next text with the written one, to choose between showing it
 * and restoring the default colour. InitInternal has to run first, because it attaches that
 * listener.
 */
#include "ui/widgets/feedback_panel.h"

#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "foundation/user_message_provider.h"
#include "ui/panels/two_state_panel.h"

namespace Core::Gui {
namespace {

constexpr const char* kHideComplete = "FeedbackPanel.OnHideComplete";

template <class T>
std::function<void(FeedbackPanel&, const nlohmann::json&)> TextField(
    engine::Ref<T> FeedbackPanel::*member) {
  // A reference that resolves to no object leaves the member as it was.
  return [member](FeedbackPanel& p, const nlohmann::json& j) {
    if (engine::SceneObject* o = engine::SceneFile::ResolveRef(j)) p.*member = o->GetComponent<T>();
  };
}

const bool kRegistered = [] {
  engine::TypeRegistry::Register<FeedbackPanel>("Core.Gui.FeedbackPanel")
      .Field("feedBackTitleText", TextField(&FeedbackPanel::feedBackTitleText))
      .Field("feedbackText", TextField(&FeedbackPanel::feedbackText));
  return true;
}();

}  // namespace

// The cached panel references, the pending text and the timing are not copied, so the copy looks
// up the panels on its own object and starts as not visible.
FeedbackPanel::FeedbackPanel(const FeedbackPanel& other)
    : PropertyBindingSystem::ObservableBehaviour(other),
      feedBackTitleText(other.feedBackTitleText),
      feedbackText(other.feedbackText),
      color_("Color", other.color_.Value()) {}

PanelSupervision::ISupervisedPanel* FeedbackPanel::Panel() const {
  if (!panel_) {
    panel_ = dynamic_cast<engine::Component*>(GetComponent<PanelSupervision::ISupervisedPanel>());
  }
  return dynamic_cast<PanelSupervision::ISupervisedPanel*>(panel_.Get());
}

PanelSupervision::TwoStatePanel* FeedbackPanel::MessagePanel() const {
  if (!messagePanel_) messagePanel_ = GetComponent<PanelSupervision::TwoStatePanel>();
  return messagePanel_.Get();
}

float FeedbackPanel::TransitionDuration() const {
  PanelSupervision::TwoStatePanel* panel = MessagePanel();
  return panel ? panel->TransitionDuration() : 0;
}

float FeedbackPanel::TimeLeftOnCurrentMessage() const {
  return std::max(0.0f, hideFeedbackTime_ - static_cast<float>(engine::Time::time()));
}

void FeedbackPanel::SetColor(const engine::Color& value) {
  color_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
}

void FeedbackPanel::InitInternal() {
  // Color() is this class's accessor, so the colour in force at initialisation becomes the one
  // restored later.
  defaultColor_ = Color();
  nextColor_ = Color();
  isVisible_ = false;
  if (auto* panel = Panel()) {
    // Removing the same owner and name first keeps a repeated call from attaching the listener
    // twice.
    panel->Events().OnHideComplete().RemoveListener(SceneAction<>(this, kHideComplete, nullptr));
    panel->Events().OnHideComplete().AddListener(
        SceneAction<>(this, kHideComplete, [this] { OnHideComplete(); }));
  }
}

void FeedbackPanel::OnDestroy() {
  if (auto* panel = Panel())
    panel->Events().OnHideComplete().RemoveListener(SceneAction<>(this, kHideComplete, nullptr));
}

void FeedbackPanel::Write(const std::string& title, const std::string& text) {
  if (feedBackTitleText) feedBackTitleText->SetText(title);
  if (feedbackText) feedbackText->SetText(text);
}

void FeedbackPanel::ShowFeedback(const std::string& feedback, float time, const std::string& title,
                                 std::optional<engine::Color> displayColor) {
  if (auto* panel = Panel()) panel->Show();
  // The box takes its show and its hide transitions out of the reading time.
  hideFeedbackTime_ = static_cast<float>(engine::Time::time()) + time + 2 * TransitionDuration();
  nextTitleTextString_ = title;
  nextTextString_ = feedback;
  nextColor_ = displayColor.value_or(defaultColor_);
  // Feedback and user messages never show together.
  if (Utilities::UserMessageProvider::Exists())
    Utilities::UserMessageProvider::Instance().StopAllMessages();
  if (isVisible_) {
    // Nothing is written yet: OnHideComplete does that, so the old words stay in place during the
    // hide. The new text's clock is already running.
    Hide(false);
    return;
  }
  if (displayColor) SetColor(*displayColor);
  Write(title, feedback);
  Show();
}

void FeedbackPanel::Show() {
  isVisible_ = true;
  if (auto* panel = Panel()) panel->Show();
}

void FeedbackPanel::Hide(bool snap, Callback onCompleted) {
  // Cleared before the panel call, so that a Show made by OnHideComplete within that call is not
  // overwritten.
  isVisible_ = false;
  if (auto* panel = Panel()) panel->Hide(std::move(onCompleted), snap);
}

void FeedbackPanel::Update() {
  if (isVisible_ && engine::Time::time() > hideFeedbackTime_) Hide(false);
}

void FeedbackPanel::OnHideComplete() {
  const std::string shown = feedbackText ? feedbackText->text() : std::string();
  // With "A" written and "B" pending the two differ, so B is shown; when B's own time ends both
  // are "B" and the box stays hidden.
  if (!nextTextString_.empty() && nextTextString_ != shown) {
    SetColor(nextColor_);
    Write(nextTitleTextString_, nextTextString_);
    Show();
  } else {
    SetColor(defaultColor_);
  }
}

}  // namespace Core::Gui
