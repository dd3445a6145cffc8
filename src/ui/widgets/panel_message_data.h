#pragma once

#include <string>

#include "engine/core/sprite.h"

namespace Core::Gui {

// A message that scenario scripts post to the game's message panel.
class PanelMessageData {
 public:
  const std::string& Body() const { return body_; }
  void SetBody(std::string value) { body_ = std::move(value); }
  const engine::SpritePtr& Sprite() const { return sprite_; }
  void SetSprite(engine::SpritePtr value) { sprite_ = std::move(value); }
  const std::string& Title() const { return title_; }
  void SetTitle(std::string value) { title_ = std::move(value); }

 private:
  std::string body_;
  engine::SpritePtr sprite_;
  std::string title_;
};

// A queued panel message with the seconds to show it.
class MessageAndTime {
 public:
  MessageAndTime(PanelMessageData messageData, float time)
      : MessageData(std::move(messageData)), Time(time) {}
  PanelMessageData MessageData;
  float Time;
};

}  // namespace Core::Gui
