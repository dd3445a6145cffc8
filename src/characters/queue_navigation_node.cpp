#include "characters/queue_navigation_node.h"

#include <algorithm>

#include "characters/ai_agent.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

// How near the node a spot counts as the front of the queue, in the ground plane.
constexpr float kFrontOfQueueDistance = 0.4f;

const bool kRegistered = [] {
  // The node's scene fields are found through its base.
  engine::TypeRegistry::Register<QueueNavigationNode>("Core.QueueNavigationNode")
      .BaseType<NavigationNode>();
  return true;
}();

}  // namespace

engine::Vector3 QueueNavigationNode::GetNextQueuePositionFor(const AIAgent* agent) const {
  const std::vector<AIAgent*> agents = VisitingAgents();
  const auto it = std::find(agents.begin(), agents.end(), agent);
  const auto slot = static_cast<float>(it - agents.begin());
  return GetTransform().position() - slot * GetTransform().forward();
}

bool QueueNavigationNode::PosMatchesLastPos(const engine::Vector3& queuePos) const {
  return engine::GroundDistance(GetTransform().position(), queuePos) < kFrontOfQueueDistance;
}

AIAgent* QueueNavigationNode::AgentInFront() const { return agentInFront_.Get(); }

void QueueNavigationNode::SetAgentInFront(AIAgent* agent) { agentInFront_ = agent; }

}  // namespace Core
