/*
 * Stores one message's texts, display time, arrow placement and callbacks as plain values behind
 * IMessageData, for a provider to read when it shows the message.
 */
#pragma once

#include <memory>
#include <string>

#include "foundation/i_message_data.h"

namespace Core::Utilities {

// A plain user message; it comes with its own (empty) hide event.
class MessageData : public IMessageData {
 public:
  // A listener can be added right after construction, since the event is not null unless a caller
  // later sets it so.
  MessageData() : hideEvent_(std::make_shared<SceneEvent<>>()) {}
  // Delegates first so that this form has a hide event too. A display time of 0 means
  // MessageProvider starts no timer for the message.
  MessageData(std::string title, std::string body, float displayTime = 0) : MessageData() {
    title_ = std::move(title);
    body_ = std::move(body);
    displayTime_ = displayTime;
  }

  std::shared_ptr<SceneEvent<>> OnHideMessageEvent() const override { return hideEvent_; }
  // Listeners added to the previous event stay with that one and are not carried over.
  void SetOnHideMessageEvent(std::shared_ptr<SceneEvent<>> event) override {
    hideEvent_ = std::move(event);
  }
  std::string Title() const override { return title_; }
  void SetTitle(const std::string& value) override { title_ = value; }
  std::string Body() const override { return body_; }
  void SetBody(const std::string& value) override { body_ = value; }
  Callback OnMessageBecameVisible() const override { return onVisible_; }
  void SetOnMessageBecameVisible(Callback callback) override { onVisible_ = std::move(callback); }
  Callback OnMessageBecameHidden() const override { return onHidden_; }
  void SetOnMessageBecameHidden(Callback callback) override { onHidden_ = std::move(callback); }
  bool UseTooltipArrow() const override { return useTooltipArrow_; }
  void SetUseTooltipArrow(bool value) override { useTooltipArrow_ = value; }
  engine::Vector2 PinLocation2D() const override { return pinLocation2D_; }
  void SetPinLocation2D(const engine::Vector2& value) override { pinLocation2D_ = value; }
  // Null when no object is set or it no longer lives; the provider then places the arrow by
  // PinLocation2D().
  engine::SceneObject* WorldObject() const override { return worldObject_.Get(); }
  void SetWorldObject(engine::SceneObject* value) override { worldObject_ = value; }
  float DisplayTime() const override { return displayTime_; }
  void SetDisplayTime(float seconds) override { displayTime_ = seconds; }

 private:
  std::shared_ptr<SceneEvent<>> hideEvent_;
  std::string title_;
  std::string body_;
  Callback onVisible_;
  Callback onHidden_;
  bool useTooltipArrow_ = false;
  engine::Vector2 pinLocation2D_{0, 0};
  // Refers to the object without owning it.
  engine::Ref<engine::SceneObject> worldObject_;
  float displayTime_ = 0;
};

}  // namespace Core::Utilities
