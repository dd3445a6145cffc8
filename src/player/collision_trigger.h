#pragma once

#include "engine/physics/contact_listener.h"
#include "player/reaction.h"

namespace Core {

// Fires when the learner's own object walks into its trigger volume while it listens; no
// distance or talking test.
class CollisionTrigger : public Reaction, public engine::ContactListener {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Core
