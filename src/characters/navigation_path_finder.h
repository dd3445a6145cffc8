#pragma once

#include <optional>
#include <vector>

#include "characters/priority_queue.h"

namespace Core {

class NavigationNode;

// Routes over the waypoint links: a uniform-cost search whose edge cost is the squared distance
// between nodes, so chains of short hops win over one long hop. The search state lives on the
// nodes (their parent and cost) and is overwritten by every search.
class NavigationPathFinder {
 public:
  NavigationPathFinder();

  // The route from `start` to `end`, both included; empty (no value) when `end` cannot be
  // reached or either end is missing.
  std::optional<std::vector<NavigationNode*>> Search(NavigationNode* start, NavigationNode* end);

  // By cost, smaller first; equal costs compare equal.
  static int ComparePathNode(NavigationNode* const& a, NavigationNode* const& b);

 private:
  std::vector<NavigationNode*> used_;
  PriorityQueue<NavigationNode*> open_;
};

}  // namespace Core
