#pragma once

#include "app/brisdal_sim.h"
#include "dialogs/storyline.h"

namespace Core::PlayerStoryAccess {

// The storyline registered on the scene's hub, or null when there is no hub or no storyline.
inline Storyline* HubStoryline() {
  if (!BrisdalSim::Exists()) return nullptr;
  BrisdalSim* hub = BrisdalSim::Instance();
  return hub ? hub->Storyline().Get() : nullptr;
}

}  // namespace Core::PlayerStoryAccess
