#pragma once

#include <optional>
#include <string>

#include "engine/core/math_types.h"

namespace engine::ui {

class Image;

// A cursor the app draws itself (a UI image standing in for the system cursor): where it is, in
// screen pixels, and the name of the image it shows. Its owner reports it every frame it is shown
// and clears it when it hides or goes, so the headless presenter can tell the learner.
class DrawnCursor {
 public:
  struct State {
    Vector2 position{0, 0};
    std::string image;
  };
  // Keeps one drawn cursor's report: reported while shown, cleared once when it stops showing or
  // goes, so one cursor that hides does not clear another's report each frame.
  class Reporter {
   public:
    // Reports the image's sprite at `position` while `shown` (with an image), else withdraws.
    void Update(bool shown, const Vector2& position, const Image* image);
    void Withdraw();

   private:
    bool reported_ = false;
  };

  static const std::optional<State>& Current() { return Slot(); }
  static void Report(const Vector2& position, std::string image) {
    Slot() = State{position, std::move(image)};
  }
  static void Clear() { Slot().reset(); }

 private:
  static std::optional<State>& Slot() {
    static std::optional<State> state;
    return state;
  }
};

}  // namespace engine::ui
