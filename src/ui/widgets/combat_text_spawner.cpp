/*
 * Turns queued text requests into short-lived clones of a template. The public calls just append
 * to the queue; Update ages and moves what is shown, removes what has expired, and then either
 * counts the cooldown down or shows one request. SpawnNext makes the clone and lets Place set its
 * position, colour and fade from the panel's settings. The shown texts stay in order of creation,
 * and both the expiry and the stacking of new texts rely on that.
 */
#include "ui/widgets/combat_text_spawner.h"

#include "app/brisdal_sim.h"
#include "dialogs/dialog_manager.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/widgets/combat_text_panel_ui.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<CombatTextSpawner>("Core.CombatTextSpawner")
      .Field("spawnCooldown", &CombatTextSpawner::spawnCooldown)
      .Field("onlyUseCooldownInDialogs", &CombatTextSpawner::onlyUseCooldownInDialogs)
      .Field("fadeOutTime", &CombatTextSpawner::fadeOutTime);
  return true;
}();

// The Exists checks come first, so a scene without a hub or a dialog manager simply counts as not
// in conversation.
bool InConversation() {
  return BrisdalSim::Exists() && Dialogs::DialogManager::Exists() &&
         Dialogs::DialogManager::Instance().IsInDialog();
}

}  // namespace

// The default location is read now, not when the text is shown, so changing spawnPos later leaves
// waiting requests as they are.
void CombatTextSpawner::SpawnText(const std::string& text) {
  pendingCombatTexts_.emplace_back(text, 0, spawnPos);
}

void CombatTextSpawner::SpawnText(const std::string& text, int score) {
  pendingCombatTexts_.emplace_back(text, score, spawnPos);
}

// Ignores spawnPos; a coloured text for another place goes through SpawnTextAt.
void CombatTextSpawner::SpawnText(const std::string& text, int score, engine::Color overrideColor) {
  pendingCombatTexts_.emplace_back(text, score, TextSpawnLocation::CenterScreen, overrideColor);
}

void CombatTextSpawner::SpawnTextAt(const std::string& text, int score,
                                    TextSpawnLocation location) {
  pendingCombatTexts_.emplace_back(text, score, location);
}

void CombatTextSpawner::SpawnTextAt(const std::string& text, int score,
                                    engine::Vector2 screenPosition) {
  pendingCombatTexts_.emplace_back(text, score, screenPosition);
}

void CombatTextSpawner::SpawnTextAt(const std::string& text, int score, TextSpawnLocation location,
                                    engine::Color overrideColor) {
  pendingCombatTexts_.emplace_back(text, score, location, overrideColor);
}

// The cooldown is left running, so the next waiting request still sits out what remains of it. An
// entry whose clone is already gone is just dropped.
void CombatTextSpawner::HideAll() {
  for (auto& shown : spawnedCombatTexts_) {
    if (!shown.clone) continue;
    engine::Tweens::Kill(shown.clone.Get());
    engine::Destroy(shown.clone.Get());
  }
  spawnedCombatTexts_.clear();
}

void CombatTextSpawner::Update() {
  const float dt = engine::Time::deltaTime();
  // All texts live equally long, so the finished ones are the oldest.
  CombatTextPanelUI* panelUi =
      combatTextPanel ? combatTextPanel->GetComponent<CombatTextPanelUI>() : nullptr;
  for (auto& shown : spawnedCombatTexts_) {
    // The share of the lifetime used this frame: 0.25 s of a 2 s lifetime takes 0.125. Without a
    // positive lifetime a full 1 is taken, so the text reaches 0 on the next update and goes on
    // the one after.
    shown.timeLeft -= fadeOutTime > 0 ? dt / fadeOutTime : 1;
    // Ageing comes before this check, so an entry that has lost its clone or its panel still
    // expires and leaves the list.
    if (shown.timeLeft < 0 || !panelUi || !shown.clone) continue;
    // Rising (or, for a negative score with falling on, sinking) a little every frame.
    float step = panelUi->riseSpeed * dt * 60;
    // The factor 60 makes riseSpeed a distance per sixtieth of a second: 0.5 moves a text 0.5
    // units at 60 frames a second and 1 unit at 30.
    if (shown.negativeScore && panelUi->useNegativeScoreFalling) step = -step;
    engine::Transform& t = shown.clone->GetTransform();
    t.SetLocalPosition(t.localPosition() + engine::Vector3(0, step, 0));
  }
  // Looking at the front is enough because new entries go in at the back. The test is strict: a
  // text at exactly 0 stays for one more frame.
  while (!spawnedCombatTexts_.empty() && spawnedCombatTexts_.front().timeLeft < 0) {
    if (engine::SceneObject* clone = spawnedCombatTexts_.front().clone.Get()) {
      engine::Tweens::Kill(clone);
      engine::Destroy(clone);
    }
    spawnedCombatTexts_.pop_front();
  }

  // The frame that uses up the cooldown does not spawn yet. From 0.8 in steps of 0.25 it goes
  // 0.55, 0.3, 0.05, -0.2, and the frame after that shows the next text.
  if (currentSpawnCooldown_ > 0) {
    currentSpawnCooldown_ -= dt;
  } else if (!pendingCombatTexts_.empty() && combatTextTemplate) {
    SpawnNext();
  }
}

