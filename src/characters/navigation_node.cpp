/*
 * Links waypoints that can see each other and keeps track of who is heading for them. Start forces
 * Process, which collects the siblings under the container whose two sight rays are clear, then
 * lays out the standing spots and hides the marker in play. From then on, callers register agents,
 * ask whether the node is full and take spots in turn. Links and agents are held as engine refs,
 * which read as empty once their object is destroyed, so the counts and lookups have to allow for
 * dead entries.
 */
#include "characters/navigation_node.h"

#include <algorithm>
#include <cmath>

#include "characters/ai_agent.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "engine/render/debug_lines.h"
#include "engine/render/renderer.h"

namespace Core {
namespace {

// Two nodes closer than this stand on the same spot (an ignored node is known by its position).
constexpr float kSamePositionDistance = 1e-3f;

void ReadMaterial(NavigationNode& node, engine::MaterialPtr NavigationNode::*member,
                  const nlohmann::json& value, const char* field) {
  // The member pointer lets one reader serve both materials; the label passed along has the form
  // "Door.NavigationNode.red" for a node object named Door.
  node.*member =
      engine::Materials::FromJson(value, node.Owner().Name() + ".NavigationNode." + field);
}

// "ignore": a list of {"ref": path} entries naming node objects; an entry that names no node is
// kept empty (and dropped when the links are built), said in a warning.
void ReadIgnore(NavigationNode& node, const nlohmann::json& value) {
  // Cleared before the type check, so a value that is not a list leaves nothing ignored rather
  // than the previous entries.
  node.ignore.clear();
  if (!value.is_array()) {
    engine::Debug::LogError(
        node.Owner().Name() + ".NavigationNode.ignore: a list of node refs is expected", &node);
    return;
  }
  for (const auto& entry : value) {
    engine::SceneObject* object = engine::SceneFile::ResolveRef(entry);
    NavigationNode* other = object ? object->GetComponent<NavigationNode>() : nullptr;
    if (!other) {
      engine::Debug::LogWarning(node.Owner().Name() + ".NavigationNode.ignore: " + entry.dump() +
                                    " names no navigation node",
                                &node);
    }
    node.ignore.emplace_back(other);
  }
}

const bool kRegistered = [] {
  using N = NavigationNode;
  // Plain settings bind straight to their members. Materials and refs need converting first, and
  // the grid flag is private, so it goes through its setter.
  engine::TypeRegistry::Register<N>("Core.NavigationNode")
      .Field("rayHeight", &N::rayHeight)
      .Field("rayHeight2", &N::rayHeight2)
      .Field("radius", &N::radius)
      .Field("stoppable", &N::stoppable)
      .Field("alias", &N::alias)
      .Field("maxVisitors", &N::maxVisitors)
      .Field("red", [](N& n, const nlohmann::json& v) { ReadMaterial(n, &N::red, v, "red"); })
      .Field("blue", [](N& n, const nlohmann::json& v) { ReadMaterial(n, &N::blue, v, "blue"); })
      .Field("ignore", [](N& n, const nlohmann::json& v) { ReadIgnore(n, v); })
      .Field("DrawGrid", [](N& n, const nlohmann::json& v) { n.SetDrawGrid(v.get<bool>()); });
  return true;
}();

// The object the nodes hang under: the nearest ancestor of that name, else the first such
// object of the loaded scenes.
engine::SceneObject* FindContainer(engine::SceneObject& self) {
  // Starts at the parent, so a node that itself has the container's name is not taken as its own
  // container by this walk.
  for (engine::SceneObject* o = self.Parent(); o; o = o->Parent()) {
    if (o->Name() == NavigationNode::kContainerName) return o;
  }
  return engine::Scenes::Find(NavigationNode::kContainerName);
}

}  // namespace

// Members left out of this list take their defaults, the renderer cache included, so the copy
// looks up the renderer on its own object. The ignore refs still point to the same nodes as the
// original's.
NavigationNode::NavigationNode(const NavigationNode& other)
    : engine::Component(other),
      rayHeight(other.rayHeight),
      rayHeight2(other.rayHeight2),
      radius(other.radius),
      stoppable(other.stoppable),
      red(other.red),
      blue(other.blue),
      ignore(other.ignore),
      alias(other.alias),
      maxVisitors(other.maxVisitors),
      drawGrid_(other.drawGrid_) {}

// --- tags

void NavigationNode::AddTag(const std::string& tag) {
  if (!HasTag(tag)) tags_.push_back(tag);
}

void NavigationNode::RemoveTag(const std::string& tag) { std::erase(tags_, tag); }

bool NavigationNode::HasTag(const std::string& tag) const {
  return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

// --- navigation agents

void NavigationNode::AddAgent(engine::NavMeshAgent* agent) {
  // Repeats are kept on purpose: an agent added twice needs two RemoveAgent calls before HasAgent
  // turns false.
  if (agent) activeAgents_.emplace_back(agent);
}

void NavigationNode::RemoveAgent(engine::NavMeshAgent* agent) {
  const auto it = std::find_if(activeAgents_.begin(), activeAgents_.end(),
                               [agent](const auto& ref) { return ref.Get() == agent; });
  if (it != activeAgents_.end()) activeAgents_.erase(it);
}

bool NavigationNode::HasAgent(engine::NavMeshAgent* agent) const {
  // A ref to a destroyed agent reads as null, so without this check asking for null could match a
  // dead entry.
  if (!agent) return false;
  return std::any_of(activeAgents_.begin(), activeAgents_.end(),
                     [agent](const auto& ref) { return ref.Get() == agent; });
}

int NavigationNode::GetNumAgents() const {
  return static_cast<int>(std::count_if(activeAgents_.begin(), activeAgents_.end(),
                                        [](const auto& ref) { return ref.Alive(); }));
}

// --- behaviour agents

void NavigationNode::AddAgent(AIAgent* agent) {
  // Registering again changes nothing, so an agent keeps its first place in the visiting order.
  if (agent && !HasAgent(agent)) visitingAgents_.emplace_back(agent);
}

void NavigationNode::RemoveAgent(AIAgent* agent) {
  // Destroyed agents go too: they would otherwise hold their places in a full node or a queue.
  std::erase_if(visitingAgents_,
                [agent](const auto& ref) { return !ref.Alive() || ref.Get() == agent; });
}

bool NavigationNode::HasAgent(const AIAgent* agent) const {
  if (!agent) return false;
  return std::any_of(visitingAgents_.begin(), visitingAgents_.end(),
                     [agent](const auto& ref) { return ref.Get() == agent; });
}

int NavigationNode::GetNumVisitingAgents() const {
  return static_cast<int>(std::count_if(visitingAgents_.begin(), visitingAgents_.end(),
                                        [](const auto& ref) { return ref.Alive(); }));
}

std::vector<AIAgent*> NavigationNode::VisitingAgents() const {
  std::vector<AIAgent*> live;
  for (const auto& ref : visitingAgents_) {
    if (AIAgent* agent = ref.Get()) live.push_back(agent);
  }
  return live;
}

bool NavigationNode::IsFull() const {
  // True once the limit is reached: with maxVisitors 2, one live visitor leaves room and two fill
  // the node. With 0 it is never full.
  return maxVisitors > 0 && GetNumVisitingAgents() >= maxVisitors;
}

// --- spots and costs

engine::Vector3 NavigationNode::GetPosition() {
  if (positions_.empty()) return GetTransform().position();
  const engine::Vector3 spot = positions_[static_cast<std::size_t>(currentPosition_)];
  // Moves on with every call, whoever asks: the index runs 0, 1, 2, 3 and back to 0, so the fifth
  // caller shares the first one's spot.
  currentPosition_ = (currentPosition_ + 1) % static_cast<int>(positions_.size());
  return spot;
}

float NavigationNode::CalcCost(const NavigationNode* current, const NavigationNode* r) const {
  const engine::Vector3 offset = r->GetTransform().position() - current->GetTransform().position();
  // The square is not the length: nodes 2 apart cost 4, while two hops of 1 add up to 2, so a sum
  // of these costs favours routes through nodes in between.
  return glm::dot(offset, offset);
}

// The spots are the corners of a square with side `radius`, at height 0 whatever the node's own
// height. A node at x 2, z 3 with radius 1 gives x 1.5 or 2.5 and z 2.5 or 3.5. The turn starts
// over at the first corner.
void NavigationNode::LayOutSpots() {
  const engine::Vector3 p = GetTransform().position();
  const float half = radius / 2;
  positions_ = {{p.x - half, 0, p.z - half},
                {p.x - half, 0, p.z + half},
                {p.x + half, 0, p.z - half},
                {p.x + half, 0, p.z + half}};
  currentPosition_ = 0;
}

// --- links

void NavigationNode::AddLink(NavigationNode* node) {
  if (node && !IsLinkedTo(node)) links_.emplace_back(node);
}

bool NavigationNode::IsLinkedTo(const NavigationNode* node) const {
  if (!node) return false;
  return std::any_of(links_.begin(), links_.end(),
                     [node](const auto& ref) { return ref.Get() == node; });
}

bool NavigationNode::IsIgnored(const engine::Vector3& position) const {
  // Matches by place and not by identity, so another node on the same spot as an ignored one is
  // ignored too. Empty refs match nothing.
  return std::any_of(ignore.begin(), ignore.end(), [&position](const auto& ref) {
    const NavigationNode* node = ref.Get();
    return node && glm::distance(node->GetTransform().position(), position) < kSamePositionDistance;
  });
}

bool NavigationNode::InSight(const engine::Vector3& from, const engine::Vector3& to) const {
  const engine::Vector3 offset = to - from;
  const float distance = glm::length(offset);
  // Nodes on the same point count as in sight; returning here also keeps the division below from
  // dividing by zero.
  if (distance <= 0) return true;
  // The ray stops short of this node by its radius, so the node's own marker never blocks it.
  const float length = std::fabs(distance - radius);
  // Dividing by the distance gives the ray a unit direction. For points 5 apart and radius 1 it is
  // cast over 4, and a hit within that length means the view is blocked.
  return !engine::Physics::Raycast(from, offset / distance, length);
}

void NavigationNode::Process(bool force) {
  // In play the links are made once, when the scene starts; only a forced call remakes them.
  if (!force && engine::Application::isPlaying()) return;
  engine::SceneObject& self = Owner();
  // Size, material and the ignore list are brought up to date before the container is looked for,
  // so a node without a container still gets them and just ends up with no links.
  GetTransform().SetLocalScale({radius, rayHeight + 0.1f, radius});
  if (engine::Renderer* renderer = Renderer()) {
    const engine::MaterialPtr& material = stoppable ? red : blue;
    if (material) renderer->SetMaterial(material);
  }
  ignore = CleanUpIgnoreArray(ignore);
  // The links are rebuilt from nothing, so a forced run also drops those added by hand through
  // AddLink.
  links_.clear();

  engine::SceneObject* container = FindContainer(self);
  if (!container) {
    engine::Debug::LogWarning(self.Name() + ": no object named \"" + kContainerName +
                                  "\" holds the waypoints, so this node links to none",
                              this);
    return;
  }
  const engine::Vector3 position = GetTransform().position();
  const engine::Vector3 p1 = position + engine::Vector3(0, rayHeight, 0);
  const engine::Vector3 p2 = position + engine::Vector3(0, rayHeight2, 0);
  // Only direct children of the container are considered; a node nested deeper gets no link from
  // here.
  for (const auto& child : container->Children()) {
    NavigationNode* other = child->GetComponent<NavigationNode>();
    // A node is its own neighbour for nothing: the search never goes back to where it is.
    if (!other || other == this) continue;
    const engine::Vector3 there = child->GetTransform().position();
    if (IsIgnored(there)) continue;
    const engine::Vector3 q1 = there + engine::Vector3(0, rayHeight, 0);
    const engine::Vector3 q2 = there + engine::Vector3(0, rayHeight2, 0);
    // The rays run from the neighbour towards this node, because InSight shortens the far end by
    // this node's radius. Both heights must be clear: with the default heights, a low obstacle
    // that blocks only the ray at 0.2 still prevents the link.
    if (!InSight(q1, p1) || !InSight(q2, p2)) continue;
    AddLink(other);
    if (drawGrid_) engine::DebugLines::DrawLine(p1, q1, engine::Color::White());
  }
}

engine::Renderer* NavigationNode::Renderer() {
  // The flag is set even when no renderer is found, so a node without one is searched only once.
  // Waiting for an owner keeps an early call from using up that one lookup.
  if (!rendererLookedUp_ && HasOwner()) {
    renderer_ = Owner().GetComponent<engine::Renderer>();
    rendererLookedUp_ = true;
  }
  return renderer_.Get();
}

std::vector<engine::Ref<NavigationNode>> NavigationNode::CleanUpIgnoreArray(
    const std::vector<engine::Ref<NavigationNode>>& array) {
  std::vector<engine::Ref<NavigationNode>> clean;
  for (const auto& ref : array) {
    if (!ref) continue;
    // Keeps the first of equal refs; the linear search preserves the order.
    if (std::find(clean.begin(), clean.end(), ref) == clean.end()) clean.push_back(ref);
  }
  return clean;
}

void NavigationNode::Start() {
  // Forced, because an unforced call returns at once while the game is running and the node would
  // have no links.
  Process(true);
  LayOutSpots();
  if (engine::Application::isPlaying()) {
    // The marker is hidden in play only. Process has already set its material by now, so it looks
    // right if the renderer is switched on again.
    if (engine::Renderer* renderer = Renderer()) renderer->SetEnabled(false);
  }
}

}  // namespace Core
