/*
 * Opens and closes a reflection text and scrolls it. ShowReflection() pauses the player's control,
 * stops the hub and hides floating texts before the panel becomes active; OnCloseReflection()
 * undoes the pause and the stop and marks the feedback as read. Player and hub are looked up on
 * each call, and the steps that need them are skipped when they are absent. While isActive is set,
 * Update() turns wheel movement into steps of the text's anchored y.
 */
#include "ui/widgets/reflection_panel_ui.h"

#include "app/brisdal_sim.h"
#include "dialogs/advanced_dialog_feedback.h"
#include "engine/core/input.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "player/player.h"
#include "player/player_control.h"
#include "ui/widgets/combat_text_spawner.h"
#include "ui/widgets/floating_text_spawner.h"

namespace Core {
namespace {

// Anchored y at which a newly shown text starts.
constexpr float kShownTextY = -15.0f;

const bool kRegistered = [] {
  using R = ReflectionPanelUI;
  engine::TypeRegistry::Register<ReflectionPanelUI>("Core.ReflectionPanelUI")
      .Field("textObject",
             [](R& r, const nlohmann::json& j) {
               // The scene refers to an object, while the panel needs that object's rectangle; an
               // unresolved reference clears the field.
               engine::SceneObject* object = engine::SceneFile::ResolveRef(j);
               r.textObject = object ? engine::Ref<engine::ui::RectTransform>(
                                           object->GetComponent<engine::ui::RectTransform>())
                                     : engine::Ref<engine::ui::RectTransform>();
             })
      .Field("isActive", &R::isActive)
      .Field("text", [](R& r, const nlohmann::json& j) { r.SetText(j.get<std::string>()); });
  return true;
}();

// The learner's control state machine, when the scene has a player.
PlayerControl* LearnerControl() {
  Player* player = Player::Exists() ? Player::Instance() : nullptr;
  return player ? player->CameraControl() : nullptr;
}

BrisdalSim* Hub() { return BrisdalSim::Exists() ? BrisdalSim::Instance() : nullptr; }

}  // namespace

void ReflectionPanelUI::ShowReflection(const std::string& text) {
  text_ = text;
  if (PlayerControl* control = LearnerControl()) control->Pause(true, false);
  if (BrisdalSim* hub = Hub()) hub->SetIsRunning(false);
  // Only one of the two spawners is addressed. The fallback has no existence test, and its
  // Instance() creates the spawner if needed.
  if (FloatingTextSpawner::Exists())
    FloatingTextSpawner::Instance().HideAll();
  else
    CombatTextSpawner::Instance().HideAll();
  isActive = true;
  // Discards the scroll offset left by the previous text.
  SetTextY(kShownTextY);
}

void ReflectionPanelUI::OnCloseReflection() {
  if (PlayerControl* control = LearnerControl()) control->Pause(false, false);
  if (BrisdalSim* hub = Hub()) {
    hub->SetIsRunning(true);
    if (engine::Ref<AdvancedDialogFeedback> feedback = hub->AdvancedDialogFeedback())
      feedback->HasRead = true;
  }
  isActive = false;
}

void ReflectionPanelUI::Update() {
  if (!isActive) return;
  const float wheel = engine::Input::GetAxis("Mouse ScrollWheel");
  // Only the sign of the wheel counts, so a frame moves the text by one step at most: from -15,
  // wheel down leads to 0 and wheel up to -30.
  if (wheel < 0)
    MoveTextDown();
  else if (wheel > 0)
    MoveTextUp();
}

void ReflectionPanelUI::MoveTextUp() { MoveText(-kScrollStep); }

void ReflectionPanelUI::MoveTextDown() { MoveText(kScrollStep); }

void ReflectionPanelUI::SetTextY(float y) {
  if (!textObject) return;
  // Starts from the current position so that x and z are kept.
  engine::Vector3 position = textObject->anchoredPosition3D();
  position.y = y;
  textObject->SetAnchoredPosition3D(position);
}

void ReflectionPanelUI::MoveText(float deltaY) {
  if (!textObject) return;
  SetTextY(textObject->anchoredPosition3D().y + deltaY);
}

}  // namespace Core
