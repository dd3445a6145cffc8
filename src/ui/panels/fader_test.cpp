/*
 * Drives a fader through its fades by stepping engine frames, then reads back its opacity, image
 * colour, message text and callbacks. The tests build their scene through MakeFader, start a fade,
 * advance a counted number of frames and check the state before, during and after it. The counts
 * go by 60 frames to the second, with a margin of a few frames around each boundary, so a changed
 * duration or delay needs its frame counts recomputed.
 */
#include "ui/panels/fader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "player/player_control.h"
#include "tests/support/engine_fixture.h"

namespace Core::Gui {
namespace {

// Builds the fader under test, with or without an image to fade. Tests that need a text or a
// control add it themselves.
class FaderTest : public testsupport::EngineTest {
 protected:
  // The fader is added after its image is linked, as a scene file would have it.
  Fader* MakeFader(engine::SceneObject& object, bool withImage, bool fadeInOnAwake = false) {
    engine::ui::Image* image = nullptr;
    if (withImage) {
      image =
          engine::SceneObject::CreateChild("FadeImage", object)->AddComponent<engine::ui::Image>();
      // The red of 0.2 is the marker later checks look for. The opacity of 0 shows that a covered
      // start comes from the fader and not from the image.
      image->SetColor(engine::Color(0.2f, 0.3f, 0.4f, 0.0f));
    }
    // The object stays inactive while the component is added and its fields are filled in, so that
    // activation wakes a fader that already has its image and its awake flag.
    object.SetActive(false);
    Fader* fader = object.AddComponent<Fader>();
    fader->fadeImage = image;
    fader->fadeInOnAwake = fadeInOnAwake;
    object.SetActive(true);
    return fader;
  }
};

TEST_F(FaderTest, AScenesFaderStartsCoveredAndFadesInOverItsSpeed) {
  engine::SceneObject* object = engine::SceneObject::Create("Fader");
  Fader* fader = MakeFader(*object, true);
  EXPECT_FLOAT_EQ(fader->FadeAmount(), 1.0f);
  int completed = 0;
  // A fade of 1 s after a delay of 0.5 s ends at 1.5 s, or 90 frames. The checks fall at 27, 57
  // and 97 frames: 0.45 s is before the fade, 0.95 s is 0.45 s into it, and the last is past its
  // end.
  fader->FadeIn(
      1.0f, "", [&completed] { ++completed; }, 0.5f, std::nullopt);
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "FADE IN"), 1);
  Frames(27);  // still inside the delay
  EXPECT_FLOAT_EQ(fader->FadeAmount(), 1.0f);
  Frames(30);  // halfway through the fade
  // Wide bounds prove only that the fade is under way, so the test does not depend on the easing
  // curve.
  EXPECT_GT(fader->FadeAmount(), 0.05f);
  EXPECT_LT(fader->FadeAmount(), 0.95f);
  EXPECT_EQ(completed, 0);
  Frames(40);
  EXPECT_FLOAT_EQ(fader->FadeAmount(), 0.0f);
  EXPECT_EQ(completed, 1);
  // The image keeps its colour; only its opacity moved.
  EXPECT_FLOAT_EQ(fader->FadeImage()->color().r, 0.2f);
}

// With no colour given, the image's own red of 0.2 has to survive the fade; a given white has to
// replace it with 1.
TEST_F(FaderTest, FadesTakeTheirColourFromTheArgumentOrTheImage) {
  struct Case {
    std::optional<engine::Color> color;
    float expectedRed;
  };
  for (const Case& c : {Case{std::nullopt, 0.2f}, Case{engine::Color(1, 1, 1, 1), 1.0f}}) {
    engine::SceneObject* object = engine::SceneObject::Create("Fader");
    Fader* fader = MakeFader(*object, true);
    // Even with no duration and no delay the fade is not finished inside the call: the amount
    // reads 0 right after it and reaches 1 on the next frame.
    fader->FadeOut(0.0f, "", nullptr, 0.0f, c.color);
    EXPECT_FLOAT_EQ(fader->FadeAmount(), 0.0f);  // a fade-out starts clear
    Frames(1);
    EXPECT_FLOAT_EQ(fader->FadeAmount(), 1.0f);
    EXPECT_FLOAT_EQ(fader->FadeImage()->color().r, c.expectedRed);
    // Clears away this case's fader before the next case creates an object with the same name.
    engine::DestroyImmediate(object);
  }
}

