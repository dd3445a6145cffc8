#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "foundation/i_message_data.h"

namespace Core {
class DelayedEvent;
}
namespace Core::Gui {
class MessageViewModel;
}

namespace Core::Utilities {

// Shows user messages one at a time on one message panel and queues the
// rest; a queued message is shown when the panel's hide completes.
class MessageProvider {
 public:
  MessageProvider(engine::Component* owner, Core::Gui::MessageViewModel* messagePanel);
  ~MessageProvider();
  MessageProvider(const MessageProvider&) = delete;
  MessageProvider& operator=(const MessageProvider&) = delete;

  Core::Gui::MessageViewModel* MessagePanel() const { return messagePanel_.Get(); }

  void ShowMessage(std::shared_ptr<IMessageData> message);
  // Overwrites the message's display time first.
  void ShowMessage(std::shared_ptr<IMessageData> message, float displayTime);
  // Only while a message is showing.
  void HideCurrentMessage();
  // Drops the queue and hides the visible message.
  void StopAllMessages();
  bool IsShowingMessage() const { return isShowingMessage_; }

 private:
  void OnHideComplete();
  void HidePanel();
  void SetTooltipArrowActive(bool active);
  bool HasPanel() const;
  DelayedEvent* GetDelayedEvent();

  engine::Ref<engine::Component> owner_;
  engine::Ref<Core::Gui::MessageViewModel> messagePanel_;
  std::deque<std::shared_ptr<IMessageData>> queue_;
  engine::Ref<DelayedEvent> delayedEvent_;
  std::shared_ptr<IMessageData> currentMessage_;
  bool isShowingMessage_ = false;
  // Counts the messages put on the panel, so that a timed hide scheduled for
  // one showing does not hide a later one.
  std::uint64_t showCount_ = 0;
  // Listeners left in panel and message events outlive the provider; they
  // check this token before touching it.
  std::shared_ptr<MessageProvider*> self_;
};

}  // namespace Core::Utilities
