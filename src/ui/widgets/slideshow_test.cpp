/*
 * Drives a two-layer slideshow through simulated time and checks what is on screen at chosen
 * moments. Show builds a canvas with one 800 by 600 area and a show that has started but plays
 * nothing; a test then calls StartSlideshow itself and moves the clock with Seconds. The expected
 * times and sizes rest on the component's defaults: a slide of 5 s, a transition of 0.5 s and a
 * zoom of 10 percent.
 */
#include "ui/widgets/slideshow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/ui_test_scene.h"

namespace Core::Gui {
namespace {

using testing_support::UiBuilder;

// The layer helpers read the show that Show stored, so a test has to call Show first; the layers
// exist once the component has started.
class SlideshowTest : public testing_support::UiTest {
 protected:
  // A show of these images in their order, not started.
  Slideshow& Show(std::vector<std::string> images, bool zoom) {
    engine::ui::Canvas& canvas = UiBuilder::Canvas();
    engine::ui::RectTransform& area = UiBuilder::Rect("Slides", canvas.Owner(), {0, 0}, {800, 600});
    // The object is off while the component is added and set up, so the start that follows
    // activation already sees these settings. The single frame afterwards lets it run.
    area.Owner().SetActive(false);
    show = area.Owner().AddComponent<Slideshow>();
    show->autoStart = false;
    show->randomizeOrder = false;
    show->zoom = zoom;
    show->images = std::move(images);
    area.Owner().SetActive(true);
    Frames(1);
    return *show;
  }
  Slideshow::Layer& Layer(int index) const { return *show->ImageComponent(index); }
  Slideshow::Layer& Current() const { return Layer(show->ImageComponentIndex()); }
  static engine::Vector2 Size(Slideshow::Layer& layer) {
    return engine::ui::RectTransform::Of(layer.Owner()).sizeDelta();
  }
  // Whole seconds in steps of 1/100 s.
  static void Seconds(float seconds) { Frames(static_cast<int>(seconds * 100 + 0.5f), 0.01f); }
  Slideshow* show = nullptr;
};

TEST_F(SlideshowTest, TheStartMakesTwoHiddenLayers) {
  Show({"a"}, true);
  EXPECT_EQ(Layer(0).Owner().Name(), "Image1");
  EXPECT_EQ(Layer(1).Owner().Name(), "Image2");
  EXPECT_EQ(Layer(1).color().a, 0);
  EXPECT_FALSE(Layer(0).Owner().activeSelf()) << "no auto start: both layers are off";
  EXPECT_FALSE(show->IsActive());
}

TEST_F(SlideshowTest, AZoomShrinksEvenlyAndTheNextSlideStartsForTheLastHalfSecond) {
  Show({"a", "b"}, true);
  show->StartSlideshow(0);
  Slideshow::Layer& first = Current();
  EXPECT_EQ(first.texture(), "a");
  EXPECT_FLOAT_EQ(first.color().a, 1) << "the first slide shows at once";
  // A zoom starts 10 percent larger than the area: 800 * 1.1 = 880 and 600 * 1.1 = 660.
  EXPECT_NEAR(Size(first).x, 880, 1e-3);
  EXPECT_NEAR(Size(first).y, 660, 1e-3);
  const Slideshow::Corner corner = show->CurrentCorner();
  const engine::Vector2 pivot = Slideshow::GetCornerPivot(corner);
  EXPECT_EQ(engine::ui::RectTransform::Of(first.Owner()).pivot(), pivot);

  // The next slide is due at 5 - 0.5 = 4.5 s, so the checks sit on both sides of it, at 4.45 s and
  // 4.55 s.
  Seconds(4.45f);
  EXPECT_EQ(&Current(), &first) << "still the first slide";
  Seconds(0.1f);
  EXPECT_NE(&Current(), &first) << "the next slide has started on top";
  // Losing 80 over 5 s leaves 808 at 4.5 s and 800 at the end; 0.05 s into the last half second
  // that is 807.2. The tolerance absorbs a few frames of drift.
  EXPECT_NEAR(Size(first).x, 808 - 8 * 0.05f / 0.5f, 0.5f);
  EXPECT_EQ(Current().texture(), "b");
  EXPECT_NE(show->CurrentCorner(), corner) << "another corner";
  EXPECT_LT(Current().color().a, 0.2f) << "and fades in";
  Seconds(0.5f);
  EXPECT_NEAR(Size(first).x, 800, 1e-3);
  EXPECT_NEAR(Current().color().a, 1, 1e-3);
}

TEST_F(SlideshowTest, WithoutZoomTheLastImageShowsAndTheFirstFadesInAfterTheSlide) {
  Show({"a", "b", "c"}, false);
  show->StartSlideshow(0);
  Slideshow::Layer& first = Current();
  Slideshow::Layer& other = Layer(show->GetNextImageComponentIndex());
  // Without zoom the image before the first one, here the last of the list, lies fully visible
  // under the transparent first slide.
  EXPECT_EQ(other.texture(), "c");
  EXPECT_FLOAT_EQ(other.color().a, 1);
  EXPECT_EQ(first.texture(), "a");
  EXPECT_FLOAT_EQ(first.color().a, 0);
  Seconds(4.4f);
  EXPECT_FLOAT_EQ(first.color().a, 0);
  Seconds(0.35f);
  EXPECT_GT(first.color().a, 0.3f);
  Seconds(0.3f);
  EXPECT_EQ(Current().texture(), "b") << "the fade's end starts the next slide";
}

TEST_F(SlideshowTest, TheStartIndexIsClampedAndTheShowWrapsAround) {
  Show({"a", "b", "c"}, false);
  show->StartSlideshow(99);
  EXPECT_EQ(Current().texture(), "c");
  // The image index has already moved on to the following slide: 99 is clamped to 2, and the step
  // after 2 wraps to 0.
  EXPECT_EQ(show->ImageIndex(), 0);
}

TEST_F(SlideshowTest, AStoppedShowStartsNoFurtherSlides) {
  Show({"a", "b"}, true);
  show->StartSlideshow(0);
  Seconds(1);
  show->StopSlideshow(true);
  EXPECT_FALSE(show->IsActive());
  EXPECT_FALSE(Layer(0).Owner().activeSelf());
  EXPECT_FALSE(Layer(1).Owner().activeSelf());
  const int index = show->ImageIndex();
  // Six seconds outlast a whole slide, so a tween callback left running would have changed the
  // index.
  Seconds(6);
  EXPECT_EQ(show->ImageIndex(), index);
  show->StopSlideshow(false);  // not active: nothing
  show->StartSlideshow(1);
  EXPECT_TRUE(show->IsActive());
  EXPECT_TRUE(Layer(0).Owner().activeSelf());
}

TEST_F(SlideshowTest, AnEmptyListStartsNothingAndDurationsAreNeverNegative) {
  Show({}, true);
  show->StartSlideshow(0);
  EXPECT_FALSE(show->IsActive());
  show->SetSlideDuration(-1);
  show->SetTransitionDuration(-2);
  show->SetZoomPercentage(-3);
  EXPECT_EQ(show->SlideDuration(), 0);
  EXPECT_EQ(show->TransitionDuration(), 0);
  EXPECT_EQ(show->ZoomPercentage(), 0);
  show->SetRaycastTarget(false);
  EXPECT_FALSE(Layer(0).raycastTarget);
  EXPECT_FALSE(Layer(1).raycastTarget);
}

TEST_F(SlideshowTest, CornerPivotsAndRandomCornersAvoidTheCurrentOne) {
  EXPECT_EQ(Slideshow::GetCornerPivot(Slideshow::Corner::BottomLeft), (engine::Vector2{0, 0}));
  EXPECT_EQ(Slideshow::GetCornerPivot(Slideshow::Corner::TopLeft), (engine::Vector2{0, 1}));
  EXPECT_EQ(Slideshow::GetCornerPivot(Slideshow::Corner::TopRight), (engine::Vector2{1, 1}));
  EXPECT_EQ(Slideshow::GetCornerPivot(Slideshow::Corner::BottomRight), (engine::Vector2{1, 0}));
  Show({"a"}, true);
  // The choice is random, so one draw proves little; twenty draws make a missing exclusion very
  // likely to show.
  for (int i = 0; i < 20; ++i) EXPECT_NE(show->GetRandomCorner(true), show->CurrentCorner());
}

}  // namespace
}  // namespace Core::Gui
