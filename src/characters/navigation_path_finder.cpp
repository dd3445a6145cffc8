/*
 * Takes waypoints from a heap in order of cost, starting at 0, and gives each neighbour the
 * cheapest cost and parent seen so far. When the end is taken, the parents are followed back to
 * the start and the list is reversed.
 */
#include "characters/navigation_path_finder.h"

#include <algorithm>

#include "characters/navigation_node.h"

namespace Core {

NavigationPathFinder::NavigationPathFinder() : open_(&NavigationPathFinder::ComparePathNode) {}

int NavigationPathFinder::ComparePathNode(NavigationNode* const& a, NavigationNode* const& b) {
  if (a->Cost() < b->Cost()) return -1;
  if (b->Cost() < a->Cost()) return 1;
  return 0;
}

std::optional<std::vector<NavigationNode*>> NavigationPathFinder::Search(NavigationNode* start,
                                                                         NavigationNode* end) {
  used_.clear();
  open_.Clear();
  if (!start || !end) return std::nullopt;
  start->SetParent(nullptr);
  start->SetCost(0);
  open_.Push(start);
  while (open_.Count() > 0) {
    NavigationNode* node = open_.Pop();
    used_.push_back(node);
    if (node == end) {
      std::vector<NavigationNode*> route;
      for (NavigationNode* n = end; n; n = (n == start) ? nullptr : n->Parent()) route.push_back(n);
      std::reverse(route.begin(), route.end());
      return route;
    }
    for (const auto& link : node->Links()) {
      NavigationNode* next = link.Get();
      if (!next) continue;
      // A node already taken is final: squared distances are never negative, so no later route can
      // be cheaper.
      if (std::find(used_.begin(), used_.end(), next) != used_.end()) continue;
      const float cost = node->Cost() + node->CalcCost(node, next);
      const int queued = open_.IndexOf(next);
      // The old cost is compared only for a queued node; on others it may be left from an earlier
      // search.
      if (queued >= 0 && cost >= next->Cost()) continue;
      next->SetParent(node);
      next->SetCost(cost);
      if (queued >= 0) {
        // The cheaper cost must move the node up in the heap, or a dearer node is taken first
        // and settled before the cheaper route to it is seen.
        open_.Update(queued);
      } else {
        open_.Push(next);
      }
    }
  }
  return std::nullopt;
}

}  // namespace Core
