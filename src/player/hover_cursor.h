#pragma once

#include <memory>

#include "player/cursor_asset.h"
#include "player/cursor_data.h"
#include "player/pointer_hover_behaviour.h"

namespace Core {

// Shows another cursor image while the pointer is over the object.
class HoverCursor : public PointerHoverBehaviour<engine::Transform> {
 public:
  // Scene settings.
  std::shared_ptr<CursorAsset> cursorAsset;
  engine::Color overrideColor = engine::Color::White();
  bool useOverrideColor = false;

  // The image it has on the pointer's stack while hovered; null otherwise.
  const CursorDataPtr& PushedCursor() const { return pushed_; }

 protected:
  void OnHoverStart() override;
  // Withdraws its own image, not whatever another pushed on top since.
  void OnHoverEnd() override;
  // A hover cut short by disabling or destroying the effect takes its image back too.
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Withdraw();
  CursorDataPtr pushed_;
};

}  // namespace Core
