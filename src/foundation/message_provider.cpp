/*
 * Shows messages one at a time on a supervised panel and queues those that arrive while it is not
 * hidden. ShowMessage attaches the message's callbacks, hide event and timer and then asks the
 * PanelSupervisor to show the panel. Each way of hiding goes through HidePanel, and the panel's
 * hide-complete event brings OnHideComplete, which takes the next message from the queue.
 * Callbacks that need the provider hold it weakly, so they do nothing once it is destroyed.
 */
#include "foundation/message_provider.h"

#include <cmath>
#include <string>

#include "app/c.h"
#include "app/delayed_event.h"
#include "app/string_extensions.h"
#include "engine/core/debug.h"
#include "foundation/execute.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/widgets/message_view_model.h"

namespace Core::Utilities {

namespace {

using Core::Gui::PanelSupervision::ISupervisedPanel;
using Core::Gui::PanelSupervision::PanelSupervisor;
using Core::Gui::PanelSupervision::TransitionState;

ISupervisedPanel* PanelOf(Core::Gui::MessageViewModel* viewModel) {
  return viewModel ? viewModel->SupervisedPanel() : nullptr;
}

// Runs `action` on the provider while it still exists.
template <class F>
auto Guarded(const std::shared_ptr<MessageProvider*>& self, F action) {
  // A strong copy in the callback would keep the shared pointer alive after the destructor resets
  // self_, and the callback would then use a dead provider.
  std::weak_ptr<MessageProvider*> weak = self;
  return [weak, action]() {
    if (auto alive = weak.lock()) action(**alive);
  };
}

}  // namespace

MessageProvider::MessageProvider(engine::Component* owner,
                                 Core::Gui::MessageViewModel* messagePanel)
    : owner_(owner), messagePanel_(messagePanel), self_(std::make_shared<MessageProvider*>(this)) {
  if (ISupervisedPanel* panel = PanelOf(messagePanel)) {
    // The address held by self_ and the name together identify this listener; the destructor
    // passes the same pair to remove it.
    panel->Events().OnHideComplete().AddListener(SceneAction<>(
        self_.get(), "MessageProvider.OnHideComplete",
        Guarded(self_, [](MessageProvider& provider) { provider.OnHideComplete(); })));
  }
}

MessageProvider::~MessageProvider() {
  if (ISupervisedPanel* panel = PanelOf(messagePanel_.Get())) {
    panel->Events().OnHideComplete().RemoveListener(
        SceneAction<>(self_.get(), "MessageProvider.OnHideComplete", nullptr));
  }
  // From here on the weak pointers in pending timers and listeners no longer lock.
  self_.reset();
}

bool MessageProvider::HasPanel() const { return PanelOf(messagePanel_.Get()) != nullptr; }

void MessageProvider::ShowMessage(std::shared_ptr<IMessageData> message, float displayTime) {
  // Replaces the display time the message carried, even when the message is only queued.
  if (message) message->SetDisplayTime(displayTime);
  ShowMessage(std::move(message));
}

void MessageProvider::ShowMessage(std::shared_ptr<IMessageData> message) {
  if (!message) return;
  if (!HasPanel()) {
    // Nothing to show it on: a provider made without a panel in the scene.
    engine::Debug::LogWarning("No message panel with a supervised panel to show the message '" +
                              message->Title() + "' on; it is dropped");
    return;
  }
  isShowingMessage_ = true;
  // Done before the panel state is checked, so a countdown on the owner's DelayedEvent is stopped
  // for a queued message too.
  if (DelayedEvent* delayed = GetDelayedEvent()) {
    delayed->ClearEventHandlers();
    delayed->StopCountDown();
  }

  Core::Gui::MessageViewModel* viewModel = messagePanel_.Get();
  ISupervisedPanel* panel = viewModel->SupervisedPanel();
  if (panel->State() != TransitionState::Hidden) {
    queue_.push_back(message);
    // A message without display time would never make room; ask it to go.
    if (currentMessage_ && std::abs(currentMessage_->DisplayTime()) < 1e-7f) {
      if (auto hideEvent = currentMessage_->OnHideMessageEvent()) hideEvent->Invoke();
    }
    return;
  }

  currentMessage_ = message;
  // Ties the timer to this showing. If showing 3 has 5 seconds but is hidden after 2 and showing 4
  // follows, the timer of 3 finds 4 in showCount_ and leaves the panel alone.
  const std::uint64_t showing = ++showCount_;
  // The message holds its hide event and the event holds the listener below, so a strong pointer
  // there would form a cycle that keeps the message alive.
  std::weak_ptr<IMessageData> weakMessage = message;
  auto& events = panel->Events();
  // The arrow is placed once the panel has finished showing. A world object takes precedence over
  // the pinned position.
  if (message->UseTooltipArrow()) {
    events.OnShowComplete().AddOneTimeListener(
        Guarded(self_, [weakMessage](MessageProvider& provider) {
          auto shown = weakMessage.lock();
          Core::Gui::MessageViewModel* bubble = provider.messagePanel_.Get();
          if (!shown || !bubble) return;
          bubble->SetTooltipArrowActive(true);
          if (engine::SceneObject* target = shown->WorldObject()) {
            bubble->SetWorldObjectBinding(target, false);
          } else {
            bubble->SetTooltipArrowPosition(shown->PinLocation2D());
          }
        }));
  } else {
    SetTooltipArrowActive(false);
  }
  if (auto onVisible = message->OnMessageBecameVisible()) {
    // One-time, so the callback does not fire again when the next message uses the same panel.
    events.OnShowComplete().AddOneTimeListener([onVisible] { onVisible(); });
  }
  if (auto onHidden = message->OnMessageBecameHidden()) {
    events.OnHideComplete().AddOneTimeListener([onHidden] { onHidden(); });
  }
  if (auto hideEvent = message->OnHideMessageEvent()) {
    hideEvent->AddListener(Guarded(self_, [weakMessage](MessageProvider& provider) {
      try {
        // A mismatch is only logged; the panel is hidden in both cases.
        if (provider.currentMessage_ != weakMessage.lock()) {
          using SE = Core::Extension::StringExtensions;
          engine::Debug::LogWarning(
              SE::B(SE::C("Trying to hide message other than self!", Core::Extension::C::Red)));
        }
        provider.SetTooltipArrowActive(false);
        provider.HidePanel();
      } catch (...) {
        engine::Debug::LogCurrentException("message hide event");
        throw;
      }
    }));
  }
  if (message->DisplayTime() > 0) {
    Execute::Delayed(message->DisplayTime(),
                     Guarded(self_,
                             [showing](MessageProvider& provider) {
                               // Hidden early and followed by another message: that one keeps its
                               // time.
                               if (provider.showCount_ != showing) return;
                               provider.SetTooltipArrowActive(false);
                               provider.HidePanel();
                             }),
                     false);
  }
  viewModel->SetTitle(message->Title());
  viewModel->SetBody(message->Body());
  // Comes last, so the texts and listeners are in place before the panel begins to show.
  PanelSupervisor::Instance().ShowPanel(viewModel->Owner().Name());
}

// Leaves the queue alone, so a waiting message follows once the panel is hidden.
void MessageProvider::HideCurrentMessage() {
  if (!isShowingMessage_) return;
  SetTooltipArrowActive(false);
  HidePanel();
}

void MessageProvider::StopAllMessages() {
  // Cleared before hiding; otherwise OnHideComplete would show the next waiting message.
  queue_.clear();
  SetTooltipArrowActive(false);
  HidePanel();
}

void MessageProvider::OnHideComplete() {
  if (!queue_.empty()) {
    std::shared_ptr<IMessageData> next = queue_.front();
    // Removed before ShowMessage, which may append to the same queue; the local pointer keeps the
    // message alive meanwhile.
    queue_.pop_front();
    ShowMessage(std::move(next));
  } else {
    isShowingMessage_ = false;
  }
}

void MessageProvider::HidePanel() {
  if (Core::Gui::MessageViewModel* viewModel = messagePanel_.Get()) {
    PanelSupervisor::Instance().HidePanel(viewModel->Owner().Name());
  }
}

void MessageProvider::SetTooltipArrowActive(bool active) {
  if (Core::Gui::MessageViewModel* viewModel = messagePanel_.Get()) {
    viewModel->SetTooltipArrowActive(active);
  }
}

// Reuses the component on the owner's object or adds one, and caches it. Null once the owner is
// gone, which ShowMessage tolerates.
DelayedEvent* MessageProvider::GetDelayedEvent() {
  if (DelayedEvent* cached = delayedEvent_.Get()) return cached;
  engine::Component* owner = owner_.Get();
  if (!owner) return nullptr;
  DelayedEvent* found = owner->Owner().GetComponent<DelayedEvent>();
  if (!found) found = owner->Owner().AddComponent<DelayedEvent>();
  delayedEvent_ = found;
  return found;
}

}  // namespace Core::Utilities
