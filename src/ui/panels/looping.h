#pragma once

namespace Core::Gui::Animation {

// How a tween repeats; the numbers are the tween library's loop kinds.
enum class Looping : int {
  Restart = 0,      // each loop starts again from the start value
  Yoyo = 1,         // every other loop runs backwards
  Incremental = 2,  // each loop continues from where the last ended
};

}  // namespace Core::Gui::Animation
