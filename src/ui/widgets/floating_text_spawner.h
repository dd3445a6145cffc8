#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "foundation/highlander.h"
#include "ui/panels/easing.h"

namespace engine {
class SceneObject;
class Transform;
namespace ui {
class Canvas;
class Text;
}  // namespace ui
}  // namespace engine

namespace Core {

class FloatingTextViewModel;

// Where a pop-up score text appears.
enum class TextSpawnLocation {
  OnMouse = 0,
  AboveCurrentNpc = 1,
  CenterScreen = 2,
  LeftOnScreen = 3,
  AboveMouse = 4,
  LeftAboveCurrentNpc = 5,
  Random = 6,
  TransformTarget = 7,
};

// One pop-up text request: text, value (0 = no number), where it appears and an optional colour
// in place of the one its value's sign gives. The pop-up spawners share it.
class FloatingTextInfo {
 public:
  FloatingTextInfo(std::string text, int value, TextSpawnLocation spawnLocation,
                   std::optional<engine::Color> overrideColor = std::nullopt);
  // At a screen position; the location reads Random.
  FloatingTextInfo(std::string text, int value, engine::Vector2 screenPosition,
                   std::optional<engine::Color> overrideColor = std::nullopt);

  const std::string& Text() const { return text_; }
  int Value() const { return value_; }
  TextSpawnLocation SpawnLocation() const { return spawnLocation_; }
  const std::optional<engine::Vector2>& ScreenPosition() const { return screenPosition_; }
  const std::optional<engine::Color>& OverrideColor() const { return overrideColor_; }

  // What the pop-up shows: the value alone for an empty text, else the text followed by the
  // value in brackets unless the value is 0 ("Trust (5)", "Trust").
  std::string DisplayText() const;
  // At the pointer or just above it.
  bool IsMouseLocation() const {
    return spawnLocation_ == TextSpawnLocation::OnMouse ||
           spawnLocation_ == TextSpawnLocation::AboveMouse;
  }

 private:
  std::string text_;
  int value_;
  TextSpawnLocation spawnLocation_;
  std::optional<engine::Vector2> screenPosition_;
  std::optional<engine::Color> overrideColor_;
};

// The scene's pop-up score texts: requests wait in a queue and are shown one per cooldown so a
// burst of score changes stays readable; texts at the pointer skip the cooldown. A shown text is a
// clone of the template under the container and is removed once its travel time is over. Callers
// ask Exists first and fall back to the older combat-text spawner. Main thread only.
class FloatingTextSpawner : public Utilities::Highlander<FloatingTextSpawner> {
 public:
  // A text on screen and the request it came from.
  struct TextObjectAndType {
    engine::Ref<engine::SceneObject> object;
    FloatingTextInfo info;
  };
  using Easing = Gui::Animation::Easing;

  // Scene settings.
  engine::Ref<engine::SceneObject> textTemplate;
  engine::Ref<engine::SceneObject> textsContainer;
  TextSpawnLocation spawnLocation = TextSpawnLocation::OnMouse;
  float spawnCooldown = 0.7f;
  bool noCooldownForMouseSpawns = true;
  engine::Color positiveValueColor{20 / 255.0f, 1, 20 / 255.0f, 1};
  engine::Color negativeValueColor{1, 30 / 255.0f, 0, 1};
  engine::Color zeroValueColor{0.5f, 0.5f, 0.5f, 1};
  engine::Ref<engine::SceneObject> spawnTransformTarget;
  bool clampSpawnToScreen = true;
  // Margin kept from the screen edge, times the canvas scale.
  float screenEdgePadding = 15;
  bool stackBelowPrevious = false;
  bool noStackingForMouseSpawns = false;
  // How far and how long a text travels; negative values travel the other way when asked.
  engine::Vector2 tweenDistance{0, 120};
  bool oppositeForNegativeValues = true;
  float tweenDuration = 2;
  Easing movementEasing = Easing::Linear;
  bool fadeOutEnabled = true;
  Easing fadeOutEasing = Easing::InSine;
  float fadeOutDelay = 1.25f;

  // Raised for each spawned text whose clone carries a view model.
  engine::Event<FloatingTextViewModel*> Spawned;

  engine::SceneObject* SpawnTransformTarget() const { return spawnTransformTarget.Get(); }
  void SetSpawnTransformTarget(engine::SceneObject* target) { spawnTransformTarget = target; }

  // Requests at the default location; skipQueue shows the text at once.
  void SpawnText(const std::string& text, std::optional<engine::Color> color, bool skipQueue);
  void SpawnText(const std::string& text, int value, bool skipQueue = false);
  void SpawnTextAt(const std::string& text, int value, TextSpawnLocation location,
                   std::optional<engine::Color> overrideColor = std::nullopt,
                   bool skipQueue = false);
  void SpawnTextAt(const std::string& text, int value, engine::Vector2 screenPosition,
                   std::optional<engine::Color> overrideColor = std::nullopt,
                   bool skipQueue = false);
  // Shows the text now.
  void SpawnText(const FloatingTextInfo& info);
  // Drops every waiting request and removes every text on screen.
  void HideAll();

  engine::Color GetTextColorFromValue(int value) const;
  // A screen point with whole coordinates, both screen edges included.
  static engine::Vector2 GetRandomPosition();
  // Screen pixels of a location (see the table in the spawner's description).
  engine::Vector2 GetSpawnPosition(TextSpawnLocation location) const;
  engine::ui::Canvas* GetCanvas() const;

  const std::deque<FloatingTextInfo>& PendingTexts() const { return pendingTexts_; }
  const std::vector<TextObjectAndType>& ActiveTexts() const { return activeTexts_; }
  float CurrentSpawnCooldown() const { return currentSpawnCooldown_; }

  void OnAwake() override;

 protected:
  // After the frame's updates: spawns from the queue.
  void LateUpdate() override;
  void OnOnDestroy() override;

 private:
  void Request(FloatingTextInfo info, bool skipQueue);
  void SpawnNext();
  engine::Vector2 TalkingToPosition(engine::Vector2 offset) const;
  float ScaleFactor() const;
  void KeepOnScreen(engine::SceneObject& clone) const;
  void Remove(const engine::SceneObject* clone);

  std::deque<FloatingTextInfo> pendingTexts_;
  std::vector<TextObjectAndType> activeTexts_;
  float currentSpawnCooldown_ = 0;
  engine::Ref<engine::ui::Canvas> canvas_;
};

}  // namespace Core
