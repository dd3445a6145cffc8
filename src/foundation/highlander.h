#pragma once

#include "foundation/lowlander.h"

namespace Core::Utilities {

// Base of every singleton service: `class AudioManager : public Highlander<AudioManager>`.
// A subclass may stay on its base's singleton and is then found as the base's instance.
template <class T>
class Highlander : public Lowlander<T> {
 public:
  static T& Instance() { return Lowlander<T>::Self(); }
};

}  // namespace Core::Utilities
