/*
 * Joins the message panel chosen in the scene to a message queue and forwards show and hide
 * requests to it. The panel reference is loaded from the scene data, and the queue receives that
 * panel when it is built, either on waking or on the first earlier request.
 */
#include "foundation/user_message_provider.h"

#include "engine/core/scene_file.h"
#include "engine/core/type_registry.h"
#include "ui/panels/i_supervised_panel.h"
#include "ui/widgets/message_view_model.h"

namespace Core::Utilities {

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<UserMessageProvider>("Core.Utilities.UserMessageProvider")
      .Field("messagePanel", [](UserMessageProvider& p, const nlohmann::json& v) {
        // Anything but a JSON object counts as no reference, and an unresolved reference leaves
        // the panel null.
        engine::SceneObject* object = v.is_object() ? engine::SceneFile::ResolveRef(v) : nullptr;
        p.messagePanel = object ? object->GetComponent<Core::Gui::MessageViewModel>() : nullptr;
      });
  return true;
}();

}  // namespace

void UserMessageProvider::OnAwake() {
  // Builds a new provider even if Provider() made one earlier; that one is destroyed here.
  provider_ = std::make_unique<MessageProvider>(this, messagePanel.Get());
  Core::Gui::MessageViewModel* viewModel = messagePanel.Get();
  if (auto* panel = viewModel ? viewModel->SupervisedPanel() : nullptr) {
    // Bound to this component, so it falls silent once the provider is gone.
    panel->Events().OnHideStart().AddListener(SceneAction<>(
        static_cast<const engine::Object*>(this), "UserMessageProvider.TooltipOff", [this] {
          // The panel is read again when the event fires, not captured, so a reference changed or
          // cleared since waking is respected.
          if (auto* bubble = messagePanel.Get()) bubble->SetTooltipArrowActive(false);
        }));
  }
}

MessageProvider& UserMessageProvider::Provider() {
  // Uses the panel as set at this moment, which may be null.
  if (!provider_) provider_ = std::make_unique<MessageProvider>(this, messagePanel.Get());
  return *provider_;
}

void UserMessageProvider::ShowMessage(std::shared_ptr<IMessageData> message) {
  Provider().ShowMessage(std::move(message));
}

void UserMessageProvider::ShowMessage(std::shared_ptr<IMessageData> message, float timeout) {
  Provider().ShowMessage(std::move(message), timeout);
}

void UserMessageProvider::HideCurrentMessage() { Provider().HideCurrentMessage(); }

void UserMessageProvider::StopAllMessages() { Provider().StopAllMessages(); }

}  // namespace Core::Utilities
