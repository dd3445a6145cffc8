/*
 * Turns text requests into short-lived clones of a template that travel, fade and are then
 * destroyed. Requests either wait in pendingTexts_, which LateUpdate drains under the cooldown, or
 * go straight to SpawnText. SpawnText fills in the clone, places it, stacks and clamps it, and
 * only then starts the movement, since the tween's start point is read from the final position.
 * When that tween completes or is killed, Remove destroys the clone and drops its entry from
 * activeTexts_, the list that stacking and HideAll also work on.
 */
#include "ui/widgets/floating_text_spawner.h"

#include "app/brisdal_sim.h"
#include "characters/character.h"
#include "dialogs/storyline.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "player/custom_camera_control.h"
#include "ui/panels/animation_enum_converter.h"
#include "ui/widgets/floating_text_view_model.h"

namespace Core {
namespace {

// Scene data reaches only the fields named here. The three value colours, tweenDistance and the
// two easings are not registered, so they keep their initialisers unless code sets them.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<FloatingTextSpawner>("Core.FloatingTextSpawner")
      .Field("spawnCooldown", &FloatingTextSpawner::spawnCooldown)
      .Field("noCooldownForMouseSpawns", &FloatingTextSpawner::noCooldownForMouseSpawns)
      .Field("tweenDuration", &FloatingTextSpawner::tweenDuration)
      .Field("clampSpawnToScreen", &FloatingTextSpawner::clampSpawnToScreen)
      .Field("screenEdgePadding", &FloatingTextSpawner::screenEdgePadding)
      .Field("stackBelowPrevious", &FloatingTextSpawner::stackBelowPrevious)
      .Field("noStackingForMouseSpawns", &FloatingTextSpawner::noStackingForMouseSpawns)
      .Field("oppositeForNegativeValues", &FloatingTextSpawner::oppositeForNegativeValues)
      .Field("fadeOutEnabled", &FloatingTextSpawner::fadeOutEnabled)
      .Field("fadeOutDelay", &FloatingTextSpawner::fadeOutDelay)
      .Field("spawnLocation",
             [](FloatingTextSpawner& s, const nlohmann::json& j) {
               s.spawnLocation = static_cast<TextSpawnLocation>(j.get<int>());
             })
      .Field("textTemplate",
             [](FloatingTextSpawner& s, const nlohmann::json& j) {
               s.textTemplate = engine::SceneFile::ResolveRef(j);
             })
      .Field("textsContainer",
             [](FloatingTextSpawner& s, const nlohmann::json& j) {
               s.textsContainer = engine::SceneFile::ResolveRef(j);
             })
      .Field("spawnTransformTarget", [](FloatingTextSpawner& s, const nlohmann::json& j) {
        s.spawnTransformTarget = engine::SceneFile::ResolveRef(j);
      });
  return true;
}();

}  // namespace

FloatingTextInfo::FloatingTextInfo(std::string text, int value, TextSpawnLocation spawnLocation,
                                   std::optional<engine::Color> overrideColor)
    : text_(std::move(text)),
      value_(value),
      spawnLocation_(spawnLocation),
      overrideColor_(overrideColor) {}

// The Random location is only a label here, as SpawnText uses the screen position whenever there
// is one. It does make IsMouseLocation false, so such a text gets no exemption from the cooldown
// even if the point lies under the pointer.
FloatingTextInfo::FloatingTextInfo(std::string text, int value, engine::Vector2 screenPosition,
                                   std::optional<engine::Color> overrideColor)
    : text_(std::move(text)),
      value_(value),
      spawnLocation_(TextSpawnLocation::Random),
      screenPosition_(screenPosition),
      overrideColor_(overrideColor) {}

std::string FloatingTextInfo::DisplayText() const {
  // An empty text shows its number even when that is 0, so the pop-up is never blank.
  if (text_.empty()) return std::to_string(value_);
  if (value_ == 0) return text_;
  return text_ + " (" + std::to_string(value_) + ")";
}

