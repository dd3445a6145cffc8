/*
 * Works out where pop-up combat texts appear and which colour a score gets, and configures the
 * spawner that shares its object. Scene loading fills the fields first; Start then copies them to
 * the spawner and takes the reference resolution from the template's canvas. GetSpawnPos picks one
 * of the position helpers by location. The mouse and random helpers also raise an event, so asking
 * for such a position notifies listeners each time.
 */
#include "ui/widgets/combat_text_panel_ui.h"

#include "app/brisdal_sim.h"
#include "characters/character.h"
#include "dialogs/storyline.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "ui/widgets/combat_text_spawner.h"

namespace Core {
namespace {

using P = CombatTextPanelUI;

// Makes a loader for one reference field: it resolves the scene reference to an object and stores
// that object's T component. A reference that does not resolve leaves the field as it was.
template <class T>
std::function<void(P&, const nlohmann::json&)> RefField(engine::Ref<T> P::*m) {
  return [m](P& p, const nlohmann::json& j) {
    if (engine::SceneObject* o = engine::SceneFile::ResolveRef(j)) p.*m = o->GetComponent<T>();
  };
}

// The score colours and fadeOutEase have no entry here, so they start from their defaults in the
// class.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<P>("Core.CombatTextPanelUI")
      .Field("combatTextTemplate",
             [](P& p, const nlohmann::json& j) {
               p.combatTextTemplate = engine::SceneFile::ResolveRef(j);
             })
      .Field("spawnPos",
             [](P& p, const nlohmann::json& j) {
               // The number is cast without a range check; GetSpawnPos answers a value it does not
               // know with the origin.
               p.spawnPos = static_cast<TextSpawnLocation>(j.get<int>());
             })
      .Field("fadeOutTime", &P::fadeOutTime)
      .Field("riseSpeed", &P::riseSpeed)
      .Field("spawnCooldown", &P::spawnCooldown)
      .Field("onlyUseCooldownInDialogs", &P::onlyUseCooldownInDialogs)
      .Field("randomPositionPadding", &P::randomPositionPadding)
      .Field("forceOnScreen", &P::forceOnScreen)
      .Field("useNegativeScoreFalling", &P::useNegativeScoreFalling)
      .Field("fallingScoreSpawnPadding", &P::fallingScoreSpawnPadding)
      .Field("centerScreen", RefField(&P::centerScreen))
      .Field("leftOnScreen", RefField(&P::leftOnScreen))
      .Field("leftAboveTarget", RefField(&P::leftAboveTarget));
  return true;
}();

}  // namespace

engine::ui::RectTransform& CombatTextPanelUI::RectTransform() const {
  return engine::ui::RectTransform::Of(Owner());
}

void CombatTextPanelUI::Start() {
  auto* spawner = GetComponent<CombatTextSpawner>();
  // A spawner already on the object is reused, and its settings are overwritten below.
  if (!spawner) spawner = Owner().AddComponent<CombatTextSpawner>();
  // These are one-time copies: changing a panel field after Start does not reach the spawner
  // through this code.
  spawner->combatTextTemplate = combatTextTemplate;
  spawner->combatTextPanel = &Owner();
  spawner->spawnCooldown = spawnCooldown;
  spawner->fadeOutEase = fadeOutEase;
  spawner->onlyUseCooldownInDialogs = onlyUseCooldownInDialogs;
  spawner->spawnPos = spawnPos;
  spawner->fadeOutTime = fadeOutTime;
  // The template is needed from here on only to find the canvas scaler. Without a template, canvas
  // or scaler the resolution stays at 800 x 600.
  if (!combatTextTemplate) return;
  engine::ui::Canvas* canvas = combatTextTemplate->GetComponentInParent<engine::ui::Canvas>(true);
  auto* scaler = canvas ? canvas->Owner().GetComponent<engine::ui::CanvasScaler>() : nullptr;
  if (scaler) {
    ReferenceResolutionX = scaler->referenceResolution.x;
    ReferenceResolutionY = scaler->referenceResolution.y;
  }
}

