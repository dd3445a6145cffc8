/*
 * Shows the player a floating arrow above a target point. ArrowNav builds the arrow when it
 * starts, keeps it and itself across scene loads and registers with the hub, so that others can
 * set a point or hide the arrow through it. It forwards those calls to its main NavigationArrow,
 * which bobs, grows with the player's distance and disappears during conversations. The arrow is
 * shown and hidden through its renderers and not by deactivating the object, and it keeps the
 * target point apart from the bobbing offset.
 */
#include "scoring/arrow_nav.h"

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "app/brisdal_sim.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/renderer.h"
#include "player/player.h"
#include "player/player_control.h"

namespace Core {
namespace {

// Anything but a JSON object, null included, gives an empty reference, so a scene may leave a
// model out.
engine::Ref<engine::SceneObject> SceneRef(const nlohmann::json& value) {
  return value.is_object() ? engine::SceneFile::ResolveRef(value) : nullptr;
}

// Runs during static initialisation, so both types are registered under their scene names before
// any scene is loaded. The returned value serves only to give the constant an initialiser.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<ArrowNav>("Core.ArrowNav")
      .Field("arrowHead",
             [](ArrowNav& nav, const nlohmann::json& v) { nav.arrowHead = SceneRef(v); })
      .Field("arrowBody",
             [](ArrowNav& nav, const nlohmann::json& v) { nav.arrowBody = SceneRef(v); });
  engine::TypeRegistry::Register<NavigationArrow>("Core.NavigationArrow")
      .Field("scaleDistance", &NavigationArrow::scaleDistance);
  return true;
}();

// The hub of the loaded scenes, without the error line of Instance() when there is none: a scene
// without a hub is no fault of the arrow's.
BrisdalSim* FindHub() {
  engine::SceneObject* object = engine::Scenes::Find(BrisdalSim::kObjectName);
  return object ? object->GetComponent<BrisdalSim>() : nullptr;
}

// The copy's own renderer, else the first one below it.
engine::Renderer* RendererOf(engine::SceneObject* part) {
  if (!part) return nullptr;
  if (auto* own = part->GetComponent<engine::Renderer>()) return own;
  return part->GetComponentInChildren<engine::Renderer>(true);
}

void SetRendererEnabled(engine::Renderer* renderer, bool enabled) {
  // A part without a model has no renderer, and callers rely on this check instead of testing for
  // themselves.
  if (renderer) renderer->SetEnabled(enabled);
}

}  // namespace

// --- arrow

void NavigationArrow::CreateArrow(const engine::SceneObject* head,
                                  const engine::SceneObject* body) {
  // The templates may sit inactive in the scene so that only the copies show.
  auto copy = [this](const engine::SceneObject* original) -> engine::SceneObject* {
    if (!original) return nullptr;
    // The copy is made under the arrow's own object, so moving that object carries head and body
    // along.
    engine::SceneObject* made = engine::Instantiate(*original, &Owner(), false);
    made->SetActive(true);
    return made;
  };
  arrowHead = copy(head);
  arrowBody = copy(body);
  if (!head || !body) {
    engine::Debug::LogWarning("NavigationArrow: the arrow has no " +
                                  std::string(!head && !body ? "head and no body"
                                              : !head        ? "head"
                                                             : "body") +
                                  " model",
                              this);
  }
}

engine::Renderer* NavigationArrow::HeadRenderer() const { return RendererOf(arrowHead.Get()); }
engine::Renderer* NavigationArrow::BodyRenderer() const { return RendererOf(arrowBody.Get()); }

// 2 is below the lower turning point of 2.5, so the first update sets the arrow rising.
void NavigationArrow::Start() { yOffset = 2; }

// The offset is added to the stored point anew on each call, so the bobbing does not build up in
// the point itself.
void NavigationArrow::Place() {
  GetTransform().SetPosition(point + engine::Vector3(0, yOffset, 0));
}

// Shows the arrow even in the middle of a conversation; the next update then hides it again and
// remembers to bring it back.
void NavigationArrow::SetPoint(const engine::Vector3& pos) {
  point = pos;
  Place();
  SetRendererEnabled(HeadRenderer(), true);
  SetRendererEnabled(BodyRenderer(), true);
}

void NavigationArrow::Hide() {
  SetRendererEnabled(HeadRenderer(), false);
  SetRendererEnabled(BodyRenderer(), false);
  // Without this reset, the end of a conversation would bring back an arrow that was hidden on
  // purpose.
  hiddenForConversation = false;
}

void NavigationArrow::SetVisible(bool visible) {
  SetRendererEnabled(HeadRenderer(), visible);
  SetRendererEnabled(BodyRenderer(), visible);
  hiddenForConversation = false;
}

// The body's renderer answers for the whole arrow. An arrow without one counts as not visible.
bool NavigationArrow::IsVisible() const {
  const engine::Renderer* body = BodyRenderer();
  return body && body->enabled();
}

void NavigationArrow::Update() {
  // Moves at the rate chosen in the previous frame; UpdateHeight then picks the rate for the next
  // one. Place comes last so that the new offset shows in this frame.
  yOffset += tickChangeY * engine::Time::deltaTime();
  UpdateHeight();
  UpdateSize();
  Place();
}

