/*
 * Puts messages on the panel that carries the receiver's object name, and runs the queue behind
 * them. QueueMessage shows an entry itself only when nothing else is queued. ShowEntry starts a
 * timer that removes the entry and hides the panel, and the panel's hide-complete event, hooked in
 * Start, then calls ShowNext for the new head. An entry therefore stays in the queue for as long
 * as it is on display.
 */
#include "game/shell/panel_message_receiver.h"

#include <algorithm>

#include "app/scene_action.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "foundation/execute.h"
#include "foundation/observed_property.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/panels/supervised_panel_base.h"

namespace {

namespace Panels = Core::Gui::PanelSupervision;

// The removals pass no callable, so the receiver and this name together identify the listener.
constexpr const char* kShowNext = "PanelMessageReceiver.ShowNext";

const bool kRegistered = [] {
  // The panel's views bind to these by name.
  engine::TypeRegistry::Register<PanelMessageReceiver>("PanelMessageReceiver")
      .BaseType<Core::PropertyBindingSystem::ObservableBehaviour>()
      .Property(Core::PropertyBindingSystem::ObservedProperty("Title", "String",
                                                              &PanelMessageReceiver::Title))
      .Property(Core::PropertyBindingSystem::ObservedProperty("Body", "String",
                                                              &PanelMessageReceiver::Body));
  return true;
}();

}  // namespace

// The queue is not copied: running timers refer to the source receiver and would never remove
// entries from the copy.
PanelMessageReceiver::PanelMessageReceiver(const PanelMessageReceiver& other)
    : ObservableBehaviour(other),
      title_(other.title_),
      body_(other.body_),
      sprite_(other.sprite_) {}

void PanelMessageReceiver::SetTitle(const std::string& value) {
  title_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
}

void PanelMessageReceiver::SetBody(const std::string& value) {
  body_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
}

void PanelMessageReceiver::SetSprite(engine::SpritePtr value) {
  sprite_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
}

void PanelMessageReceiver::SetMessage(const Core::Gui::PanelMessageData& message,
                                      bool showSupervisedPanel) {
  // The values are set before the panel is asked to show, so it comes up with the new content.
  SetTitle(message.Title());
  SetBody(message.Body());
  SetSprite(message.Sprite());
  if (showSupervisedPanel) ShowPanel();
}

void PanelMessageReceiver::QueueMessage(const Core::Gui::PanelMessageData& message,
                                        float showTime) {
  auto entry = std::make_shared<Core::Gui::MessageAndTime>(message, showTime);
  // Emptiness is tested before the push. With A queued first and B second, A goes up here and B is
  // merely stored until ShowNext reaches it.
  if (messageQueue_.empty()) ShowEntry(entry);
  messageQueue_.push_back(std::move(entry));
}

void PanelMessageReceiver::InstantMessage(const Core::Gui::PanelMessageData& message,
                                          float showTime) {
  // The queue holds the lasting reference to each entry, so clearing it also disarms the timers
  // already running.
  messageQueue_.clear();
  Panels::ISupervisedPanel* panel = Panels::PanelSupervisor::Instance().GetPanel(Owner().Name());
  // A panel that is unknown or already hidden has no hide to wait for, so the message goes through
  // the now empty queue and shows at once. Otherwise it waits for the hide to end, and its time
  // counts from then.
  if (!panel || panel->State() == Panels::TransitionState::Hidden) {
    QueueMessage(message, showTime);
    return;
  }
  HidePanel();
  messageQueue_.push_back(std::make_shared<Core::Gui::MessageAndTime>(message, showTime));
}

void PanelMessageReceiver::HideAndClear() {
  // Cleared before hiding, so that ShowNext finds nothing when the hide completes.
  messageQueue_.clear();
  HidePanel();
}

void PanelMessageReceiver::ShowEntry(const Entry& entry) {
  SetMessage(entry->MessageData, true);
  engine::Ref<PanelMessageReceiver> self(this);
  // Held weakly so that the timer doesn't keep a dropped entry alive. An entry shown twice has two
  // timers: the first to fire removes it, and the second finds it gone.
  std::weak_ptr<Core::Gui::MessageAndTime> shown = entry;
  Core::Utilities::Execute::Delayed(entry->Time, [self, shown] {
    PanelMessageReceiver* receiver = self.Get();
    const Entry still = shown.lock();
    if (!receiver || !still) return;
    auto& queue = receiver->messageQueue_;
    const auto it = std::find(queue.begin(), queue.end(), still);
    if (it == queue.end()) return;
    // The entry itself leaves, not whatever is at the head by now.
    queue.erase(it);
    receiver->HidePanel();
  });
}

void PanelMessageReceiver::ShowNext() {
  // The head can be the entry that was just up: if something other than its timer hid the panel,
  // it is still queued and is shown again.
  if (!messageQueue_.empty()) ShowEntry(messageQueue_.front());
}

Panels::SupervisedPanelBase* PanelMessageReceiver::OwnPanel() {
  return Owner().GetComponent<Panels::SupervisedPanelBase>();
}

void PanelMessageReceiver::ShowPanel() {
  Panels::PanelSupervisor::Instance().ShowPanel(Owner().Name());
}

void PanelMessageReceiver::HidePanel() {
  Panels::PanelSupervisor::Instance().HidePanel(Owner().Name());
}

void PanelMessageReceiver::Start() {
  if (Panels::SupervisedPanelBase* panel = OwnPanel()) {
    // Removing first keeps a single registration should Start run again; two would show the head
    // twice per hide.
    panel->Events().OnHideComplete().RemoveListener(Core::SceneAction<>(this, kShowNext, nullptr));
    panel->Events().OnHideComplete().AddListener(
        Core::SceneAction<>(this, kShowNext, [this] { ShowNext(); }));
  }
}

void PanelMessageReceiver::OnDestroy() {
  // The listener captures a raw pointer to this receiver, so it must not outlive it on the panel.
  if (Panels::SupervisedPanelBase* panel = OwnPanel())
    panel->Events().OnHideComplete().RemoveListener(Core::SceneAction<>(this, kShowNext, nullptr));
}
