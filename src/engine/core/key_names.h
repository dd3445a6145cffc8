#pragma once

#include <string>

#include "engine/core/input.h"

namespace engine {

// Keys asked for by the short lower-case names that code writes: "a".."z", "0".."9" (the main
// keyboard's digits), "[0]".."[9]" (the keypad), "f1".."f12", "space", "return", "escape",
// "backspace", "tab", "delete", "up", "down", "left", "right", "left shift", "left ctrl",
// "mouse 0".."mouse 6" and so on. A name that stands for no key reads as a key that is up.
class KeyNames {
 public:
  // None when the name stands for no key; names are lower case ("Q" stands for none).
  static KeyCode FromShortName(const std::string& name);
  static bool GetKey(const std::string& name);
  static bool GetKeyDown(const std::string& name);
  static bool GetKeyUp(const std::string& name);
};

}  // namespace engine
