/*
 * Checks full-screen pages first alone and then strung into a slideshow, by stepping simulated
 * frames and reading position, rotation, alpha and state. The base fixture builds a canvas and
 * stretched pages with linear easing and a 0.2 s transition, so that expected positions can be
 * worked out by hand. The slideshow fixture adds three named pages, a supervisor and the slideshow
 * on top. Animated moves need frames to pass before their results are read, while instant ones are
 * checked straight after the call.
 */
#include "ui/panels/fullscreen_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "foundation/argument_exception.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/fullscreen_panel_slideshow.h"
#include "ui/panels/panel_supervisor.h"

namespace Core::Gui::PanelSupervision {
namespace {

using engine::Vector2;
using testing_support::UiBuilder;
using Slideshow = FullscreenPanelSlideshow;

// At this step the pages' 0.2 s transition takes 40 frames.
constexpr float kDt = 0.005f;

class FullscreenPanelTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas_ = &UiBuilder::Canvas().Owner();
  }
  void TearDown() override {
    // Tweens are dropped before the base fixture tears down, so that none runs on into the next
    // test.
    engine::Tweens::Reset();
    UiTest::TearDown();
  }
  // A page filling the 800 x 600 screen.
  FullscreenPanel* Page(const std::string& name) {
    engine::ui::RectTransform& rect = UiBuilder::Rect(name, *canvas_, {0, 0}, {0, 0});
    // Anchors in opposite corners tie the page's size to the canvas, which is why a page fully off
    // to one side sits at 800 or -800.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.Owner().AddComponent<engine::ui::CanvasGroup>();
    auto* page = rect.Owner().AddComponent<FullscreenPanel>();
    // Linear easing makes half the time equal half the way, which the midway check relies on.
    page->easeType = Animation::Easing::Linear;
    page->transitionDuration = 0.2f;
    return page;
  }
  // Each call creates another supervisor object, so call it once in a test.
  PanelSupervisor& Supervisor() {
    engine::SceneObject::Create("Supervisor")->AddComponent<PanelSupervisor>();
    return PanelSupervisor::Instance();
  }
  // Adding 0.5 rounds to the nearest frame: 0.25 s over 0.005 s must give 50 frames even if the
  // float quotient falls just below 50.
  static void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f), kDt); }
  static float X(FullscreenPanel* p) { return p->RectTransform().anchoredPosition().x; }

  engine::SceneObject* canvas_ = nullptr;
};

TEST_F(FullscreenPanelTest, OppositeSidesAndBadOrigins) {
  using O = OffscreenPosition;
  const std::pair<O, O> cases[] = {{O::None, O::None},
                                   {O::Right, O::Left},
                                   {O::Left, O::Right},
                                   {O::Bottom, O::Top},
                                   {O::Top, O::Bottom}};
  for (const auto& [side, opposite] : cases) {
    EXPECT_EQ(SupervisedPanelExtensions::Opposite(side), opposite);
  }
  // The value 5 is none of the five sides above, and must throw instead of falling back to some
  // side.
  EXPECT_THROW(SupervisedPanelExtensions::Opposite(static_cast<O>(5)),
               Core::ArgumentOutOfRangeException);
}

TEST_F(FullscreenPanelTest, EntersFromTheOriginAndLeavesToTheTarget) {
  FullscreenPanel* page = Page("Page");
  page->offScreenOrigin = OffscreenPosition::Right;
  page->offScreenTarget = OffscreenPosition::Left;
  // Init() puts the page into Hidden, which here also deactivates its object.
  page->Init();
  EXPECT_FALSE(page->Owner().activeSelf());
  bool done = false;
  // The typed empty optional picks the animated overload with the page's own duration; a bool in
  // its place would pick the one that can skip the animation.
  page->Show([&] { done = true; }, std::optional<float>());
  EXPECT_FLOAT_EQ(X(page), 800);  // off the right side
  Seconds(0.1f);
  // Half of 0.2 s covers half of 800. One frame moves the page 800 * 0.005 / 0.2 = 20 units, so
  // the tolerance of 25 allows for one frame of lag.
  EXPECT_NEAR(X(page), 400, 25);
  // Brings the total to 0.25 s, ten frames more than the transition needs.
  Seconds(0.15f);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(X(page), 0);
  EXPECT_TRUE(page->CanvasGroup()->interactable);
  page->Hide(nullptr, std::optional<float>());
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(X(page), -800);
  EXPECT_FALSE(page->Owner().activeSelf());

  // Without a target it leaves to the origin side; a skipped hide puts it back there too.
  page->offScreenTarget = OffscreenPosition::None;
  page->Show(nullptr, true);
  page->Hide(nullptr, std::optional<float>());
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(X(page), 800);
  page->Show(nullptr, true);
  page->Hide(nullptr, true);
  EXPECT_FLOAT_EQ(X(page), 800);
}