engine::Vector3 CombatTextPanelUI::GetSpawnPos(TextSpawnLocation location) {
  // A marker that is not set counts as the origin, the panel's centre.
  auto local = [](const engine::Ref<engine::ui::RectTransform>& marker) {
    return marker ? marker->Owner().GetTransform().localPosition() : engine::Vector3(0);
  };
  switch (location) {
    case TextSpawnLocation::OnMouse:
      return GetMouseToScreenPos();
    case TextSpawnLocation::AboveCurrentNpc:
      return GetTargetToScreenPos();
    case TextSpawnLocation::CenterScreen:
      return local(centerScreen);
    case TextSpawnLocation::LeftOnScreen:
      return local(leftOnScreen);
    case TextSpawnLocation::AboveMouse:
      // The 100 units are added after any clamping, and the event has already gone out with the
      // mouse position itself.
      return GetMouseToScreenPos() + engine::Vector3(0, 100, 0);
    case TextSpawnLocation::LeftAboveCurrentNpc:
      return local(leftAboveTarget);
    case TextSpawnLocation::Random:
      return GetRandomScreenPos();
    default:
      return {0, 0, 0};
  }
}

// Unlike the overload that takes a location, this one raises no event and just clamps the given
// point if forceOnScreen is set.
engine::Vector3 CombatTextPanelUI::GetSpawnPos(engine::Vector2 screenPos) const {
  engine::Vector3 p{screenPos.x, screenPos.y, 0};
  if (forceOnScreen) EnsurePositionIsOnScreen(p);
  return p;
}

// The padding is kept in full at the left, right and top but halved at the bottom. std::max keeps
// the upper bound from falling below the lower, which std::clamp requires: a panel 150 wide with
// padding 100 has bounds 25 and -25, so the upper becomes 25 and x ends there.
void CombatTextPanelUI::EnsurePositionIsOnScreen(engine::Vector3& position) const {
  const engine::Rect r = RectTransform().rect();
  const float m = randomPositionPadding;
  position.x = std::clamp(position.x, r.xMin() + m, std::max(r.xMin() + m, r.xMax() - m));
  position.y = std::clamp(position.y, r.yMin() + m / 2, std::max(r.yMin() + m / 2, r.yMax() - m));
}

engine::Vector3 CombatTextPanelUI::GetMouseToScreenPos() {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  const engine::Vector3 mouse = engine::Input::mousePosition();
  // Moves the origin to the screen centre, then scales pixels to reference units. On a screen 1600
  // wide with a reference of 800, a mouse x of 1200 becomes (1200 - 800) * 800 / 1600 = 200.
  engine::Vector3 p{(mouse.x - w / 2) * ReferenceResolutionX / w,
                    (mouse.y - h / 2) * ReferenceResolutionY / h, 0};
  if (forceOnScreen) EnsurePositionIsOnScreen(p);
  // Raised after the clamp, so listeners get the same position as the caller.
  TextSpawnedNearMouse.Invoke(p);
  return p;
}

// Uses the x and y of the character being talked to. If the simulation, the storyline or the
// partner is absent it falls back to the mouse, and then the clamp and the mouse event apply as
// well.
engine::Vector3 CombatTextPanelUI::GetTargetToScreenPos() {
  Storyline* story = BrisdalSim::Instance() ? BrisdalSim::Instance()->Storyline().Get() : nullptr;
  if (Character* partner = story ? story->TalkingTo.Get() : nullptr) {
    const engine::Vector3 world = partner->Owner().GetTransform().position();
    return {world.x, world.y, 0};
  }
  return GetMouseToScreenPos();
}

// Draws from the same padded area that EnsurePositionIsOnScreen keeps to. An 800 x 600 panel with
// padding 100 gives x from -300 to 300 and y from -250 to 200.
engine::Vector3 CombatTextPanelUI::GetRandomScreenPos() {
  const engine::Rect r = RectTransform().rect();
  const float m = randomPositionPadding;
  engine::Vector3 p{engine::Random::Range(r.xMin() + m, r.xMax() - m),
                    engine::Random::Range(r.yMin() + m / 2, r.yMax() - m), 0};
  TextSpawnedAtRandomLocation.Invoke(p);
  return p;
}

engine::Color CombatTextPanelUI::GetScoreColor(int score) const {
  if (score > 0) return positiveScoreColor;
  if (score < 0) return negativeScoreColor;
  return zeroScoreColor;
}

}  // namespace Core
