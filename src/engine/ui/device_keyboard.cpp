/*
 * Keeps the open keyboard request in one shared slot. Each ending goes through End, which fixes
 * the status and empties the slot, while callers holding the pointer can still read the text and
 * the outcome.
 */
#include "engine/ui/device_keyboard.h"

#include "engine/core/engine.h"
#include "engine/ui/text_metrics.h"

namespace engine::ui {
namespace {

std::shared_ptr<DeviceKeyboard>& Open_() {
  static std::shared_ptr<DeviceKeyboard> open;
  return open;
}

const bool kResetHook = [] {
  Engine::AddResetHook([] {
    // The local copy keeps the keyboard alive while End empties the slot in the middle of the
    // call.
    if (auto open = Open_()) open->Cancel();
  });
  return true;
}();

}  // namespace

std::shared_ptr<DeviceKeyboard> DeviceKeyboard::Open(const std::string& text) {
  (void)kResetHook;
  if (auto previous = Open_()) previous->Cancel();
  Open_() = std::shared_ptr<DeviceKeyboard>(new DeviceKeyboard(text));
  return Open_();
}

std::shared_ptr<DeviceKeyboard> DeviceKeyboard::Current() {
  const auto& open = Open_();
  return open && open->active() ? open : nullptr;
}

void DeviceKeyboard::Type(const std::string& characters) {
  if (active()) text_ += characters;
}

void DeviceKeyboard::Backspace() {
  if (active()) text_ = Utf8DropLast(text_);
}

void DeviceKeyboard::Confirm() { End(Status::Done); }
void DeviceKeyboard::Cancel() { End(Status::Canceled); }

void DeviceKeyboard::End(Status status) {
  // The first ending wins: Cancel after Confirm leaves Done.
  if (!active()) return;
  status_ = status;
  if (Open_().get() == this) Open_().reset();
}

}  // namespace engine::ui
