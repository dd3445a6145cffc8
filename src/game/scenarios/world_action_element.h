#pragma once

#include "engine/core/component.h"
#include "game/scenarios/button_organizer.h"

// A thing in a room that a world button opens: a telephone, a radio, a crew member to question.
// What the button organizer and the world buttons ask of it; the element's own behaviour is
// defined by its kinds.
class WorldActionElement : public engine::Component {
 public:
  // Opens the element; `pair` is the pressed button's pair, or null when opened otherwise.
  virtual void ShowOptions(ButtonOrganizer::Pair pair) = 0;
  // Turns the element's sound down (`low`) or back up.
  virtual void ToggleVolume(bool low) = 0;
};
