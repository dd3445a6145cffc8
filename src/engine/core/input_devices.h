#pragma once

#include <string>

namespace engine {

// What the input settings and the connected devices add to Input: named buttons and whether a
// mouse is there. Read for the current frame, like Input.
class InputDevices {
 public:
  // Named buttons: "Submit" (Return, keypad Enter), "Cancel" (Escape), and the keys of the
  // "Horizontal" (A, D, arrows left and right) and "Vertical" (W, S, arrows up and down) axes.
  // An unknown name is never down.
  static bool GetButton(const std::string& button);
  static bool GetButtonDown(const std::string& button);
  static bool GetButtonUp(const std::string& button);

  // Whether a mouse is connected; true unless a test or the presenter says otherwise, and again
  // after an engine reset.
  static bool mousePresent();
  static void SetMousePresent(bool present);
};

}  // namespace engine
