/*
 * Steps through a list of fullscreen panels, sending one out and bringing the next in from a
 * matching side. A step picks the leaving and arriving slides, sets the side on each panel and
 * hands it by object name to the panel supervisor, which runs the transition. The current index is
 * shared with three flags: whether the show has started, and whether it stands on the empty place
 * before the first slide or after the last. At those empty places the index stays on the end
 * slide, so stepping back brings that slide in again.
 */
#include "ui/panels/fullscreen_panel_slideshow.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "foundation/argument_exception.h"
#include "ui/panels/panel_supervisor.h"

namespace Core::Gui::PanelSupervision {

namespace {

const bool kRegistered = [] {
  using S = FullscreenPanelSlideshow;
  engine::TypeRegistry::Register<S>("Core.Gui.PanelSupervision.FullscreenPanelSlideshow")
      .Field("startIndex", &S::startIndex)
      .Field("startAutomatically", &S::startAutomatically)
      .Field("instantShowOnStart", &S::instantShowOnStart)
      .Field("addEmptyEndSlides", &S::addEmptyEndSlides)
      .Field("loopAround", &S::loopAround)
      .Field("overrideDuration", &S::overrideDuration)
      .Field("duration", &S::duration)
      .Field("noMovement", &S::noMovement)
      .Field("orientation", [](S& s, const nlohmann::json& v) {
        s.orientation = static_cast<S::Orientation>(v.get<int>());
      });
  return true;
}();

// Marked as not returning, so OriginFromOrientationAndDirection can end with this call and still
// satisfy its return type.
[[noreturn]] void OutOfRange(const char* parameter, int value) {
  throw Core::ArgumentOutOfRangeException(
      parameter, "Specified argument was out of the range of valid values. Actual value was " +
                     std::to_string(value) + ".");
}

}  // namespace

// Says whether a step off either end is refused. Without empty ends it is. With them it is refused
// only when the current slide is already hidden or leaving, since nothing would be left to send
// away.
bool FullscreenPanelSlideshow::DontGoPastEnd() const {
  if (!addEmptyEndSlides) return true;
  const FullscreenPanel* current = Slide(currentSlideIndex_);
  return current && (current->State() == TransitionState::Hidden ||
                     current->State() == TransitionState::HideTransition);
}

// With five slides, 9 becomes 4 and -2 becomes 0. For an empty list the inner max keeps the upper
// bound at 0, because clamp needs its bounds in order.
int FullscreenPanelSlideshow::ClampedStart() const {
  return std::clamp(startIndex, 0, std::max(0, SlideCount() - 1));
}

// Gives null both for an index outside the list and for an entry whose panel is gone, so callers
// need one test for either.
FullscreenPanel* FullscreenPanelSlideshow::Slide(int index) const {
  if (index < 0 || index >= SlideCount()) return nullptr;
  return slides[index].Get();
}

OffscreenPosition FullscreenPanelSlideshow::OriginFromOrientationAndDirection(
    Orientation orientation, Direction direction) {
  if (direction != Direction::Forwards && direction != Direction::Backwards) {
    OutOfRange("direction", static_cast<int>(direction));
  }
  const bool forwards = direction == Direction::Forwards;
  switch (orientation) {
    case Orientation::Horizontal:
      return forwards ? OffscreenPosition::Right : OffscreenPosition::Left;
    case Orientation::Vertical:
      return forwards ? OffscreenPosition::Top : OffscreenPosition::Bottom;
  }
  OutOfRange("orientation", static_cast<int>(orientation));
}

// A leaving slide gets the side opposite to an arriving one. Going forwards horizontally, the new
// slide enters from the right and the old one exits left, so both travel the same way.
OffscreenPosition FullscreenPanelSlideshow::OriginFromSlideActionAndDirection(
    SlideAction action, Direction direction) const {
  if (noMovement) return OffscreenPosition::None;
  const OffscreenPosition side = OriginFromOrientationAndDirection(orientation, direction);
  return action == SlideAction::Show ? side : SupervisedPanelExtensions::Opposite(side);
}

void FullscreenPanelSlideshow::ShowSlide(int index, SlideAction action, Direction direction,
                                         bool instant, Callback onComplete) {
  FullscreenPanel* slide = Slide(index);
  if (!slide) return;
  // The side must be set before the supervisor is called, because the panel reads it as the
  // transition begins. The supervisor gets only the object's name, so slides need distinct names.
  slide->SetOffScreenOrigin(OriginFromSlideActionAndDirection(action, direction));
  PanelSupervisor::Instance().ShowPanelImpl(slide->Owner().Name(), std::move(onComplete), instant,
                                            std::nullopt);
}

void FullscreenPanelSlideshow::HideSlide(int index, Direction direction, bool instant,
                                         Callback onComplete) {
  FullscreenPanel* slide = Slide(index);
  if (!slide) return;
  // The exit side goes into the panel's origin, which a hide falls back on when the panel's target
  // side is None.
  slide->SetOffScreenOrigin(OriginFromSlideActionAndDirection(SlideAction::Hide, direction));
  PanelSupervisor::Instance().HidePanelImpl(slide->Owner().Name(), std::move(onComplete), instant,
                                            std::nullopt);
}

void FullscreenPanelSlideshow::Start() {
  if (slides.empty()) return;
  startIndex = ClampedStart();
  currentSlideIndex_ = startIndex;
  for (int i = 0; i < SlideCount(); ++i) {
    FullscreenPanel* slide = Slide(i);
    if (!slide) continue;
    if (overrideDuration) slide->SetTransitionDuration(duration);
    // Without automatic start no slide qualifies, so any that the scene left visible is hidden.
    const bool isStart = i == currentSlideIndex_ && startAutomatically;
    if (!isStart && slide->IsShownOrInShowTransision()) {
      // A target side set in the scene would override the side chosen here, so it is cleared
      // first.
      slide->SetOffScreenTarget(OffscreenPosition::None);
      HideSlide(i, Direction::Backwards, true, nullptr);
    } else if (isStart && !slide->IsShownOrInShowTransision()) {
      slide->SetOffScreenTarget(OffscreenPosition::None);
      ShowSlide(i, SlideAction::Show, Direction::Forwards, instantShowOnStart, nullptr);
    }
  }
  isStarted_ = startAutomatically;
}

// Walks one slide on. With three slides and empty ends, a step from index 2 hides that slide and
// the next step only runs the callback. With looping, the step from index 2 brings in index 0.
void FullscreenPanelSlideshow::NextSlide(bool instant, Callback onComplete) {
  if (slides.empty()) {
    if (onComplete) onComplete();
    return;
  }
  // The first step shows the starting slide itself instead of moving on from it.
  if (!isStarted_) {
    startIndex = ClampedStart();
    currentSlideIndex_ = startIndex;
    ShowSlide(currentSlideIndex_, SlideAction::Show, Direction::Forwards, instant,
              std::move(onComplete));
    isStarted_ = true;
    return;
  }
  if (OnLastSlide() && !loopAround) {
    if (DontGoPastEnd() || isPastLastSlide_) {
      if (onComplete) onComplete();
      return;
    }
    // The index stays on the last slide, and the flag alone records that it has been left.
    HideSlide(currentSlideIndex_, Direction::Forwards, instant, std::move(onComplete));
    isPastLastSlide_ = true;
    return;
  }
  if (OnLastSlide() && loopAround) {
    // From the empty end the last slide is already gone. The callback goes with the arriving slide
    // only, so it is not run twice.
    if (!isPastLastSlide_) HideSlide(currentSlideIndex_, Direction::Forwards, instant, nullptr);
    currentSlideIndex_ = 0;
    ShowSlide(0, SlideAction::Show, Direction::Forwards, instant, std::move(onComplete));
    isPastLastSlide_ = false;
    return;
  }
  // The index is already 0 before the first slide, so that slide is shown without counting up.
  if (isBeforeFirstSlide_) {
    ShowSlide(currentSlideIndex_, SlideAction::Show, Direction::Forwards, instant,
              std::move(onComplete));
  } else {
    HideSlide(currentSlideIndex_, Direction::Forwards, instant, nullptr);
    ++currentSlideIndex_;
    ShowSlide(currentSlideIndex_, SlideAction::Show, Direction::Forwards, instant,
              std::move(onComplete));
  }
  isBeforeFirstSlide_ = false;
}

void FullscreenPanelSlideshow::PreviousSlide(bool instant, Callback onComplete) {
  if (slides.empty()) {
    if (onComplete) onComplete();
    return;
  }
  if (!isStarted_) {
    if (!loopAround) {
      if (onComplete) onComplete();
      return;
    }
    // A show not yet started can be entered backwards only when looping: from index 0 of four
    // slides it opens on index 3.
    currentSlideIndex_ = currentSlideIndex_ - 1 < 0 ? SlideCount() - 1 : currentSlideIndex_ - 1;
    ShowSlide(currentSlideIndex_, SlideAction::Show, Direction::Backwards, instant,
              std::move(onComplete));
    isStarted_ = true;
    return;
  }
  if (currentSlideIndex_ > 0) {
    // Past the end the index still names the last slide, so it comes back without counting down.
    if (!isPastLastSlide_) {
      HideSlide(currentSlideIndex_, Direction::Backwards, instant, nullptr);
      --currentSlideIndex_;
    }
    ShowSlide(currentSlideIndex_, SlideAction::Show, Direction::Backwards, instant,
              std::move(onComplete));
    isPastLastSlide_ = false;
    return;
  }
  if (!loopAround) {
    if (DontGoPastEnd() || isBeforeFirstSlide_) {
      if (onComplete) onComplete();
      return;
    }
    // The counterpart of leaving past the last slide: index 0 is kept and the flag marks the empty
    // place.
    HideSlide(currentSlideIndex_, Direction::Backwards, instant, std::move(onComplete));
    isBeforeFirstSlide_ = true;
    return;
  }
  // The index is 0 here, and before the first slide there is nothing left to hide.
  if (!isBeforeFirstSlide_) HideSlide(0, Direction::Backwards, instant, nullptr);
  currentSlideIndex_ = SlideCount() - 1;
  ShowSlide(currentSlideIndex_, SlideAction::Show, Direction::Backwards, instant,
            std::move(onComplete));
  isBeforeFirstSlide_ = false;
}

void FullscreenPanelSlideshow::Restart(bool instant, Callback onComplete) {
  if (slides.empty()) return;
  // Hidden at once whatever the caller asked for. A panel still showing ignores a show request, so
  // when the start slide is the current one it has to be hidden before it can enter again.
  HideSlide(currentSlideIndex_, Direction::Forwards, true, nullptr);
  currentSlideIndex_ = ClampedStart();
  ShowSlide(currentSlideIndex_, SlideAction::Show, Direction::Forwards, instant,
            std::move(onComplete));
}

void FullscreenPanelSlideshow::GoToSlide(int index, bool instant, Callback onComplete) {
  // A request for the current index ends here without running the callback.
  if (index == currentSlideIndex_) return;
  if (index < 0 || index >= SlideCount()) OutOfRange("index", index);
  // In these three states no slide is on screen, so the new one is shown without hiding another
  // and the end flags are cleared.
  if (!isStarted_ || isBeforeFirstSlide_ || isPastLastSlide_) {
    currentSlideIndex_ = index;
    ShowSlide(index, SlideAction::Show, Direction::Forwards, instant, std::move(onComplete));
    isStarted_ = true;
    isBeforeFirstSlide_ = isPastLastSlide_ = false;
    return;
  }
  // The direction decides only which way the old slide leaves: from index 3 to 1 it goes out as a
  // backwards step would send it.
  const Direction direction =
      index < currentSlideIndex_ ? Direction::Backwards : Direction::Forwards;
  HideSlide(currentSlideIndex_, direction, instant, nullptr);
  currentSlideIndex_ = index;
  // Whatever the direction, the arriving slide enters as a forward one does.
  ShowSlide(index, SlideAction::Show, Direction::Forwards, instant, std::move(onComplete));
}

void FullscreenPanelSlideshow::Stop(bool instant, Callback onComplete) {
  if (!isStarted_) return;
  HideSlide(currentSlideIndex_, Direction::Forwards, instant, std::move(onComplete));
  // Back to the starting slide, which the next call to NextSlide then shows because the show no
  // longer counts as started.
  currentSlideIndex_ = ClampedStart();
  isStarted_ = false;
}

// Looping and empty ends exclude each other. If both fields are set directly, looping wins, since
// the step methods test it first.
void FullscreenPanelSlideshow::EnableLoopAround() {
  loopAround = true;
  addEmptyEndSlides = false;
}

void FullscreenPanelSlideshow::EnableEmptyEndSlides() {
  addEmptyEndSlides = true;
  loopAround = false;
}

}  // namespace Core::Gui::PanelSupervision
