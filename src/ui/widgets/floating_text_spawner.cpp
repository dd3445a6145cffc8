#include "ui/widgets/floating_text_spawner.h"

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<FloatingTextSpawner>("Core.FloatingTextSpawner")
      .Field("spawnCooldown", &FloatingTextSpawner::spawnCooldown)
      .Field("noCooldownForMouseSpawns", &FloatingTextSpawner::noCooldownForMouseSpawns)
      .Field("tweenDuration", &FloatingTextSpawner::tweenDuration);
  return true;
}();

}  // namespace

FloatingTextInfo::FloatingTextInfo(std::string text, int value, TextSpawnLocation spawnLocation,
                                   std::optional<engine::Color> overrideColor)
    : text_(std::move(text)),
      value_(value),
      spawnLocation_(spawnLocation),
      overrideColor_(overrideColor) {}

FloatingTextInfo::FloatingTextInfo(std::string text, int value, engine::Vector2 screenPosition,
                                   std::optional<engine::Color> overrideColor)
    : text_(std::move(text)),
      value_(value),
      spawnLocation_(TextSpawnLocation::Random),
      screenPosition_(screenPosition),
      overrideColor_(overrideColor) {}

std::string FloatingTextInfo::DisplayText() const {
  if (text_.empty()) return std::to_string(value_);
  if (value_ == 0) return text_;
  return text_ + " (" + std::to_string(value_) + ")";
}

void FloatingTextSpawner::OnAwake() {
  if (!textTemplate) engine::Debug::LogError("Floating text template is null!", this);
  if (!textsContainer) engine::Debug::LogError("Floating text parent is null!", this);
}

void FloatingTextSpawner::SpawnText(const std::string& text, std::optional<engine::Color> color,
                                    bool skipQueue) {
  Request(FloatingTextInfo(text, 0, spawnLocation, color), skipQueue);
}

void FloatingTextSpawner::SpawnText(const std::string& text, int value, bool skipQueue) {
  Request(FloatingTextInfo(text, value, spawnLocation), skipQueue);
}

void FloatingTextSpawner::SpawnTextAt(const std::string& text, int value,
                                      TextSpawnLocation location,
                                      std::optional<engine::Color> overrideColor, bool skipQueue) {
  Request(FloatingTextInfo(text, value, location, overrideColor), skipQueue);
}

void FloatingTextSpawner::SpawnTextAt(const std::string& text, int value,
                                      engine::Vector2 screenPosition,
                                      std::optional<engine::Color> overrideColor, bool skipQueue) {
  Request(FloatingTextInfo(text, value, screenPosition, overrideColor), skipQueue);
}

void FloatingTextSpawner::Request(FloatingTextInfo info, bool skipQueue) {
  if (skipQueue) {
    SpawnText(info);
  } else {
    pendingTexts_.push_back(std::move(info));
  }
}

engine::Color FloatingTextSpawner::GetTextColorFromValue(int value) const {
  if (value > 0) return positiveValueColor;
  if (value < 0) return negativeValueColor;
  return zeroValueColor;
}

void FloatingTextSpawner::SpawnText(const FloatingTextInfo& info) {
  // Every spawn starts the cooldown, also one that skipped the queue.
  currentSpawnCooldown_ = spawnCooldown;
  if (!textTemplate) {
    engine::Debug::LogWarning("Floating text template is null! Not showing: " + info.DisplayText(),
                              this);
    return;
  }
  engine::SceneObject* clone = engine::Instantiate(*textTemplate, textsContainer.Get(), false);
  const engine::Color color = info.OverrideColor().value_or(GetTextColorFromValue(info.Value()));
  if (auto* label = clone->GetComponentInChildren<engine::ui::Text>(true)) {
    label->SetText(info.DisplayText());
    label->SetColor(color);
  }
  clone->SetActive(true);
  activeTexts_.push_back({clone, info, 0});
}

void FloatingTextSpawner::SpawnNext() {
  FloatingTextInfo next = std::move(pendingTexts_.front());
  pendingTexts_.pop_front();
  SpawnText(next);
}

void FloatingTextSpawner::HideAll() {
  pendingTexts_.clear();
  for (auto& active : activeTexts_)
    if (active.object) engine::Destroy(active.object.Get());
  activeTexts_.clear();
}

void FloatingTextSpawner::LateUpdate() {
  const float dt = engine::Time::deltaTime();
  for (auto it = activeTexts_.begin(); it != activeTexts_.end();) {
    it->age += dt;
    if (it->age >= tweenDuration || !it->object) {
      if (it->object) engine::Destroy(it->object.Get());
      it = activeTexts_.erase(it);
    } else {
      ++it;
    }
  }

  if (noCooldownForMouseSpawns && !pendingTexts_.empty() && pendingTexts_.front().IsMouseLocation())
    SpawnNext();
  if (currentSpawnCooldown_ > 0) {
    currentSpawnCooldown_ -= dt;
  } else if (!pendingTexts_.empty()) {
    SpawnNext();
  }
}

}  // namespace Core