// Runs while the clone is still inactive and before its entry joins spawnedCombatTexts_, so the
// newest entry found here is the previous text, not this one.
void CombatTextSpawner::Place(const CombatTextUI& shown, engine::SceneObject& clone,
                              CombatTextPanelUI& panelUi, engine::ui::Text* label) {
  auto* rect = clone.GetComponent<engine::ui::RectTransform>();
  if (!rect) {
    engine::Debug::Log("Is not RectTransform!", this);
    return;
  }
  const FloatingTextInfo& info = shown.info;
  const TextSpawnLocation location = info.SpawnLocation();
  // A zero score counts as positive here and is moved up by the padding; just a score below zero
  // is moved down.
  const float falling = panelUi.useNegativeScoreFalling
                            ? panelUi.fallingScoreSpawnPadding * (shown.negativeScore ? -1 : 1)
                            : 0;
  engine::Vector3 p;
  // An explicit screen point wins over the location. Like the mouse and random locations below, it
  // is not stacked against earlier texts.
  if (info.ScreenPosition()) {
    p = panelUi.GetSpawnPos(*info.ScreenPosition());
  } else if (location == TextSpawnLocation::OnMouse || location == TextSpawnLocation::AboveMouse ||
             location == TextSpawnLocation::Random) {
    p = panelUi.GetSpawnPos(location);
  } else {
    const engine::Vector3 s = panelUi.GetSpawnPos(location);
    const float height = rect->rect().height;
    const CombatTextUI* newest = nullptr;
    // Walks back from the newest entry, since a clone may have been destroyed while its entry
    // still waits to expire.
    for (auto it = spawnedCombatTexts_.rbegin(); it != spawnedCombatTexts_.rend(); ++it)
      if (it->clone) {
        newest = &*it;
        break;
      }
    const float newestY = newest ? newest->clone->GetTransform().localPosition().y : 0;
    // Uses the anchor if the newest text has already risen clear of it, else goes one height below
    // that text. With the anchor at 40, height 20 and falling off, a newest text at 61 leaves room
    // at 40, while one at 50 puts the new text at 30.
    if (!newest || s.y < newestY - height) {
      p = {s.x, s.y + falling, s.z};
    } else {
      p = {s.x, panelUi.useNegativeScoreFalling ? falling : newestY - height, 0};
    }
  }
  // Keep the text inside the reference area, 20 units from its edges.
  const float rx = panelUi.ReferenceResolutionX / 2, ry = panelUi.ReferenceResolutionY / 2;
  const engine::Vector2 half = rect->rect().size() / 2.0f;
  const float pad = shown.padding;
  // For a text 100 wide in an 800 wide area x stays within -330 and 330. The inner max lifts the
  // upper bound to the lower one when the text is too wide to fit, because std::clamp is undefined
  // with its bounds crossed.
  p.x = std::clamp(p.x, half.x - rx + pad, std::max(half.x - rx + pad, rx - half.x - pad));
  p.y = std::clamp(p.y, pad - ry, std::max(pad - ry, ry - half.y - pad));
  clone.GetTransform().SetLocalPosition(p);
  if (!label) return;
  label->SetColor(info.OverrideColor().value_or(panelUi.GetScoreColor(info.Value())));
  // The tween callbacks hold a Ref instead of the raw pointer, so a step that runs after the label
  // is destroyed does nothing.
  const engine::Ref<engine::ui::Text> labelRef(label);
  auto fade =
      engine::Tweens::To<float>([labelRef] { return labelRef ? labelRef->color().a : 0.0f; },
                                [labelRef](float a) {
                                  if (!labelRef) return;
                                  // Reads the colour afresh and changes just the alpha, so a tint
                                  // set during the fade survives.
                                  engine::Color c = labelRef->color();
                                  c.a = a;
                                  labelRef->SetColor(c);
                                },
                                0.0f, panelUi.fadeOutTime);
  // The fade runs for the panel's fadeOutTime, while removal goes by the spawner's own copy. The
  // two must agree, or a text vanishes in mid-fade or lingers unseen.
  fade.SetEase(fadeOutEase);
  // HideAll and Update kill tweens by clone, and this target is how they find the fade.
  fade.SetTarget(&clone);
}

// Needs a waiting request and a live template; Update checks both before calling.
void CombatTextSpawner::SpawnNext() {
  // True just for a panel that was set and then destroyed. With a panel that was never set the
  // text is still shown, without a parent.
  if (!combatTextPanel && !combatTextPanel.IsNull()) {
    // The panel went while the request waited: a clone would land at the scene root for good.
    engine::Debug::LogWarning(
        "Combat text panel is gone! Not showing: " + pendingCombatTexts_.front().DisplayText(),
        this);
    pendingCombatTexts_.pop_front();
    // Leaves the cooldown unset, so the next request can be handled on the following frame.
    return;
  }
  CombatTextUI shown{nullptr, pendingCombatTexts_.front(), pendingCombatTexts_.front().Value() < 0,
                     1};
  pendingCombatTexts_.pop_front();
  engine::SceneObject* clone =
      engine::Instantiate(*combatTextTemplate, combatTextPanel.Get(), false);
  auto* label = clone->GetComponentInChildren<engine::ui::Text>(true);
  if (label) label->SetText(shown.info.DisplayText());
  if (auto* panelUi =
          combatTextPanel ? combatTextPanel->GetComponent<CombatTextPanelUI>() : nullptr) {
    // Placed before it is activated, so the text is not seen at the template's position first.
    Place(shown, *clone, *panelUi, label);
  } else if (label && shown.info.OverrideColor()) {
    label->SetColor(*shown.info.OverrideColor());
  }
  clone->SetActive(true);
  shown.clone = clone;
  spawnedCombatTexts_.push_back(std::move(shown));
  // Decided at the moment of showing: a conversation that begins afterwards does not slow down the
  // request already next in line.
  currentSpawnCooldown_ = onlyUseCooldownInDialogs && !InConversation() ? 0 : spawnCooldown;
}

}  // namespace Core
