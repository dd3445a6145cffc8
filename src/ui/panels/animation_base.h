#pragma once

#include <string>

#include "engine/core/component.h"
#include "ui/panels/i_animation.h"

namespace Core::Gui {

// A named animation component; siblings find a transition by its name.
class AnimationBase : public engine::Component, public virtual IAnimation {
 public:
  std::string _name = "Unnamed Animation";

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  virtual bool IsAnimating() const = 0;
};

}  // namespace Core::Gui