TEST_F(FaderTest, WithoutAnImageItSaysSoAndStillCompletes) {
  engine::SceneObject* object = engine::SceneObject::Create("Fader");
  Fader* fader = MakeFader(*object, false);
  // The error is already logged by the time MakeFader returns, before a fade has been asked for.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Fader Image is null!"), 1);
  bool completed = false;
  fader->FadeIn(
      1.0f, "", [&completed] { completed = true; }, 0.0f, std::nullopt);
  // No frames are stepped here: without an image the callback has to run inside FadeIn itself,
  // despite the duration of 1 s. Code waiting on a fade is then not left hanging.
  EXPECT_TRUE(completed);
}

TEST_F(FaderTest, AnImageDestroyedMidFadeEndsTheFadeQuietly) {
  engine::SceneObject* object = engine::SceneObject::Create("Fader");
  Fader* fader = MakeFader(*object, true);
  fader->FadeIn(1.0f, "", nullptr, 0.0f, std::nullopt);
  Frames(10);
  // Only the image's child object goes, about a sixth of the way through the fade. The fader lives
  // on and has to cope with the loss on its next step.
  engine::DestroyImmediate(object->FindChild("FadeImage"));
  // Long enough to pass the 50 frames the fade had left, so its ending runs without the image too.
  Frames(80);
  EXPECT_EQ(fader->FadeImage(), nullptr);
}

TEST_F(FaderTest, FadeInOnAwakeUncoversTheScene) {
  engine::SceneObject* object = engine::SceneObject::Create("Fader");
  Fader* fader = MakeFader(*object, true, true);
  Frames(2);
  EXPECT_LT(fader->FadeAmount(), 1.0f);
  // Five seconds and a few frames more: the fade started on awake has to be over by then.
  Frames(60 * 5 + 5);
  EXPECT_FLOAT_EQ(fader->FadeAmount(), 0.0f);
}

// The control is created first and asked before, during and after the fader's life, so its answer
// has to follow the components now on its object and cannot be fixed when the control is made.
TEST_F(FaderTest, ThePlayersControlFindsTheFaderBesideIt) {
  engine::SceneObject* learner = engine::SceneObject::Create("Learner");
  PlayerControl* control = learner->AddComponent<PlayerControl>();
  EXPECT_EQ(control->Fader(), nullptr);
  Fader* fader = MakeFader(*learner, true);
  EXPECT_EQ(control->Fader(), fader);
  // A fader elsewhere in the scene is not the control's.
  engine::DestroyImmediate(fader);
  MakeFader(*engine::SceneObject::Create("Other"), true);
  EXPECT_EQ(control->Fader(), nullptr);
}

