#pragma once

#include "engine/core/component.h"

namespace Core {

// Marks a place where characters appear. The marker may be drawn in the editor; in play it is
// hidden.
class SpawnPoint : public engine::Component {
 protected:
  void Start() override;
};

}  // namespace Core
