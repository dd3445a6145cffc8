/*
 * Searches a dialog's node graph, totals scores along its paths and rewires it by resolving links.
 * Listing and lookups share VisitNodes, which marks nodes with a fresh walk number, so a node
 * reached twice is handled once. GetMaxScore instead follows each path on its own, with a depth
 * limit. Resolve first claims the nodes and applies node links, then grafts tree links, then warns
 * of those left over.
 */
#include "dialogs/models/dialog.h"

#include <algorithm>

#include "dialogs/dialog_cache.h"
#include "engine/core/debug.h"
#include "scoring/score.h"

namespace Core::Dialogs::Models {
namespace {

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // A blank text must stop here: substr would throw on npos.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// Takes sum by value, so sibling branches stay apart: 3 at the root and children worth 2 and -1
// give 5 and 2, and best keeps 5. The depth limit also ends the recursion on a cycle. A root has
// depth 0, so a leaf at depth 20 still counts.
void MaxScoreWalk(const DialogNode& node, const std::string& scoreName, int depth, std::int32_t sum,
                  std::optional<std::int32_t>& best) {
  if (depth > Dialog::kMaxScoreDepth) return;
  for (const auto& score : node.Scores) {
    if (score.Name == scoreName) {
      sum += score.Value;
      break;
    }
  }
  if (node.Children.empty()) {
    if (!best || sum > *best) best = sum;
    return;
  }
  for (const auto& child : node.Children) {
    if (child) MaxScoreWalk(*child, scoreName, depth + 1, sum, best);
  }
}

}  // namespace

std::vector<std::string> Dialog::Categories() const {
  std::vector<std::string> result;
  std::string_view rest = Category;
  while (!rest.empty()) {
    const auto cut = rest.find_first_of(";,");
    std::string piece = Trimmed(rest.substr(0, cut));
    if (!piece.empty()) result.push_back(std::move(piece));
    // Without this break the last piece would repeat forever: npos + 1 wraps to 0 and removes
    // nothing.
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return result;
}

template <class Visit>
void Dialog::VisitNodes(Visit&& visit) const {
  // A node starts at 0 and the first walk gets 1, so marks need no resetting. Visit must not start
  // another walk, which overwrites marks, or change a child list the stack points into.
  const std::uint64_t mark = ++s_walks;
  // An explicit stack: generated or hostile trees may nest deeper than the call stack allows.
  std::vector<const std::shared_ptr<DialogNode>*> stack;
  for (const auto& root : Roots) {
    stack.push_back(&root);
    while (!stack.empty()) {
      const std::shared_ptr<DialogNode>& current = *stack.back();
      stack.pop_back();
      if (!current || current->visitMark_ == mark) continue;
      current->visitMark_ = mark;
      if (visit(current)) return;
      for (auto child = current->Children.rbegin(); child != current->Children.rend(); ++child) {
        stack.push_back(&*child);
      }
    }
  }
}

Dialog::NodeList Dialog::GetAllNodes() const {
  NodeList result;
  VisitNodes([&](const std::shared_ptr<DialogNode>& node) {
    result.push_back(node);
    return false;
  });
  return result;
}

std::shared_ptr<DialogNode> Dialog::GetNodeForId(std::int32_t nodeId,
                                                 bool includeExternalTreelinks) const {
  std::shared_ptr<DialogNode> found;
  VisitNodes([&](const std::shared_ptr<DialogNode>& node) {
    if (node->Id != nodeId) return false;
    // The walk goes on after a skip, so this dialog's own node with the same id can still be
    // found.
    if (!includeExternalTreelinks && node->OwningDialog().get() != this) return false;
    found = node;
    return true;
  });
  return found;
}

std::shared_ptr<DialogNode> Dialog::GetParent(const DialogNode& node) const {
  std::shared_ptr<DialogNode> found;
  VisitNodes([&](const std::shared_ptr<DialogNode>& candidate) {
    for (const auto& child : candidate->Children) {
      if (child.get() == &node) {
        found = candidate;
        return true;
      }
    }
    return false;
  });
  return found;
}

std::int32_t Dialog::GetMaxScore(const Core::Score& score) const {
  return GetMaxScore(score.Name());
}

std::int32_t Dialog::GetMaxScore(const std::string& scoreName) const {
  std::optional<std::int32_t> best;
  for (const auto& root : Roots) {
    if (root) MaxScoreWalk(*root, scoreName, 0, 0, best);
  }
  // Totals of -2 and -5 leave best at -2, which becomes 0 here; so does having no leaf within the
  // depth limit.
  return std::max<std::int32_t>(0, best.value_or(0));
}

std::span<DialogNode* const> Dialog::TreeLinks::NodesOf(const Dialog& dialog) {
  held_ = dialog.GetAllNodes();
  nodes_.clear();
  for (const auto& node : held_) nodes_.push_back(node.get());
  return nodes_;
}

std::shared_ptr<DialogNode> Dialog::TreeLinks::FindNode(std::string_view reference) {
  return DialogCache::GetNodeFor(reference);
}

DialogNode* Dialog::TreeLinks::ParentOf(const Dialog& dialog, const DialogNode& node) {
  return dialog.GetParent(node).get();
}

namespace {

// Compares control blocks, not addresses, so an expired owner is never mistaken for a new dialog
// at the same address.
bool SameOwner(const std::weak_ptr<Dialog>& a, const std::shared_ptr<Dialog>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

void Dialog::Resolve() {
  TreeLinks links;
  Resolve(links);
}

void Dialog::Resolve(LinkContext& context) {
  // Taken before any grafting, so nodes that a tree link newly brings in keep their own dialog as
  // owner during this call.
  const std::span<DialogNode* const> nodes = context.NodesOf(*this);
  // Throws std::bad_weak_ptr unless a shared_ptr owns this dialog.
  const auto self = shared_from_this();
  // Nodes taken out of the tree below stay alive until every pass has seen them.
  NodeList removed;

  for (DialogNode* node : nodes) {
    if (!SameOwner(node->Dialog, self)) {
      node->Dialog = self;
      context.OwnerChanged(*node);
    }
    if (node->Links.empty() || node->Links.front().NodeLink.empty()) continue;
    DialogText& reference = node->Links.front().NodeLink;
    if (auto linked = context.FindNode(reference)) {
      // Moved, not copied: the links are emptied next.
      node->AudioFileLink = std::move(reference);
      node->LanguageSpecifications = linked->LanguageSpecifications;
      // This drops a TreeLink in the same entry too, so the next pass leaves the node alone.
      node->Links.clear();
    } else {
      engine::Debug::LogWarning("COULD NOT FIND LINK FOR: " + reference);
    }
  }

  for (DialogNode* node : nodes) {
    if (node->Links.empty() || node->Links.front().TreeLink.empty()) continue;
    auto linked = context.FindNode(node->Links.front().TreeLink);
    if (!linked) continue;
    DialogNode* parent = context.ParentOf(*this, *node);
    NodeList& list = parent ? parent->Children : Roots;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const std::shared_ptr<DialogNode>& n) { return n.get() == node; });
    if (it != list.end()) {
      removed.push_back(std::move(*it));
      list.erase(it);
    }
    // Appended, so the order of siblings can change: A, link, B becomes A, B, linked.
    list.push_back(std::move(linked));
    context.ListChanged(*this, parent);
    node->Links.clear();
  }

  for (DialogNode* node : nodes) {
    if (node->Links.empty()) continue;
    engine::Debug::LogWarning("Found unresolved content link after resolve " +
                              node->Links.front().TreeLink + " " + node->Links.front().NodeLink);
  }
}

}  // namespace Core::Dialogs::Models