TEST_F(FullscreenPanelTest, AShowCuttingAHideAtHalfSlidesInOverHalfTheTime) {
  FullscreenPanel* page = Page("Page");
  page->offScreenOrigin = OffscreenPosition::Right;
  page->Init();
  page->Show(nullptr, true);
  // The hide is cut after 0.5 s of its 1 s, so the show that follows should need only half of its
  // own 1 s: unfinished at 0.45 s, finished by 0.55 s.
  page->Hide(nullptr, std::optional<float>(1.0f));
  Seconds(0.5f);
  bool shown = false;
  page->Show([&] { shown = true; }, std::optional<float>(1.0f));
  EXPECT_FLOAT_EQ(X(page), 800);  // back at its origin at once
  Seconds(0.45f);
  EXPECT_FALSE(shown);
  Seconds(0.1f);
  EXPECT_TRUE(shown);
}

TEST_F(FullscreenPanelTest, ShowOnAShownPageCallsNothingButTheSupervisorDoes) {
  FullscreenPanel* page = Page("Page");
  PanelSupervisor& supervisor = Supervisor();
  page->Show(nullptr, true);
  bool direct = false;
  page->Show([&] { direct = true; }, std::optional<float>());
  // A direct Show() on a page already shown drops its callback, so code that waits for the
  // callback has to go through the supervisor.
  EXPECT_FALSE(direct);
  bool byName = false;
  supervisor.ShowPanel(
      "Page", [&] { byName = true; }, false);
  EXPECT_TRUE(byName);
}

TEST_F(FullscreenPanelTest, FlipAndFadeRunWithTheSlide) {
  FullscreenPanel* page = Page("Page");
  page->flipDirection = FlipDirection::Horizontal;
  page->useTransitionFade = true;
  page->Init();
  // With the fade on, Init() leaves the page transparent, so the first show has something to fade
  // up from.
  EXPECT_FLOAT_EQ(page->CanvasGroup()->alpha, 0);
  bool done = false;
  page->Show([&] { done = true; }, std::optional<float>());
  // The horizontal flip turns about the x axis: the page starts edge-on at 90 degrees and lies
  // flat at 0.
  EXPECT_NEAR(page->RectTransform().GetTransform().localEulerAngles().x, 90, 1e-3f);
  Seconds(0.25f);
  EXPECT_TRUE(done);  // no slide: the flip and the fade carry the show
  EXPECT_NEAR(page->RectTransform().GetTransform().localEulerAngles().x, 0, 1e-3f);
  EXPECT_FLOAT_EQ(page->CanvasGroup()->alpha, 1);
}

class SlideshowTest : public FullscreenPanelTest {
 protected:
  // Builds a slideshow over three pages and runs it up to its first slide, or leaves it unstarted
  // when `start` is false.
  Slideshow* Show3(bool start = true) {
    for (const char* name : {"S0", "S1", "S2"}) pages.push_back(Page(name));
    Supervisor();
    engine::SceneObject* object = engine::SceneObject::Create("Slideshow");
    // The object stays inactive until the slides and settings are filled in, so that the component
    // does not start with an empty list.
    object->SetActive(false);
    auto* show = object->AddComponent<Slideshow>();
    for (FullscreenPanel* p : pages) show->slides.emplace_back(p);
    show->startAutomatically = start;
    // An instant first show lets tests find page 0 in Shown without waiting out a transition.
    show->instantShowOnStart = true;
    object->SetActive(true);
    // Start() needs frames to run in before a test looks at the state.
    Frames(2, kDt);
    return show;
  }
  std::vector<FullscreenPanel*> pages;
};

