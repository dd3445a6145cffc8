/*
 * Answers named-button queries by expanding the name to a short list of keys and asking Input
 * about each, so a button counts as soon as one of its keys passes the test. No button state is
 * kept here. What is kept is the mouse-presence flag, a function-local static that the getter and
 * the setter share.
 */
#include "engine/core/input_devices.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/input.h"

namespace engine {
namespace {

// The first call registers the reset hook, once. A reset before that call has nothing to restore,
// as the flag still starts out true.
bool& MousePresentFlag() {
  static bool present = true;
  static const bool kResetHooked = [] {
    Engine::AddResetHook([] { MousePresentFlag() = true; });
    return true;
  }();
  (void)kResetHooked;
  return present;
}

// The keys behind a named button; empty for an unknown name.
std::vector<KeyCode> ButtonKeys(const std::string& button) {
  if (button == "Submit") return {KeyCode::Return, KeyCode::KeypadEnter};
  if (button == "Cancel") return {KeyCode::Escape};
  if (button == "Horizontal")
    return {KeyCode::A, KeyCode::D, KeyCode::LeftArrow, KeyCode::RightArrow};
  if (button == "Vertical") return {KeyCode::W, KeyCode::S, KeyCode::UpArrow, KeyCode::DownArrow};
  return {};
}

// Stops at the first key that passes; an unknown name yields no keys and so gives false.
template <class Test>
bool AnyKey(const std::string& button, Test test) {
  for (KeyCode key : ButtonKeys(button))
    if (test(key)) return true;
  return false;
}

}  // namespace

bool InputDevices::GetButton(const std::string& button) { return AnyKey(button, &Input::GetKey); }
bool InputDevices::GetButtonDown(const std::string& button) {
  return AnyKey(button, &Input::GetKeyDown);
}
bool InputDevices::GetButtonUp(const std::string& button) {
  return AnyKey(button, &Input::GetKeyUp);
}
bool InputDevices::mousePresent() { return MousePresentFlag(); }
void InputDevices::SetMousePresent(bool present) { MousePresentFlag() = present; }

}  // namespace engine
