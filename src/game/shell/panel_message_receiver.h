#pragma once

#include <deque>
#include <memory>
#include <string>

#include "engine/core/sprite.h"
#include "foundation/observable_behaviour.h"
#include "foundation/sprite_observable.h"
#include "foundation/string_observable.h"
#include "ui/widgets/panel_message_data.h"

namespace Core::Gui::PanelSupervision {
class SupervisedPanelBase;
}

// Shows a message record (title, body, picture) on the supervised panel named like its own scene
// object, through three bound properties "Title", "Body" and "Sprite". It can also run a
// first-in, first-out queue of messages, each shown for its own time; the head of the queue is the
// message on display.
class PanelMessageReceiver : public Core::PropertyBindingSystem::ObservableBehaviour {
 public:
  PanelMessageReceiver() = default;
  // A copy binds its own views and starts with an empty queue.
  PanelMessageReceiver(const PanelMessageReceiver& other);

  std::string Title() const { return title_.Value(); }
  void SetTitle(const std::string& value);
  std::string Body() const { return body_.Value(); }
  void SetBody(const std::string& value);
  engine::SpritePtr Sprite() const { return sprite_.Value(); }
  void SetSprite(engine::SpritePtr value);

  void SetMessage(const Core::Gui::PanelMessageData& message, bool showSupervisedPanel);
  // Shows the message at once when nothing is queued, else after the queued ones.
  void QueueMessage(const Core::Gui::PanelMessageData& message, float showTime);
  // Drops the queue and puts this message up as soon as the panel has hidden.
  void InstantMessage(const Core::Gui::PanelMessageData& message, float showTime);
  void HideAndClear();

  std::size_t QueuedCount() const { return messageQueue_.size(); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  using Entry = std::shared_ptr<Core::Gui::MessageAndTime>;

  void ShowEntry(const Entry& entry);
  // The panel finished hiding: the next queued entry goes up.
  void ShowNext();
  Core::Gui::PanelSupervision::SupervisedPanelBase* OwnPanel();
  void ShowPanel();
  void HidePanel();

  Core::PropertyBindingSystem::StringObservable title_{"Title"};
  Core::PropertyBindingSystem::StringObservable body_{"Body"};
  Core::PropertyBindingSystem::SpriteObservable sprite_{"Sprite"};
  // Entries are compared by identity: a timer whose entry has left the queue does nothing.
  std::deque<Entry> messageQueue_;
};
