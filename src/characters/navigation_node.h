#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/render/material.h"

namespace engine {
class NavMeshAgent;
class Renderer;
class SceneObject;
}  // namespace engine

namespace Core {

class AIAgent;

// A waypoint that walking characters head for. It sits on a marker object under the scene object
// "NavigationNodes", finds the nodes in its line of sight when its scene starts, keeps tags,
// counts the characters heading for it and hands out four standing spots around itself.
class NavigationNode : public engine::Component {
 public:
  static constexpr const char* kContainerName = "NavigationNodes";
  static constexpr int kSpotCount = 4;

  NavigationNode() = default;
  // A copy is a new waypoint with the same settings: no links, spots, visitors or tags of the
  // original (a copied node would otherwise count characters that never headed for it).
  NavigationNode(const NavigationNode& other);
  NavigationNode& operator=(const NavigationNode&) = delete;

  // --- scene settings
  // Heights above the node positions of the two sight rays.
  float rayHeight = 0.2f;
  float rayHeight2 = 0.5f;
  // The node's size: the marker's horizontal scale, the spacing of its standing spots and how
  // much the sight rays stop short of this node.
  float radius = 1.0f;
  // Shown with `red` when set, `blue` otherwise.
  bool stoppable = false;
  engine::MaterialPtr red;
  engine::MaterialPtr blue;
  // Nodes never linked to (matched by position).
  std::vector<engine::Ref<NavigationNode>> ignore;
  // The name the node is looked up by; several nodes may share one.
  std::string alias;
  // How many characters may head for the node at once; 0 for no limit.
  int maxVisitors = 0;

  const std::string& Alias() const { return alias; }
  int MaxVisitors() const { return maxVisitors; }

  // --- tags
  void AddTag(const std::string& tag);  // no duplicate
  void RemoveTag(const std::string& tag);
  bool HasTag(const std::string& tag) const;
  const std::vector<std::string>& Tags() const { return tags_; }

  // --- navigation agents walking here (the same agent may be counted more than once)
  void AddAgent(engine::NavMeshAgent* agent);
  // Takes one entry of the agent off.
  void RemoveAgent(engine::NavMeshAgent* agent);
  bool HasAgent(engine::NavMeshAgent* agent) const;
  int GetNumAgents() const;

  // --- behaviour agents heading for or standing at this node (each once; a destroyed agent no
  // longer counts)
  void AddAgent(AIAgent* agent);
  void RemoveAgent(AIAgent* agent);
  bool HasAgent(const AIAgent* agent) const;
  int GetNumVisitingAgents() const;
  // The live visiting agents in the order they registered.
  std::vector<AIAgent*> VisitingAgents() const;
  // Whether another visitor may come (no limit, or fewer visitors than the limit).
  bool IsFull() const;

  // The standing spot in turn, round robin over the four spots; the node's own position before
  // the spots are laid out.
  engine::Vector3 GetPosition();
  const std::vector<engine::Vector3>& Positions() const { return positions_; }
  int CurrentPosition() const { return currentPosition_; }

  // The edge cost of the path search: the squared distance between the two nodes.
  float CalcCost(const NavigationNode* current, const NavigationNode* r) const;

  // Builds the links by line of sight to the other nodes under "NavigationNodes" and sets the
  // marker's size and material. Without `force` it leaves the links alone while the game runs:
  // they are made once, when the scene starts.
  void Process(bool force);

  // The neighbours in sight, in the order they were found; a link to a node destroyed since
  // reads as empty. Links are one-way.
  const std::vector<engine::Ref<NavigationNode>>& Links() const { return links_; }
  // Links the node to another by hand (tools and tests); no duplicates.
  void AddLink(NavigationNode* node);
  bool IsLinkedTo(const NavigationNode* node) const;

  // Path-search state, overwritten by every search.
  NavigationNode* Parent() const { return parent_.Get(); }
  void SetParent(NavigationNode* parent) { parent_ = parent; }
  float Cost() const { return cost_; }
  void SetCost(float cost) { cost_ = cost; }

  // Kept for the behaviour tasks: how many characters arrived here.
  int CollisionCount() const { return collisionCount_; }
  void SetCollisionCount(int count) { collisionCount_ = count; }

  // Draws the links as white debug lines when they are built.
  bool DrawGrid() const { return drawGrid_; }
  void SetDrawGrid(bool draw) { drawGrid_ = draw; }

  // The marker's renderer, looked up once; null without one.
  engine::Renderer* Renderer();

  // The array without empty entries and duplicates, order kept.
  static std::vector<engine::Ref<NavigationNode>> CleanUpIgnoreArray(
      const std::vector<engine::Ref<NavigationNode>>& array);

 protected:
  void Start() override;

 private:
  bool IsIgnored(const engine::Vector3& position) const;
  bool InSight(const engine::Vector3& from, const engine::Vector3& to) const;
  void LayOutSpots();

  std::vector<engine::Ref<NavigationNode>> links_;
  std::vector<engine::Vector3> positions_;
  int currentPosition_ = 0;
  std::vector<engine::Ref<engine::NavMeshAgent>> activeAgents_;
  std::vector<std::string> tags_;
  std::vector<engine::Ref<AIAgent>> visitingAgents_;
  engine::Ref<NavigationNode> parent_;
  float cost_ = 0;
  int collisionCount_ = 0;
  bool drawGrid_ = false;
  engine::Ref<engine::Renderer> renderer_;
  bool rendererLookedUp_ = false;
};

}  // namespace Core
