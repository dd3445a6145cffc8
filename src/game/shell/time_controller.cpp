/*
 * Watches key presses for an unlock sequence and, once it is complete, flips a switch that allows
 * a reset of the time scale. Update follows the sequence in every frame, on or off, so the same
 * typing turns the control off again.
 */
#include "game/shell/time_controller.h"

#include <string_view>

#include "app/log.h"
#include "engine/core/debug.h"
#include "engine/core/input.h"
#include "engine/core/key_names.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/core/value.h"
#include "engine/text/ascii_case.h"

namespace Vaq::Dunmarrow {
namespace {

const bool kRegistered = [] {
  using T = TimeController;
  engine::TypeRegistry::Register<T>("Vaq.Dunmarrow.TimeController")
      .Field("unlockSequence", &T::unlockSequence)
      .Field("percentageChange", &T::percentageChange)
      .Field("minTimeScale", &T::minTimeScale)
      .Field("maxTimeScale", &T::maxTimeScale);
  return true;
}();

// The key a character of the unlock sequence stands for, by its short name.
std::string KeyNameOf(char c) { return engine::ToLowerAscii(std::string_view(&c, 1)); }

}  // namespace

void TimeController::Awake() {
  isActive = false;
  // One warning is enough, since a single character without a key already blocks the whole
  // sequence.
  for (char c : unlockSequence) {
    const std::string name = KeyNameOf(c);
    if (engine::KeyNames::FromShortName(name) == engine::KeyCode::None) {
      engine::Debug::LogWarning(
          "TimeController: \"" + name + "\" names no key; the unlock sequence cannot be typed",
          this);
      break;
    }
  }
}

void TimeController::FollowUnlockSequence() {
  // An empty sequence unlocks nothing rather than switching every frame.
  if (unlockSequence.empty()) return;
  // The full count is noticed on the next call, so the switch flips one frame after the last key.
  if (currentUnlockSequenceIndex >= static_cast<int>(unlockSequence.size())) {
    currentUnlockSequenceIndex = 0;
    isActive = !isActive;
    engine::Debug::Log(
        Core::Extension::Log::Message(this, "IsActive = " + engine::Value(isActive).ToString(),
                                      engine::LogLevel::Message),
        this);
  }
  // Frames without a press keep the progress; a mouse click counts as a press and so as a wrong
  // key.
  if (!engine::Input::anyKeyDown()) return;
  const char next = unlockSequence[static_cast<std::size_t>(currentUnlockSequenceIndex)];
  if (engine::KeyNames::GetKeyDown(KeyNameOf(next))) {
    ++currentUnlockSequenceIndex;
  } else {
    // The wrong key is not tried as a new first key. In "quequenbirt" the second "q" resets the
    // index to 0, and the "u" after it does not match "q".
    currentUnlockSequenceIndex = 0;
  }
}

void TimeController::Update() {
  FollowUnlockSequence();
  if (!isActive) return;
  if (engine::Input::GetMouseButtonDown(2) || engine::Input::GetKeyUp(engine::KeyCode::Alpha9))
    engine::Time::SetTimeScale(1.0f);
  currentTimeScale = engine::Time::timeScale();
}

}  // namespace Vaq::Dunmarrow
