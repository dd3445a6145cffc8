#pragma once

#include <vector>

#include "engine/core/object.h"
#include "ui/panels/proxiable_blink_control.h"

namespace Sandvoll {

// A blink control that stands for a group of them: it blinks while any member blinks, and
// starting or stopping it starts or stops every member. With controlsChildBlinkers it takes the
// blink controls below its object (inactive ones too) as members when it wakes. It never counts
// as its own member, so a group cannot start or stop itself over and over.
class MultiBlinkController : public Core::Tweening::ProxiableBlinkControl {
 public:
  bool controlsChildBlinkers = false;
  std::vector<engine::Ref<Core::Tweening::ProxiableBlinkControl>> blinkers;

  bool IsBlinking() const override;
  void SetBlinkingState(bool shouldBlink) override;
  void StartBlinking() override;
  void StopBlinking() override;
  void ToggleBlinking() override;

 protected:
  void OnAwake() override;

 private:
  bool IsSelf(const engine::Ref<Core::Tweening::ProxiableBlinkControl>& member) const;
};

}  // namespace Sandvoll
