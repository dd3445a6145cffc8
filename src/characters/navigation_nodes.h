#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Core {

class AIAgent;
class NavigationNode;

// The scene's waypoint graph: the component on the object "NavigationNodes" that collects and
// numbers the nodes below it and finds them by alias for the behaviour agents.
class NavigationNodes : public engine::Component {
 public:
  static constexpr const char* kNodeNamePrefix = "NavigationNode_";

  // Scene setting: registers the graph with the hub when its scene starts.
  bool hookUpBrisdalSim = true;

  // The live nodes in hierarchy order.
  std::vector<NavigationNode*> Nodes() const;

  // The last node whose alias is exactly `name`; null when none.
  NavigationNode* FindNodeByAlias(const std::string& name) const;
  // Every node of that alias, in list order.
  std::vector<NavigationNode*> FindNodesByAlias(const std::string& name) const;
  // From a random start, the first node of the alias (going once round) that is not full and
  // not already visited by `agent`; when every one is, the node at the start anyway. Null when
  // the alias has no node.
  NavigationNode* FindRandomNodeByAlias(const std::string& name, const AIAgent* agent) const;

  // Collects the active nodes below this object again and renames them "NavigationNode_0",
  // "NavigationNode_1", ... (a node whose name contains "End" keeps it and takes no number).
  void CollectNodes();

 protected:
  void Awake() override;
  void Start() override;

 private:
  std::vector<engine::Ref<NavigationNode>> nodes_;
};

}  // namespace Core
