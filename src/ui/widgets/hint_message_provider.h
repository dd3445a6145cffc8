#pragma once

#include <memory>

#include "app/scene_event.h"
#include "engine/core/object.h"
#include "foundation/highlander.h"
#include "foundation/message_data.h"
#include "foundation/message_provider.h"
#include "ui/widgets/message_view_model.h"

namespace Core::Gui {

// The scene's hints: shown one at a time in a message bubble through a queueing message provider,
// with two scene events when a hint comes up (its show starts, and it is fully shown).
class HintMessageProvider : public Utilities::Highlander<HintMessageProvider> {
 public:
  HintMessageProvider() = default;
  HintMessageProvider(const HintMessageProvider& other)
      : Utilities::Highlander<HintMessageProvider>(other), _messagePanel(other._messagePanel) {}

  engine::Ref<MessageViewModel> _messagePanel;
  SceneEvent<>& OnShowHint() { return _onShowHint; }
  SceneEvent<>& OnShowingHint() { return _onShowingHint; }

  MessageViewModel* Panel() const { return provider_ ? provider_->MessagePanel() : nullptr; }
  void ShowMessage(std::shared_ptr<Utilities::IMessageData> message);
  void ShowMessage(std::shared_ptr<Utilities::IMessageData> message, float timeout);
  void StopAllMessages();

  void OnAwake() override;

 private:
  SceneEvent<> _onShowHint;
  SceneEvent<> _onShowingHint;
  std::unique_ptr<Utilities::MessageProvider> provider_;
};

}  // namespace Core::Gui
