#pragma once

#include <memory>
#include <string>

namespace engine::ui {

// The device's own on-screen text keyboard. Opening one asks the device to let the learner type
// a text that starts as the given one; the request stays visible until the learner confirms it
// (Done) or dismisses it (Canceled). One is open at a time: opening another cancels the first.
// Headless, the terminal presenter answers the request: it shows the keyboard's text and sends
// what the learner types to it (see terminal_presenter.h). Engine::Reset cancels an open one.
class DeviceKeyboard {
 public:
  enum class Status { Visible, Done, Canceled };

  static std::shared_ptr<DeviceKeyboard> Open(const std::string& text);
  // The keyboard that takes typing now; none when every request has ended.
  static std::shared_ptr<DeviceKeyboard> Current();

  const std::string& text() const { return text_; }
  Status status() const { return status_; }
  bool active() const { return status_ == Status::Visible; }

  // What the learner does; ignored once the request has ended.
  void Type(const std::string& characters);
  // Removes the last character (not byte) of the text.
  void Backspace();
  void Confirm();
  void Cancel();

 private:
  explicit DeviceKeyboard(std::string text) : text_(std::move(text)) {}
  void End(Status status);

  std::string text_;
  Status status_ = Status::Visible;
};

}  // namespace engine::ui
