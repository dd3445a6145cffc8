#pragma once

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app/log.h"
#include "engine/core/debug.h"

namespace Core {

// A small generic tree: a value, a parent link and an ordered list of children. Nodes are shared:
// a node owns its children, and the parent link is weak, so a subtree lives as long as someone
// holds its root (or the subtree itself). Walks up the parent links stop where a link would lead
// back to a node already passed, and AddChild refuses a node that would make the tree a cycle.
template <class T>
class GraphNode : public std::enable_shared_from_this<GraphNode<T>> {
 public:
  using Ptr = std::shared_ptr<GraphNode>;

  // Creates a node under `parent` (added to its children), or a root without one.
  static Ptr Create(T value, const Ptr& parent = nullptr) {
    Ptr node(new GraphNode(std::move(value)));
    node->parent_ = parent;
    if (parent) parent->AddChild(node);
    return node;
  }

  const T& Value() const { return value_; }
  void SetValue(T value) { value_ = std::move(value); }

  Ptr Parent() const { return parent_.lock(); }
  // Changes the link only; no child list is touched.
  void SetParent(const Ptr& parent) { parent_ = parent; }

  const std::vector<Ptr>& Children() const { return children_; }
  bool IsRoot() const { return !Parent(); }
  bool IsLeaf() const { return children_.empty(); }
  bool HasChildren() const { return !children_.empty(); }

  // Following the parents up; the node itself when it is a root.
  Ptr Root() { return Ancestors().back(); }

  // The node, its parent, and so on up to and including the root.
  std::vector<Ptr> Ancestors() { return GetAnchestors(this->shared_from_this()); }
  static std::vector<Ptr> GetAnchestors(const Ptr& node) {
    std::vector<Ptr> chain;
    std::unordered_set<const GraphNode*> passed;
    for (Ptr at = node; at && passed.insert(at.get()).second; at = at->Parent()) {
      chain.push_back(at);
    }
    return chain;
  }

  // Nothing when the node is already a child (or would close a cycle); otherwise makes this node
  // its parent and appends it.
  void AddChild(const Ptr& node) {
    if (!node || ContainsChild(node)) return;
    if (node->SubtreeHolds(this)) {
      engine::Debug::LogWarning(Extension::Log::MethodWarning(
          Extension::Log::Creator::Of<GraphNode>(), "AddChild",
          "Refused a child that holds this node; the tree would become a cycle"));
      return;
    }
    node->parent_ = this->shared_from_this();
    children_.push_back(node);
  }

  // Removes a direct child; its parent link stays.
  bool RemoveChild(const Ptr& node) {
    auto it = std::find(children_.begin(), children_.end(), node);
    if (it == children_.end()) return false;
    children_.erase(it);
    return true;
  }

  // Removes the node wherever it is below this one: the first child that holds it gives it up.
  bool RemoveNode(const Ptr& node) {
    if (RemoveChild(node)) return true;
    // A copy, so that a child dropped meanwhile cannot invalidate the walk.
    std::vector<Ptr> children = children_;
    for (const Ptr& child : children) {
      if (child->RemoveNode(node)) return true;
    }
    return false;
  }

  // The node itself or one of its direct children.
  bool ContainsNode(const Ptr& node) const { return node.get() == this || ContainsChild(node); }

  // Depth first, pre-order: the first node whose value equals the wanted one.
  Ptr GetNodeWithValue(const T& desiredValue) {
    if (value_ == desiredValue) return this->shared_from_this();
    for (const Ptr& child : children_) {
      if (Ptr found = child->GetNodeWithValue(desiredValue)) return found;
    }
    return nullptr;
  }

  bool ContainsValue(const T& v) const {
    if (value_ == v) return true;
    return std::any_of(children_.begin(), children_.end(),
                       [&v](const Ptr& child) { return child->ContainsValue(v); });
  }

  // The leaves below this node in depth-first order; never the node itself.
  std::vector<Ptr> GetLeafNodes() const {
    std::vector<Ptr> leafNodes;
    return GetLeafNodes(*this, leafNodes);
  }
  static std::vector<Ptr>& GetLeafNodes(const GraphNode& node, std::vector<Ptr>& leafNodes) {
    for (const Ptr& child : node.children_) {
      if (child->children_.empty()) {
        leafNodes.push_back(child);
      } else {
        GetLeafNodes(*child, leafNodes);
      }
    }
    return leafNodes;
  }

 private:
  explicit GraphNode(T value) : value_(std::move(value)) {}

  bool ContainsChild(const Ptr& node) const {
    return std::find(children_.begin(), children_.end(), node) != children_.end();
  }

  bool SubtreeHolds(const GraphNode* node) const {
    if (node == this) return true;
    return std::any_of(children_.begin(), children_.end(),
                       [node](const Ptr& child) { return child->SubtreeHolds(node); });
  }

  T value_;
  std::vector<Ptr> children_;
  std::weak_ptr<GraphNode> parent_;
};

}  // namespace Core