void NavigationArrow::UpdateHeight() {
  // Between 2.5 and 3 the rate is left as it is, which makes the arrow swing between the two. From
  // 2 it rises at 0.5 per second, turns just above 3 after about two seconds, and turns again just
  // below 2.5.
  if (yOffset > 3)
    tickChangeY = -0.5f;
  else if (yOffset < 2.5f)
    tickChangeY = 0.5f;

  const Player* player = Player::Instance();
  const PlayerControl* control = player ? player->CameraControl() : nullptr;
  const bool talking = control && control->IsTalking();
  const bool bodyShown = IsVisible();
  if (bodyShown && talking) {
    SetVisible(false);
    // Has to follow SetVisible, which clears the flag. The flag marks this hiding as temporary, so
    // only an arrow hidden here is shown again after the talk.
    hiddenForConversation = true;
  } else if (hiddenForConversation && !bodyShown && !talking) {
    SetVisible(true);
  }
}

void NavigationArrow::UpdateSize() {
  const Player* player = Player::Instance();
  // Without a learner there is no distance to grow with: the arrow keeps its size.
  if (!player) return;
  const float distance =
      glm::distance(GetTransform().position(), player->GetTransform().position());
  // Up to scaleDistance the size stays at 1 and beyond it grows in proportion: at three times that
  // distance the head is scaled by 3 on all axes and the body by 3, 3 and 1.5.
  const float f = distance > scaleDistance ? distance / scaleDistance : 1.0f;
  if (engine::SceneObject* body = arrowBody.Get())
    body->GetTransform().SetLocalScale({f, f, f * 0.5f});
  if (engine::SceneObject* head = arrowHead.Get()) head->GetTransform().SetLocalScale({f, f, f});
}

// --- navigator

ArrowNav::~ArrowNav() {
  // The subscription captures this object, so it has to end with it. An id of 0 means that there
  // is none.
  if (sceneLoadedId_ != 0) engine::Scenes::sceneLoaded.Remove(sceneLoadedId_);
}

void ArrowNav::Start() {
  allArrows.clear();
  NavigationArrow* arrow = AddArrow();
  mainArrow = arrow;
  // Both objects have to survive a scene change: the navigator holds the arrow, and either would
  // be of no use without the other.
  engine::DontDestroyOnLoad(arrow->Owner());
  engine::DontDestroyOnLoad(Owner());
  RegisterWithHub(false);
  // The hub belongs to its scene: a later scene's hub would not know the surviving arrow, and its
  // mission items would have nothing to point.
  if (sceneLoadedId_ == 0) {
    // Subscribed once, even if Start runs again, because the id stays set.
    sceneLoadedId_ = engine::Scenes::sceneLoaded.Add(
        [this](engine::Scene&, engine::LoadSceneMode) { RegisterWithHub(true); });
  }
}

// At the start the navigator takes over the hub and warns if there is none. After a scene load it
// stays quiet and yields to another navigator that is already registered.
void ArrowNav::RegisterWithHub(bool onlyWhenFree) {
  BrisdalSim* hub = FindHub();
  if (!hub) {
    if (!onlyWhenFree) engine::Debug::LogWarning("ArrowNav: no hub to register with", this);
    return;
  }
  // A scene with a navigator of its own keeps it.
  if (onlyWhenFree && hub->ArrowNav().Get() && hub->ArrowNav().Get() != this) return;
  hub->SetArrowNav(this);
}

NavigationArrow* ArrowNav::AddArrow() {
  engine::SceneObject* object = engine::SceneObject::Create("NavigationArrow");
  auto* arrow = object->AddComponent<NavigationArrow>();
  arrow->CreateArrow(arrowHead.Get(), arrowBody.Get());
  // The scale sits on the arrow's own object, so the factors from UpdateSize multiply it: a factor
  // of 3 gives 60 in all.
  object->GetTransform().SetLocalScale({20, 20, 20});
  allArrows.push_back(arrow);
  return arrow;
}

// Before Start, or once the arrow is destroyed, there is nothing to point. The position is then
// dropped with a warning and not kept for later.
void ArrowNav::SetPoint(const engine::Vector3& pos) {
  if (NavigationArrow* arrow = mainArrow.Get()) {
    arrow->SetPoint(pos);
    return;
  }
  engine::Debug::LogWarning("ArrowNav: no arrow to point yet", this);
}

void ArrowNav::Hide() {
  if (NavigationArrow* arrow = mainArrow.Get()) {
    arrow->Hide();
    return;
  }
  engine::Debug::LogWarning("ArrowNav: no arrow to hide yet", this);
}

void ArrowNav::DestroyArrows() {
  // Some arrows may be gone already, so each handle is checked first. The list keeps its entries,
  // and a second call passes over the dead ones.
  for (const auto& arrow : allArrows) {
    if (NavigationArrow* alive = arrow.Get()) engine::Destroy(&alive->Owner());
  }
}

}  // namespace Core