// Light fades get black ink and dark ones white. Middle grey falls on the white side, and yellow
// with an opacity of 0 still gives opaque black, so the fade's opacity plays no part.
TEST_F(FaderTest, TheMessageTakesTheContrastOfTheFadeColour) {
  struct Case {
    engine::Color fade;
    engine::Color ink;
  };
  const Case cases[] = {{engine::Color(1, 1, 1, 1), engine::Color(0, 0, 0, 1)},
                        {engine::Color(0, 0, 0, 1), engine::Color(1, 1, 1, 1)},
                        {engine::Color(0.5f, 0.5f, 0.5f, 1), engine::Color(1, 1, 1, 1)},
                        {engine::Color(1, 1, 0, 0), engine::Color(0, 0, 0, 1)}};
  for (const Case& c : cases) EXPECT_EQ(Fader::GetContrastColor(c.fade), c.ink);

  engine::SceneObject* object = engine::SceneObject::Create("Fader");
  Fader* fader = MakeFader(*object, true);
  auto* text = engine::SceneObject::CreateChild("Text", *object)->AddComponent<engine::ui::Text>();
  fader->fadeText = text;
  fader->FadeOut(0.5f, "Later that day", nullptr, 0.0f, engine::Color(1, 1, 1, 1));
  EXPECT_EQ(text->text(), "Later that day");
  // The message gets its ink at once but with no opacity: black for the white fade, still
  // invisible until frames pass.
  EXPECT_EQ(text->color(), engine::Color(0, 0, 0, 0));
  // 40 frames are about 0.67 s, past the end of the half-second fade.
  Frames(40);
  EXPECT_FLOAT_EQ(text->color().a, 1.0f);
  EXPECT_FLOAT_EQ(fader->FadeAmount(), 1.0f);

  // An empty message on the way back fades the old one with the image and clears it.
  fader->FadeIn(0.5f, "", nullptr, 0.0f, std::nullopt);
  Frames(40);
  EXPECT_FLOAT_EQ(fader->FadeAmount(), 0.0f);
  EXPECT_EQ(text->text(), "");
  EXPECT_FLOAT_EQ(text->color().a, 0.0f);
}

TEST_F(FaderTest, OutWaitAndInInOneColour) {
  engine::SceneObject* object = engine::SceneObject::Create("Fader");
  Fader* fader = MakeFader(*object, true);
  // Uncovers the scene first, because a new fader starts opaque and the fade-out below is meant to
  // begin from clear.
  fader->FadeIn(0.0f, "", nullptr, 0.0f, std::nullopt);
  Frames(1);
  std::vector<std::string> order;
  // One second out, two seconds of waiting and one second back in make 4 s. The running totals of
  // 55, 65, 173 and 250 frames are about 0.92, 1.08, 2.88 and 4.17 s, so each check sits just
  // beside a phase boundary.
  fader->FadeOutAndIn(
      1.0f, 2.0f, "", [&] { order.push_back("middle"); }, [&] { order.push_back("done"); },
      engine::Color(1, 0, 0, 1));
  Frames(55);
  EXPECT_TRUE(order.empty());
  Frames(10);  // 1 s: opaque
  EXPECT_EQ(order, std::vector<std::string>{"middle"});
  EXPECT_FLOAT_EQ(fader->FadeAmount(), 1.0f);
  Frames(108);  // still inside the 2 s wait
  EXPECT_FLOAT_EQ(fader->FadeAmount(), 1.0f);
  Frames(77);
  // The middle callback belongs to the moment of full cover and the last one to the end of the
  // fade-in; neither may run twice.
  EXPECT_EQ(order, (std::vector<std::string>{"middle", "done"}));
  EXPECT_FLOAT_EQ(fader->FadeAmount(), 0.0f);
  EXPECT_FLOAT_EQ(fader->FadeImage()->color().r, 1.0f);
  EXPECT_FLOAT_EQ(fader->FadeImage()->color().g, 0.0f);
}

TEST_F(FaderTest, ColourChangesKeepTheOpacityAndFadedOutFollowsTheImageObject) {
  engine::SceneObject* object = engine::SceneObject::Create("Fader");
  Fader* fader = MakeFader(*object, true);
  // The opacity of 0.2 passed here has to be ignored: the cover stays at 1 and only red, green and
  // blue change.
  fader->SetFadeColor(engine::Color(0, 1, 0, 0.2f));
  EXPECT_EQ(fader->FadeImage()->color(), engine::Color(0, 1, 0, 1));
  EXPECT_TRUE(fader->IsFadedOut());
  // The colour is left alone, so switching off the image's object is by itself enough to end the
  // faded-out state.
  fader->FadeImage()->Owner().SetActive(false);
  EXPECT_FALSE(fader->IsFadedOut());
}

}  // namespace
}  // namespace Core::Gui
