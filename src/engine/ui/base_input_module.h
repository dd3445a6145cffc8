#pragma once

#include "engine/core/component.h"
#include "engine/ui/event_data.h"

namespace engine::ui {

class EventSystem;

// A source of pointer and navigation input for the event system on the same
// object. The event system keeps one module active and calls its Process()
// every frame; every module's UpdateModule() runs first.
class BaseInputModule : public Component {
 public:
  virtual bool IsModuleSupported() const { return true; }
  // Asked every frame: a module that returns true becomes the active one.
  virtual bool ShouldActivateModule() const { return isActiveAndEnabled(); }
  virtual void ActivateModule() {}
  virtual void DeactivateModule() {}
  virtual void UpdateModule() {}
  virtual void Process() = 0;

  EventSystem* eventSystem() const;
};

}  // namespace engine::ui
