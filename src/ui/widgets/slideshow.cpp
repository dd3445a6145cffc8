/*
 * Shows a list of images as an endless slideshow on two stacked layers, each new image fading in
 * over the previous one. Start creates the layers, and StartSlideshow sets off a chain:
 * TransitionToNextImage switches layer, sets the texture, starts the tweens and has one of their
 * callbacks call it again. The isActive_ flag ends the chain, because a transition that finds it
 * false starts nothing. Tweens are bound to a layer or its rectangle, which is how stopping and
 * destruction find them.
 */
#include "ui/widgets/slideshow.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "foundation/more_enumerable.h"
#include "ui/widgets/gui_utils.h"

namespace Core::Gui {
namespace {

// Runs during static initialisation, so that scene files can name the type. Durations and zoom
// percentage are not among these fields; they go through the clamping setters.
const bool kRegistered = [] {
  using M = Slideshow;
  engine::TypeRegistry::Register<Slideshow>("Core.Gui.Slideshow")
      .Field("autoStart", &M::autoStart)
      .Field("randomizeOrder", &M::randomizeOrder)
      .Field("zoom", &M::zoom)
      .Field("images", &M::images);
  return true;
}();

engine::ui::RectTransform& RectOf(Slideshow::Layer& image) {
  return engine::ui::RectTransform::Of(image.Owner());
}

void MoveToTop(Slideshow::Layer& image) {
  engine::SceneObject& object = image.Owner();
  if (engine::SceneObject* parent = object.Parent())
    object.SetSiblingIndex(parent->ChildCount() - 1);
}

}  // namespace

void Slideshow::SetZoomPercentage(float value) { zoomPercentage_ = std::max(0.0f, value); }
void Slideshow::SetSlideDuration(float value) { slideDuration_ = std::max(0.0f, value); }
void Slideshow::SetTransitionDuration(float value) { transitionDuration_ = std::max(0.0f, value); }

void Slideshow::SetRaycastTarget(bool value) {
  if (value == raycastTarget_) return;
  raycastTarget_ = value;
  for (const auto& layer : imageComponents_)
    if (Layer* image = layer.Get()) image->raycastTarget = value;
}

void Slideshow::SetIsActive(bool value) {
  if (value == isActive_) return;
  isActive_ = value;
  for (const auto& layer : imageComponents_)
    if (Layer* image = layer.Get()) image->Owner().SetActive(value);
}

Slideshow::Layer* Slideshow::ImageComponent(int index) const {
  return index == 0 || index == 1 ? imageComponents_[static_cast<std::size_t>(index)].Get()
                                  : nullptr;
}

engine::Vector2 Slideshow::GetCornerPivot(Corner corner) {
  switch (corner) {
    case Corner::BottomLeft:
      return {0, 0};
    case Corner::TopLeft:
      return {0, 1};
    case Corner::TopRight:
      return {1, 1};
    case Corner::BottomRight:
      return {1, 0};
  }
  return {0, 0};
}

// Anchors and pivot share the corner, so the size tween shrinks the layer towards that corner,
// which stays in place, and the image covers the screen until it fits exactly.
void Slideshow::InitZoomRectTransform(Layer& image, Corner corner, const engine::Vector2& size) {
  engine::ui::RectTransform& rect = RectOf(image);
  const engine::Vector2 pivot = GetCornerPivot(corner);
  rect.SetAnchorMin(pivot);
  rect.SetAnchorMax(pivot);
  rect.SetPivot(pivot);
  rect.SetAnchoredPosition({0, 0});
  rect.SetSizeDelta(size);
  MoveToTop(image);
}

void Slideshow::InitRectTransform(Layer& image, const engine::Vector2& size) {
  engine::ui::RectTransform& rect = RectOf(image);
  rect.SetAnchorMin({0.5f, 0.5f});
  rect.SetAnchorMax({0.5f, 0.5f});
  rect.SetPivot({0.5f, 0.5f});
  rect.SetAnchoredPosition({0, 0});
  rect.SetSizeDelta(size);
  MoveToTop(image);
}

void Slideshow::SetAlpha(Layer& image, float alpha) {
  engine::Color color = image.color();
  color.a = alpha;
  image.SetColor(color);
}

// Draws again, when asked to, until the corner differs from the last one, so two zooms in a row do
// not shrink towards the same corner.
Slideshow::Corner Slideshow::GetRandomCorner(bool excludeCurrentCorner) const {
  Corner corner;
  do {
    corner = static_cast<Corner>(engine::Random::Range(0, 4));
  } while (excludeCurrentCorner && corner == currentCorner_);
  return corner;
}

int Slideshow::GetNextImageIndex() const {
  return imageIndex_ + 1 >= static_cast<int>(images.size()) ? 0 : imageIndex_ + 1;
}

// Two kills are needed: fades are targeted at the layer, the zoom sequence at its rectangle. With
// complete set the tweens jump to their end instead of stopping midway.
void Slideshow::KillLayerTweens(Layer* layer, bool complete) {
  if (!layer) return;
  engine::Tweens::Kill(layer, complete);
  engine::Tweens::Kill(&RectOf(*layer), complete);
}

void Slideshow::StartSlideshow(int startImageIndex) {
  if (images.empty()) return;
  StopSlideshow(true);
  SetIsActive(true);
  imageIndex_ = std::clamp(startImageIndex, 0, static_cast<int>(images.size()) - 1);
  // The transition switches layers before it draws, so this colours the layer that will lie
  // beneath the first image.
  if (Layer* current = ImageComponent(imageComponentIndex_)) current->SetColor(clearColor);
  TransitionToNextImage(true);
}

void Slideshow::StopSlideshow(bool immediately) {
  if (!isActive_) return;
  // Cleared before the kill: completing tweens can run the callback that starts the next
  // transition, which then returns at once.
  SetIsActive(false);
  KillLayerTweens(ImageComponent(imageComponentIndex_), !immediately);
}

void Slideshow::TransitionToNextImage(bool firstImage) {
  if (!isActive_ || images.empty()) return;
  imageComponentIndex_ = GetNextImageComponentIndex();
  Layer* layer = ImageComponent(imageComponentIndex_);
  if (!layer) return;
  layer->SetTexture(images[static_cast<std::size_t>(imageIndex_)]);

  const float s = slideDuration_;
  const float t = transitionDuration_;
  engine::Ref<Layer> ref(layer);
  engine::Ref<Slideshow> self(this);
  auto next = [self] {
    // A callback after a stop (or after the show is gone) starts nothing.
    if (Slideshow* show = self.Get()) show->TransitionToNextImage(false);
  };
  auto fade = [ref](float to, float duration) {
    return engine::Tweens::To<float>([ref] { return ref.Get() ? ref.Get()->color().a : 0.0f; },
                                     [ref](float a) {
                                       if (Layer* l = ref.Get()) SetAlpha(*l, a);
                                     },
                                     to, duration)
        .SetEase(engine::Ease::Linear)
        .SetTarget(ref.Get());
  };

  if (zoom) {
    currentCorner_ = GetRandomCorner(true);
    const engine::Vector2 start = screenSize * (1 + zoomPercentage_ / 100);
    InitZoomRectTransform(*layer, currentCorner_, start);
    engine::ui::RectTransform* rect = &RectOf(*layer);
    engine::Ref<engine::ui::RectTransform> rectRef(rect);
    auto size = [rectRef](const engine::Vector2& to, float duration) {
      return engine::Tweens::To<engine::Vector2>(
                 [rectRef] {
                   return rectRef.Get() ? rectRef.Get()->sizeDelta() : engine::Vector2{};
                 },
                 [rectRef](engine::Vector2 v) {
                   if (engine::ui::RectTransform* r = rectRef.Get()) r->SetSizeDelta(v);
                 },
                 to, duration)
          .SetEase(engine::Ease::Linear)
          .SetTarget(rectRef.Get());
    };
    // The excess size left when the next image starts to appear, chosen so that the shrinking
    // keeps one speed. With zoom 20, slide 5 and transition 1 it is 0.2 x 1 / 5 = 0.04: from 1.2
    // to 1.04 in 4 s, then to 1 in 1 s.
    const float early = s > 0 ? zoomPercentage_ / 100 * t / s : 0.0f;
    engine::SequenceHandle sequence = engine::Tweens::Sequence();
    sequence.SetTarget(rect);
    sequence.Append(size(screenSize * (1 + early), s - t));
    if (firstImage) {
      SetAlpha(*layer, 1);
    } else {
      SetAlpha(*layer, 0);
      sequence.Join(fade(1, t));
    }
    // Placed between the two size steps, so the next layer fades in during this one's last t
    // seconds, while it is still shrinking.
    sequence.AppendCallback(next);
    sequence.Append(size(screenSize, t));
  } else {
    // The other layer shows the last image at full alpha for the first fade to cover. It is set up
    // first because the later InitRectTransform call puts its own layer on top.
    if (firstImage) {
      if (Layer* other = ImageComponent(GetNextImageComponentIndex())) {
        InitRectTransform(*other, screenSize);
        SetAlpha(*other, 1);
        other->SetTexture(images.back());
      }
    }
    InitRectTransform(*layer, screenSize);
    SetAlpha(*layer, 0);
    // With slide 5 and transition 1 the image waits 4 s unseen, fades in for 1 s and then starts
    // the next, so images follow every 5 s.
    fade(1, t).SetDelay(s - t).OnComplete(next);
  }
  imageIndex_ = GetNextImageIndex();
}

void Slideshow::Start() {
  if (auto* scaler = Owner().GetComponentInParent<engine::ui::CanvasScaler>(true))
    screenSize = scaler->referenceResolution;
  const char* names[] = {"Image1", "Image2"};
  for (std::size_t i = 0; i < 2; ++i) {
    engine::SceneObject* child = engine::SceneObject::Create(names[i]);
    GuiUtils::SetParentAndAlign(child, &Owner());
    engine::ui::RectTransform::Of(*child);
    auto* image = child->AddComponent<Layer>();
    image->raycastTarget = raycastTarget_;
    if (i == 1) image->SetColor(clearColor);
    imageComponents_[i] = engine::Ref<Layer>(image);
  }
  currentCorner_ = GetRandomCorner(false);
  if (randomizeOrder) images = Extension::MoreEnumerable::Random(images).ToVector();
  // Comes after the layers are made and the order is drawn; without a layer the transition would
  // return and the show would not begin.
  if (autoStart) {
    StartSlideshow(0);
  } else {
    for (const auto& layer : imageComponents_)
      if (Layer* image = layer.Get()) image->Owner().SetActive(false);
  }
}

void Slideshow::OnDestroy() {
  // The tweens are not completed, so none jumps to its end on a show that is going away.
  for (const auto& layer : imageComponents_) KillLayerTweens(layer.Get(), false);
}

}  // namespace Core::Gui
