/*
 * Passes hints to a message provider that shows them in the bubble, and turns the bubble panel's
 * show and hide events into hint events. OnAwake creates the provider and attaches the listeners,
 * so messages sent before it are dropped. The bubble must be assigned before the wake, since it is
 * read only there.
 */
#include "ui/widgets/hint_message_provider.h"

#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "ui/panels/i_supervised_panel.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<HintMessageProvider>("Core.Gui.HintMessageProvider")
      .Field("_messagePanel", [](HintMessageProvider& p, const nlohmann::json& j) {
        // An unresolved reference leaves _messagePanel as it was.
        if (engine::SceneObject* o = engine::SceneFile::ResolveRef(j))
          p._messagePanel = o->GetComponent<MessageViewModel>();
      });
  return true;
}();

}  // namespace

void HintMessageProvider::OnAwake() {
  // Created before the panel check, so messages still reach the provider when the early return
  // below skips the events.
  provider_ = std::make_unique<Utilities::MessageProvider>(this, _messagePanel.Get());
  MessageViewModel* bubble = _messagePanel.Get();
  PanelSupervision::ISupervisedPanel* panel = bubble ? bubble->SupervisedPanel() : nullptr;
  if (!panel) {
    engine::Debug::LogWarning("The hint bubble has no supervised panel; hints raise no events",
                              this);
    return;
  }
  // The listener holds a reference instead of the raw pointer, so a hide after the bubble's
  // destruction does nothing.
  const engine::Ref<MessageViewModel> bubbleRef(bubble);
  panel->Events().OnHideStart().AddListener(
      SceneAction<>(this, "HintMessageProvider.HideStart", [bubbleRef] {
        if (bubbleRef) bubbleRef->SetTooltipArrowActive(false);
      }));
  panel->Events().OnShowStart().AddListener(
      SceneAction<>(this, "HintMessageProvider.ShowStart", [this] { _onShowHint.Invoke(); }));
  panel->Events().OnShowComplete().AddListener(
      SceneAction<>(this, "HintMessageProvider.ShowComplete", [this] { _onShowingHint.Invoke(); }));
}

void HintMessageProvider::ShowMessage(std::shared_ptr<Utilities::IMessageData> message) {
  if (provider_) provider_->ShowMessage(std::move(message));
}

void HintMessageProvider::ShowMessage(std::shared_ptr<Utilities::IMessageData> message,
                                      float timeout) {
  // The message is dereferenced to set its time, so null must leave first. The time is set before
  // the provider receives the message.
  if (!message) return;
  message->SetDisplayTime(timeout);
  ShowMessage(std::move(message));
}

void HintMessageProvider::StopAllMessages() {
  if (provider_) provider_->StopAllMessages();
}

}  // namespace Core::Gui
