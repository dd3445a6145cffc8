#pragma once

#include "characters/navigation_node.h"

namespace Core {

// A waypoint with a queue behind it: its visiting agents stand in 1 m slots backwards from the
// node, in the order they registered, and the one at the front is served.
class QueueNavigationNode : public NavigationNode {
 public:
  QueueNavigationNode() = default;
  // A copy starts with an empty queue.
  QueueNavigationNode(const QueueNavigationNode& other) : NavigationNode(other) {}
  QueueNavigationNode& operator=(const QueueNavigationNode&) = delete;

  // The agent's slot: its place k among the visiting agents (the next free place when it is not
  // one of them), k metres behind the node against its forward direction.
  engine::Vector3 GetNextQueuePositionFor(const AIAgent* agent) const;
  // Whether the spot is the front of the queue: within 0.4 m of the node in the ground plane.
  bool PosMatchesLastPos(const engine::Vector3& queuePos) const;

  // The agent standing at the front; null when none (or when it is gone).
  AIAgent* AgentInFront() const;
  void SetAgentInFront(AIAgent* agent);

 private:
  engine::Ref<AIAgent> agentInFront_;
};

}  // namespace Core
