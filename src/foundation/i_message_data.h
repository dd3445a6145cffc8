#pragma once

#include <functional>
#include <memory>

#include "app/scene_event.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "foundation/i_message.h"

namespace Core::Utilities {

// A user message with what the message panel needs to show and hide it.
class IMessageData : public Core::Gui::IMessage {
 public:
  using Callback = std::function<void()>;

  // Raising it asks the provider to hide this message; none when absent.
  virtual std::shared_ptr<SceneEvent<>> OnHideMessageEvent() const = 0;
  virtual void SetOnHideMessageEvent(std::shared_ptr<SceneEvent<>> event) = 0;
  // Called once the panel has finished showing this message.
  virtual Callback OnMessageBecameVisible() const = 0;
  virtual void SetOnMessageBecameVisible(Callback callback) = 0;
  // Called once the panel has finished hiding this message.
  virtual Callback OnMessageBecameHidden() const = 0;
  virtual void SetOnMessageBecameHidden(Callback callback) = 0;
  virtual bool UseTooltipArrow() const = 0;
  virtual void SetUseTooltipArrow(bool value) = 0;
  // Where the arrow points when no world object is given.
  virtual engine::Vector2 PinLocation2D() const = 0;
  virtual void SetPinLocation2D(const engine::Vector2& value) = 0;
  // Takes precedence over the 2D pin.
  virtual engine::SceneObject* WorldObject() const = 0;
  virtual void SetWorldObject(engine::SceneObject* value) = 0;
  // Seconds of scaled time until the message hides itself; 0 keeps it.
  virtual float DisplayTime() const = 0;
  virtual void SetDisplayTime(float seconds) = 0;
};

}  // namespace Core::Utilities
