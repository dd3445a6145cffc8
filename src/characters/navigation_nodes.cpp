/*
 * Gathers the active waypoint nodes under one scene object into a list and answers alias lookups
 * from it. Awake fills the list, so it is ready when Start hands the component to the hub. The
 * lookups read it through Nodes(), which leaves out destroyed nodes, so a node's removal needs no
 * new collection, while an added node does.
 */
#include "characters/navigation_nodes.h"

#include "app/brisdal_sim.h"
#include "characters/navigation_node.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

// Nodes named with it (the ends of routes) keep their names and take no number.
constexpr const char* kKeepNameMark = "End";

const bool kRegistered = [] {
  engine::TypeRegistry::Register<NavigationNodes>("Core.NavigationNodes")
      .Field("hookUpBrisdalSim", &NavigationNodes::hookUpBrisdalSim);
  return true;
}();

}  // namespace

void NavigationNodes::Awake() { CollectNodes(); }

void NavigationNodes::Start() {
  if (!hookUpBrisdalSim) return;
  if (BrisdalSim* hub = BrisdalSim::Instance()) hub->SetNavNodeManager(this);
}

void NavigationNodes::CollectNodes() {
  nodes_.clear();
  int counter = 0;
  for (NavigationNode* node : Owner().GetComponentsInChildren<NavigationNode>()) {
    nodes_.emplace_back(node);
    engine::SceneObject& object = node->Owner();
    // The mark counts anywhere in the name, with case respected. Such a node is already in the
    // list by now and only misses the renaming.
    if (object.Name().find(kKeepNameMark) != std::string::npos) continue;
    object.SetName(kNodeNamePrefix + std::to_string(counter++));
  }
}

std::vector<NavigationNode*> NavigationNodes::Nodes() const {
  std::vector<NavigationNode*> live;
  for (const auto& ref : nodes_) {
    if (NavigationNode* node = ref.Get()) live.push_back(node);
  }
  return live;
}

NavigationNode* NavigationNodes::FindNodeByAlias(const std::string& name) const {
  NavigationNode* found = nullptr;
  for (NavigationNode* node : Nodes()) {
    // The loop runs on after a match, so a later node replaces an earlier one.
    if (node->Alias() == name) found = node;
  }
  return found;
}

std::vector<NavigationNode*> NavigationNodes::FindNodesByAlias(const std::string& name) const {
  std::vector<NavigationNode*> found;
  for (NavigationNode* node : Nodes()) {
    if (node->Alias() == name) found.push_back(node);
  }
  return found;
}

NavigationNode* NavigationNodes::FindRandomNodeByAlias(const std::string& name,
                                                       const AIAgent* agent) const {
  const std::vector<NavigationNode*> candidates = FindNodesByAlias(name);
  if (candidates.empty()) return nullptr;
  const int count = static_cast<int>(candidates.size());
  const int start = engine::Random::Range(0, count);
  for (int step = 0; step < count; ++step) {
    // The remainder wraps the walk: with three candidates and start 2 it visits 2, 0, 1. A null
    // agent counts as visiting nowhere, so only full nodes are passed over.
    NavigationNode* node = candidates[static_cast<std::size_t>((start + step) % count)];
    if (!node->IsFull() && !node->HasAgent(agent)) return node;
  }
  // Every node is taken: the caller still gets a place to go.
  return candidates[static_cast<std::size_t>(start)];
}

}  // namespace Core
