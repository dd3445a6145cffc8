/*
 * Keeps a position in a list of panels as an index plus two flags for the empty places before the
 * first and past the last slide. Each move comes as a full overload, with an instant switch and a
 * completion callback, or as a short one that forwards an animated move with no callback. The
 * flags are separate from the index, so the index alone does not tell whether a slide is showing.
 */
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/panels/fullscreen_panel.h"

namespace Core::Gui::PanelSupervision {

// Strings full-screen panels into a slideshow: one slide at a time, shown and hidden by name
// through the panel supervisor, each slide's entry and exit side chosen from the orientation.
class FullscreenPanelSlideshow : public engine::Component {
 public:
  using Callback = std::function<void()>;
  enum class SlideAction : int { Show = 0, Hide = 1 };
  enum class Direction : int { Forwards = 0, Backwards = 1 };
  enum class Orientation : int { Vertical = 0, Horizontal = 1 };

  // Scene settings.
  Orientation orientation = Orientation::Horizontal;
  int startIndex = 0;
  bool startAutomatically = false;
  bool instantShowOnStart = false;
  std::vector<engine::Ref<FullscreenPanel>> slides;
  bool addEmptyEndSlides = false;
  bool loopAround = false;
  bool overrideDuration = false;
  float duration = 0.3f;
  bool noMovement = false;

  bool IsStarted() const { return isStarted_; }
  // Reads 0 before the slideshow has started too, so pair it with IsStarted().
  int CurrentSlideIndex() const { return currentSlideIndex_; }
  bool IsBeforeFirstSlide() const { return isBeforeFirstSlide_; }
  bool IsPastLastSlide() const { return isPastLastSlide_; }
  // Hands out the live list, not a copy: adding or removing a slide changes what OnLastSlide()
  // answers at once.
  std::vector<engine::Ref<FullscreenPanel>>& Slides() { return slides; }
  // Also true for an empty list while the index is 0.
  bool OnFirstSlide() const { return currentSlideIndex_ == 0; }
  // With three slides this holds at index 2. An empty list gives 0 + 1 against 0, so it is false
  // there.
  bool OnLastSlide() const { return currentSlideIndex_ + 1 == SlideCount(); }
  bool DontGoPastEnd() const;

  void NextSlide() { NextSlide(false, nullptr); }
  void NextSlide(bool instant, Callback onComplete);
  void PreviousSlide() { PreviousSlide(false, nullptr); }
  void PreviousSlide(bool instant, Callback onComplete);
  void Restart() { Restart(false, nullptr); }
  void Restart(bool instant, Callback onComplete);
  // An index outside the slides throws ArgumentOutOfRangeException for "index".
  void GoToSlide(int index, bool instant, Callback onComplete);
  void Stop() { Stop(false, nullptr); }
  void Stop(bool instant, Callback onComplete);
  void EnableLoopAround();
  void EnableEmptyEndSlides();

  // An orientation outside the enum throws ArgumentOutOfRangeException.
  static OffscreenPosition OriginFromOrientationAndDirection(Orientation orientation,
                                                             Direction direction);
  // The action matters because one forward step of a horizontal slideshow brings the new slide in
  // from Right while the old one leaves to Left.
  OffscreenPosition OriginFromSlideActionAndDirection(SlideAction action,
                                                      Direction direction) const;

  void Start() override;

 private:
  int SlideCount() const { return static_cast<int>(slides.size()); }
  int ClampedStart() const;
  FullscreenPanel* Slide(int index) const;
  void ShowSlide(int index, SlideAction action, Direction direction, bool instant,
                 Callback onComplete);
  void HideSlide(int index, Direction direction, bool instant, Callback onComplete);

  bool isStarted_ = false;
  int currentSlideIndex_ = 0;
  bool isBeforeFirstSlide_ = false;
  bool isPastLastSlide_ = false;
};

}  // namespace Core::Gui::PanelSupervision
