#pragma once

#include "foundation/observable_behaviour.h"

namespace Core::Utilities {

// Root of every singleton component, so code can treat all of them alike.
class Landerbase : public PropertyBindingSystem::ObservableBehaviour {
 public:
  // Runs the lander's own initialization.
  static void Initialize(Landerbase& lander) { lander.Initialize(); }

  virtual void Initialize() = 0;
  // A transient singleton hands over to a newcomer; a non-transient one
  // survives scene loads and makes later duplicates destroy themselves.
  virtual bool IsTransient() const { return true; }

 protected:
  void Awake() override = 0;
  void Start() override = 0;

  // Lifecycle diagnostics are on while the scene's debug switch is. The wake
  // form may create the switch; the quiet form only reads an existing one,
  // for steps (destroy) where creating objects would be wrong.
  static bool IsDebugLogging();
  static bool IsDebugLoggingQuiet();
};

}  // namespace Core::Utilities