TEST_F(SlideshowTest, PagesTurnForwardsAndStopAtTheEnd) {
  Slideshow* show = Show3();
  EXPECT_EQ(pages[0]->State(), TransitionState::Shown);
  show->NextSlide();
  EXPECT_EQ(pages[0]->OffScreenOrigin(), OffscreenPosition::Left);   // leaves to the left
  EXPECT_EQ(pages[1]->OffScreenOrigin(), OffscreenPosition::Right);  // comes from the right
  Seconds(0.25f);
  EXPECT_EQ(pages[1]->State(), TransitionState::Shown);
  EXPECT_EQ(pages[0]->State(), TransitionState::Hidden);
  show->NextSlide(true, nullptr);
  EXPECT_EQ(show->CurrentSlideIndex(), 2);
  bool called = false;
  // With neither empty ends nor looping, a step beyond index 2 leaves the last page shown, yet the
  // callback still has to come.
  show->NextSlide(true, [&] { called = true; });
  EXPECT_TRUE(called);
  EXPECT_EQ(pages[2]->State(), TransitionState::Shown);
  EXPECT_FALSE(show->IsPastLastSlide());
}

TEST_F(SlideshowTest, EmptyEndsAndWrapAround) {
  Slideshow* show = Show3();
  show->EnableEmptyEndSlides();
  show->GoToSlide(2, true, nullptr);
  // With empty ends on, the step past index 2 hides the last page and shows nothing in its place.
  show->NextSlide(true, nullptr);
  EXPECT_EQ(pages[2]->State(), TransitionState::Hidden);
  EXPECT_TRUE(show->IsPastLastSlide());
  show->PreviousSlide(true, nullptr);  // the last slide again, from the left
  EXPECT_EQ(pages[2]->State(), TransitionState::Shown);
  EXPECT_EQ(pages[2]->OffScreenOrigin(), OffscreenPosition::Left);
  EXPECT_FALSE(show->IsPastLastSlide());

  show->EnableLoopAround();
  // Looping takes the step from index 2 to index 0 instead of to the empty end.
  show->NextSlide(true, nullptr);
  EXPECT_EQ(show->CurrentSlideIndex(), 0);
  EXPECT_EQ(pages[0]->State(), TransitionState::Shown);
  EXPECT_EQ(pages[2]->State(), TransitionState::Hidden);
}

TEST_F(SlideshowTest, GoingBackToTheFirstSlideEntersFromTheRight) {
  Slideshow* show = Show3();
  show->GoToSlide(2, true, nullptr);
  // This move is animated, but the sides are checked with no frame in between: they are set before
  // the pages travel. Both pages use the right side here, unlike a forward step, where they use
  // opposite sides.
  show->GoToSlide(0, false, nullptr);
  EXPECT_EQ(pages[2]->OffScreenOrigin(), OffscreenPosition::Right);  // leaves to the right
  EXPECT_EQ(pages[0]->OffScreenOrigin(), OffscreenPosition::Right);  // enters from the right
  EXPECT_THROW(show->GoToSlide(3, true, nullptr), Core::ArgumentOutOfRangeException);
}

TEST_F(SlideshowTest, RestartAndStopNeedSlidesAndAStart) {
  Slideshow* show = Show3(false);
  EXPECT_EQ(pages[0]->State(), TransitionState::Hidden);
  bool called = false;
  // Stopping a slideshow that has not started does nothing, and its callback is not called.
  show->Stop(true, [&] { called = true; });
  EXPECT_FALSE(called);
  // A step on an unstarted slideshow starts it, so the second Stop() does call back.
  show->NextSlide(true, nullptr);
  EXPECT_TRUE(show->IsStarted());
  show->Stop(true, [&] { called = true; });
  EXPECT_TRUE(called);
  EXPECT_FALSE(show->IsStarted());

  auto* empty = engine::SceneObject::Create("Empty")->AddComponent<Slideshow>();
  called = false;
  // With no slides there is nothing to restart, and the callback is dropped as well.
  empty->Restart(true, [&] { called = true; });
  EXPECT_FALSE(called);
  // The enum ends at 1, so 2 is the first value outside it.
  EXPECT_THROW(Slideshow::OriginFromOrientationAndDirection(static_cast<Slideshow::Orientation>(2),
                                                            Slideshow::Direction::Forwards),
               Core::ArgumentOutOfRangeException);
  EXPECT_EQ(Slideshow::OriginFromOrientationAndDirection(Slideshow::Orientation::Vertical,
                                                         Slideshow::Direction::Backwards),
            OffscreenPosition::Bottom);
}

}  // namespace
}  // namespace Core::Gui::PanelSupervision
