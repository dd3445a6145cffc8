#pragma once

#include <memory>

#include "engine/core/object.h"
#include "foundation/highlander.h"
#include "foundation/message_provider.h"

namespace Core::Gui {
class MessageViewModel;
}

namespace Core::Utilities {

// The singleton that owns the user-facing message queue over the message
// panel set in the scene.
class UserMessageProvider : public Highlander<UserMessageProvider> {
 public:
  UserMessageProvider() = default;
  // A copy gets its own queue when it wakes.
  UserMessageProvider(const UserMessageProvider& other)
      : Highlander<UserMessageProvider>(other), messagePanel(other.messagePanel) {}

  void OnAwake() override;

  Core::Gui::MessageViewModel* Panel() const {
    return provider_ ? provider_->MessagePanel() : nullptr;
  }

  void ShowMessage(std::shared_ptr<IMessageData> message);
  void ShowMessage(std::shared_ptr<IMessageData> message, float timeout);
  void HideCurrentMessage();
  void StopAllMessages();
  bool IsShowingMessage() const { return provider_ && provider_->IsShowingMessage(); }

  engine::Ref<Core::Gui::MessageViewModel> messagePanel;

 private:
  // Made on first use when the provider was created before it woke.
  MessageProvider& Provider();

  std::unique_ptr<MessageProvider> provider_;
};

}  // namespace Core::Utilities
