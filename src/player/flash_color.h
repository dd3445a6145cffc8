#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/math/animation_curve.h"

namespace engine {
class Material;
}

namespace Core {

// Makes a world object blink: while blinking, the chosen colour channels of its materials'
// "_Color" follow `blinkCurve` over 2 s periods and the others keep their base. It drives the
// materials of the object's own renderer, then those of every mesh renderer of the object and
// below it (the object's own mesh renderer again first), as the renderers' own copies, so other
// objects that draw with the same material assets do not blink along. The triggers blink it
// while they listen.
class FlashColor : public engine::Component {
 public:
  static constexpr float kPeriod = 2.0f;
  static constexpr const char* kColorProperty = "_Color";

  engine::AnimationCurve blinkCurve;
  bool flashR = true;
  bool flashG = false;
  bool flashB = true;
  bool blinkFromStart = false;

  // Starts (true: a new period begins now) or stops blinking; stopping gives every driven
  // material its base colour back.
  virtual void Blink(bool blink);
  bool IsBlinking() const { return shouldBlink; }
  // The base colour of every driven material, in the walk's order.
  const std::vector<engine::Color>& BaseColors() const { return baseColors; }

  void Start() override;
  void Update() override;

 private:
  // One driven material: its place in the walk, and the alpha it is to keep.
  struct Driven {
    engine::Material& material;
    std::size_t index;
    bool ownRenderer;
    float rendererAlpha;  // the current alpha of the first material of its renderer
  };
  template <class F>
  void ForEachDriven(F&& visit);

  bool shouldBlink = false;
  float lastReset = 0;
  std::vector<engine::Color> baseColors;
};

}  // namespace Core