// Missing references are only reported here; SpawnText and GetSpawnPosition decide what happens to
// a request that needs them.
void FloatingTextSpawner::OnAwake() {
  canvas_ = GetCanvas();
  if (!textTemplate) engine::Debug::LogError("Floating text template is null!", this);
  if (!textsContainer) engine::Debug::LogError("Floating text parent is null!", this);
  if (spawnLocation == TextSpawnLocation::TransformTarget && !spawnTransformTarget)
    engine::Debug::LogError("SpawnTransformTarget is null!", this);
}

engine::ui::Canvas* FloatingTextSpawner::GetCanvas() const {
  // While the cached reference is empty, each call searches upwards from the container again, so a
  // container assigned after OnAwake still finds its canvas.
  if (canvas_) return canvas_.Get();
  return textsContainer ? textsContainer->GetComponentInParent<engine::ui::Canvas>(true) : nullptr;
}

float FloatingTextSpawner::ScaleFactor() const {
  engine::ui::Canvas* canvas = GetCanvas();
  return canvas ? canvas->scaleFactor : 1.0f;
}

void FloatingTextSpawner::SpawnText(const std::string& text, std::optional<engine::Color> color,
                                    bool skipQueue) {
  // The value 0 keeps a number out of the text, and without a colour it selects zeroValueColor.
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
    // Overtakes everything waiting in the queue, and the restarted cooldown makes those requests
    // wait longer.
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

engine::Vector2 FloatingTextSpawner::GetRandomPosition() {
  // The integer range leaves out its upper bound, so the + 1 lets the far edge come up: a width of
  // 1920 gives 0 to 1920.
  return {static_cast<float>(engine::Random::Range(0, engine::Screen::width() + 1)),
          static_cast<float>(engine::Random::Range(0, engine::Screen::height() + 1))};
}

// Finds the screen point of the current conversation partner's head, or of the partner's own
// object without a head, and adds the offset. With no partner it falls back to the default spawn
// location.
engine::Vector2 FloatingTextSpawner::TalkingToPosition(engine::Vector2 offset) const {
  const engine::Vector2 centre{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f};
  BrisdalSim* hub = BrisdalSim::Instance();
  if (!hub) {
    engine::Debug::LogWarning("Instance of BrisdalSim required", this);
    // Returned without the offset, unlike the other results of this method.
    return centre;
  }
  Storyline* story = hub->Storyline().Get();
  Character* partner = story ? story->TalkingTo.Get() : nullptr;
  engine::Vector2 base;
  if (partner) {
    const engine::Transform& head =
        partner->head ? partner->head->GetTransform() : partner->Owner().GetTransform();
    const engine::Vector3 world = head.position();
    // The cinematic camera when it is active; otherwise no camera, so the head's world x and y.
    const engine::Camera* camera = nullptr;
    if (CustomCameraControl::Exists() && CustomCameraControl::Instance().IsCustomCameraActive()) {
      if (engine::Transform* shot = CustomCameraControl::Instance().GetCustomCamera())
        camera = shot->Owner().GetComponent<engine::Camera>();
    }
    const engine::Vector3 screen = camera ? camera->WorldToScreenPoint(world) : world;
    base = {screen.x, screen.y};
  } else if (spawnLocation == TextSpawnLocation::AboveCurrentNpc ||
             spawnLocation == TextSpawnLocation::LeftAboveCurrentNpc) {
    // GetSpawnPosition would call back into this method for these two locations and never end, so
    // the screen centre takes their place.
    base = centre;
  } else {
    base = GetSpawnPosition(spawnLocation);
  }
  // The offset is in canvas units: {0, 200} at a scale of 1.5 moves the point up by 300 pixels.
  return base + offset * ScaleFactor();
}

engine::Vector2 FloatingTextSpawner::GetSpawnPosition(TextSpawnLocation location) const {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  const engine::Vector3 mouse = engine::Input::mousePosition();
  switch (location) {
    case TextSpawnLocation::OnMouse:
      return {mouse.x, mouse.y};
    case TextSpawnLocation::AboveCurrentNpc:
      return TalkingToPosition({0, 200});
    case TextSpawnLocation::CenterScreen:
      return {w * 0.5f, h * 0.5f};
    case TextSpawnLocation::LeftOnScreen:
      // On a 1920 by 1080 screen this is {384, 540}.
      return {0.2f * w, 0.5f * h};
    case TextSpawnLocation::AboveMouse:
      return {mouse.x, mouse.y + 50 * ScaleFactor()};
    case TextSpawnLocation::LeftAboveCurrentNpc:
      return TalkingToPosition({-50, 200});
    case TextSpawnLocation::Random:
      return GetRandomPosition();
    case TextSpawnLocation::TransformTarget:
      if (!spawnTransformTarget) {
        // The target may have gone while the request waited; the text still appears.
        engine::Debug::LogWarning("SpawnTransformTarget is null! Showing the text centred", this);
        return {w * 0.5f, h * 0.5f};
      }
      return {spawnTransformTarget->GetTransform().position().x,
              spawnTransformTarget->GetTransform().position().y};
  }
  // Reached only when the location holds a number outside the enum, which the cast from the
  // scene's integer does not rule out.
  throw std::out_of_range("location");
}

// Shows one request at once. The order matters: the clone is listed first, then labelled, placed,
// stacked, activated, clamped and finally set moving, with each position step building on the one
// before.
void FloatingTextSpawner::SpawnText(const FloatingTextInfo& info) {
  // Every spawn starts the cooldown, also one that skipped the queue.
  currentSpawnCooldown_ = spawnCooldown;
  if (!textTemplate) {
    engine::Debug::LogWarning("Floating text template is null! Not showing: " + info.DisplayText(),
                              this);
    return;
  }
  // IsNull tells a container that was never set from one that has gone. Without one ever set, the
  // clone is still made, with a null parent.
  if (!textsContainer && !textsContainer.IsNull()) {
    // The container went while the request waited (its scene was unloaded): a clone would land at
    // the scene root and never leave.
    engine::Debug::LogWarning("Floating text parent is gone! Not showing: " + info.DisplayText(),
                              this);
    return;
  }
  engine::SceneObject* clone = engine::Instantiate(*textTemplate, textsContainer.Get(), false);
  // Listed before stacking, so the new text is always the last entry during that search.
  activeTexts_.push_back({clone, info});
  // A colour in the request wins over the one chosen by the value's sign.
  const engine::Color color = info.OverrideColor().value_or(GetTextColorFromValue(info.Value()));
  engine::ui::Text* label = clone->GetComponentInChildren<engine::ui::Text>(true);
  // A view model takes over text, value and colour, and the label is then not written here.
  // Spawned is raised before the clone is placed or activated, so listeners must not rely on its
  // position.
  if (auto* viewModel = clone->GetComponent<FloatingTextViewModel>()) {
    viewModel->SetText(info.DisplayText());
    viewModel->SetValue(info.Value());
    viewModel->SetColor(color);
    Spawned.Invoke(viewModel);
  } else if (label) {
    label->SetText(info.DisplayText());
    label->SetColor(color);
  }

  const engine::Ref<engine::ui::Text> labelRef(label);
  // The fade waits for fadeOutDelay and takes the rest of the travel time, so both tweens end
  // together: 2 s of travel with a delay of 1.25 s leaves 0.75 s of fading. A delay longer than
  // the travel gives a duration of 0, not a negative one.
  if (fadeOutEnabled && label) {
    auto fade =
        engine::Tweens::To<float>([labelRef] { return labelRef ? labelRef->color().a : 0.0f; },
                                  [labelRef](float a) {
                                    if (!labelRef) return;
                                    engine::Color c = labelRef->color();
                                    c.a = a;
                                    labelRef->SetColor(c);
                                  },
                                  0.0f, std::max(0.0f, tweenDuration - fadeOutDelay));
    fade.SetDelay(fadeOutDelay);
    fade.SetEase(Gui::Animation::AnimationEnumConverter::AsTweenEase(fadeOutEasing));
    // Tying the tween to the clone lets a kill by clone stop the fade along with the movement.
    fade.SetTarget(clone);
  }

  // Place it: screen pixels, turned into the canvas's world for a camera canvas.
  engine::Vector2 screen =
      info.ScreenPosition() ? *info.ScreenPosition() : GetSpawnPosition(info.SpawnLocation());
  engine::ui::Canvas* canvas = GetCanvas();
  const float z = canvas ? canvas->Owner().GetTransform().position().z : 0;
  engine::Vector3 world{screen.x, screen.y, z};
  // A TransformTarget point is left out of the conversion because it is read from the target's
  // world position, not from screen pixels.
  if (canvas && canvas->renderMode == engine::ui::RenderMode::ScreenSpaceCamera &&
      info.SpawnLocation() != TextSpawnLocation::TransformTarget) {
    if (auto* camera = dynamic_cast<const engine::ui::CanvasCamera*>(canvas->worldCamera.Get()))
      world = camera->ScreenToWorldPoint({screen.x, screen.y, canvas->planeDistance});
  }
  engine::Transform& transform = clone->GetTransform();
  transform.SetPosition(world);

  if (stackBelowPrevious && !(noStackingForMouseSpawns && info.IsMouseLocation()) &&
      activeTexts_.size() >= 2) {
    // Walks from the newest entry to the oldest, skipping the clone itself, and stops at the first
    // living text with the same location. Only that one counts.
    for (auto it = activeTexts_.rbegin() + 1; it != activeTexts_.rend(); ++it) {
      if (it->info.SpawnLocation() != info.SpawnLocation() || !it->object) continue;
      const float fontSize = label ? static_cast<float>(label->fontSize()) : 0;
      const float previousY = it->object->GetTransform().localPosition().y;
      engine::Vector3 local = transform.localPosition();
      // The new text is only ever moved down. With the previous text at y 100 and a font size of
      // 24 the limit is 76: a text at 100 drops to 76, while one at 50 stays.
      if (local.y > previousY - fontSize)
        transform.SetLocalPosition({local.x, previousY - fontSize, z});
      break;
    }
  }

  clone->SetActive(true);
  if (clampSpawnToScreen) {
    // The layout has to be brought up to date first, because KeepOnScreen reads the size of the
    // clone's rectangle, which can depend on the text just set.
    engine::ui::Canvas::ForceUpdateCanvases();
    KeepOnScreen(*clone);
  }

  engine::Vector2 distance = tweenDistance;
  // With the default distance a value of -5 travels by {0, -120}, downwards instead of up.
  if (info.Value() < 0 && oppositeForNegativeValues) distance = -distance;
  const engine::Ref<engine::SceneObject> cloneRef(clone);
  // Reads the same coordinate that the setter below writes: the anchored position with a
  // RectTransform, otherwise the local x and y. Mixing the two would make the text jump on the
  // first step.
  auto getter = [cloneRef]() -> engine::Vector2 {
    if (!cloneRef) return {0, 0};
    if (auto* rect = cloneRef->GetComponent<engine::ui::RectTransform>())
      return rect->anchoredPosition();
    return engine::Vector2(cloneRef->GetTransform().localPosition());
  };
  // Read after stacking and clamping, so the travel starts from the corrected place. The end point
  // is not clamped.
  const engine::Vector2 from = getter();
  auto move = engine::Tweens::To<engine::Vector2>(
      getter,
      [cloneRef](engine::Vector2 p) {
        if (!cloneRef) return;
        if (auto* rect = cloneRef->GetComponent<engine::ui::RectTransform>()) {
          rect->SetAnchoredPosition(p);
        } else {
          const engine::Vector3 local = cloneRef->GetTransform().localPosition();
          cloneRef->GetTransform().SetLocalPosition({p.x, p.y, local.z});
        }
      },
      from + distance, tweenDuration);
  move.SetEase(Gui::Animation::AnimationEnumConverter::AsTweenEase(movementEasing));
  move.SetTarget(clone);
  // The raw pointer serves only to find the entry in Remove, which does not dereference it. The
  // spawner is held through a Ref, so a tween that ends after the spawner has gone does nothing.
  const engine::SceneObject* key = clone;
  const engine::Ref<FloatingTextSpawner> self(this);
  auto finished = [self, key] {
    if (self) self->Remove(key);
  };
  // Both endings lead to the same removal. Should both fire, the second finds no entry and changes
  // nothing.
  move.OnComplete(finished);
  move.OnKill(finished);
}

// Shifts the clone so that its rectangle plus padding lies within the screen. At scale 1, a text
// 200 wide with pivot 0.5 at x 1900 reaches 1900 + 100 + 15 = 2015; on a 1920 screen it moves left
// by 95 to 1805.
void FloatingTextSpawner::KeepOnScreen(engine::SceneObject& clone) const {
  auto* rect = clone.GetComponent<engine::ui::RectTransform>();
  if (!rect) return;
  const float s = ScaleFactor();
  const float p = screenEdgePadding * s;
  const engine::Vector3 position = clone.GetTransform().position();
  const engine::Vector2 size = rect->rect().size() * s;
  const engine::Vector2 pivot = rect->pivot();
  const float left = position.x - size.x * pivot.x - p;
  const float right = position.x + size.x * (1 - pivot.x) + p;
  const float bottom = position.y - size.y * pivot.y - p;
  const float top = position.y + size.y * (1 - pivot.y) + p;
  engine::Vector3 moved = position;
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  // One side is corrected per axis. A text too wide for the screen is aligned to the right edge,
  // and one too tall to the top edge.
  if (right > w) {
    moved.x -= right - w;
  } else if (left < 0) {
    moved.x -= left;
  }
  if (top > h) {
    moved.y -= top - h;
  } else if (bottom < 0) {
    moved.y -= bottom;
  }
  clone.GetTransform().SetPosition(moved);
}

void FloatingTextSpawner::Remove(const engine::SceneObject* clone) {
  for (auto it = activeTexts_.begin(); it != activeTexts_.end(); ++it) {
    if (it->object.Get() != clone) continue;
    if (it->object) engine::Destroy(it->object.Get());
    activeTexts_.erase(it);
    // The erase invalidates the iterator, so the loop must end here.
    return;
  }
}

// The queue must not be empty. The request is moved out and popped before it is shown, so a
// Spawned listener may add requests or call HideAll without touching the one in use.
void FloatingTextSpawner::SpawnNext() {
  FloatingTextInfo next = std::move(pendingTexts_.front());
  pendingTexts_.pop_front();
  SpawnText(next);
}

void FloatingTextSpawner::HideAll() {
  pendingTexts_.clear();
  std::vector<TextObjectAndType> shown;
  // Killing a tween can call Remove, which erases from activeTexts_. Swapping the list out first
  // leaves Remove nothing to find, so this loop's iterators stay valid and each clone is destroyed
  // here.
  shown.swap(activeTexts_);
  for (auto& active : shown) {
    if (!active.object) continue;
    engine::Tweens::Kill(active.object.Get());
    engine::Destroy(active.object.Get());
  }
}

void FloatingTextSpawner::OnOnDestroy() {
  for (auto& active : activeTexts_)
    if (active.object) engine::Tweens::Kill(active.object.Get());
  activeTexts_.clear();
}

void FloatingTextSpawner::LateUpdate() {
  // A text whose clone went some other way (a scene unload) leaves the list.
  std::erase_if(activeTexts_, [](const TextObjectAndType& t) { return !t.object; });
  // Looks only at the front of the queue, so a pointer text behind another request waits its turn.
  // Its spawn restarts the cooldown for those that follow.
  if (noCooldownForMouseSpawns && !pendingTexts_.empty() && pendingTexts_.front().IsMouseLocation())
    SpawnNext();
  // The frame that uses up the cooldown does not spawn yet. With 0.7 s and frames of 0.25 s the
  // values are 0.45, 0.2 and -0.05, and the next text appears in the fourth frame.
  if (currentSpawnCooldown_ > 0) {
    currentSpawnCooldown_ -= engine::Time::deltaTime();
  } else if (!pendingTexts_.empty()) {
    SpawnNext();
  }
}

}  // namespace Core
