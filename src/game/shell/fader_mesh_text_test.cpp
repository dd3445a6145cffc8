/*
 * Steps a fader in short frames and reads the label, the image and callback counters between
 * steps. The tests take the fade-out and the fade-in with and without a message, then the combined
 * fade without a wait, with a wait, and with the fader destroyed during the wait.
 */
#include "game/shell/fader_mesh_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"

namespace Tolvan::Pilot {
namespace {

// A fader with its image, the base's own caption text and a caption label; stepped in frames of
// 0.1 s.
class FaderMeshTextTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject* object = engine::SceneObject::Create("Fader");
    auto* image =
        engine::SceneObject::CreateChild("FadeImage", *object)->AddComponent<engine::ui::Image>();
    image->SetColor(engine::Color(0.2f, 0.3f, 0.4f, 0.0f));
    caption =
        engine::SceneObject::CreateChild("Caption", *object)->AddComponent<engine::ui::Text>();
    label = engine::SceneObject::CreateChild("Label", *object)->AddComponent<engine::TextMesh>();
    // The alpha starts at 0 and the colour is distinctive, so a test can tell a change of alpha
    // from a change of colour.
    label->SetColor(engine::Color(0.9f, 0.1f, 0.1f, 0.0f));
    // The references are set while the object is inactive, so they are in place when it is
    // switched on.
    object->SetActive(false);
    fader = object->AddComponent<FaderMeshText>();
    fader->fadeImage = image;
    fader->fadeText = caption;
    fader->fadeTextMesh = label;
    object->SetActive(true);
  }

  // Adding 0.5 rounds to the nearest frame count; a quotient just below a whole number would
  // otherwise lose a frame. Run(0.4f) steps 4 frames and Run(1.3f) steps 13.
  static void Run(float seconds) { Frames(static_cast<int>(seconds / 0.1f + 0.5f), 0.1f); }
  float Alpha() const { return label->color().a; }

  FaderMeshText* fader = nullptr;
  engine::ui::Text* caption = nullptr;
  engine::TextMesh* label = nullptr;
};

TEST_F(FaderMeshTextTest, IsTheFaderEveryFadeRequestReaches) {
  EXPECT_EQ(&Core::Gui::Fader::Instance(), fader);
}

TEST_F(FaderMeshTextTest, FadeOutPutsTheMessageOnTheLabelAndFadesItInAfterTheDelay) {
  int completed = 0;
  fader->FadeOut(
      1.0f, "Next morning", [&] { ++completed; }, 0.5f, std::nullopt);
  EXPECT_EQ(label->text(), "Next morning");
  EXPECT_EQ(caption->text(), "");  // the base's caption gets no message
  // Still inside the 0.5 s delay, so the label must not have begun to appear.
  Run(0.4f);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  // The total of 1.7 s passes the 0.5 s delay and the 1 s fade with 0.2 s to spare.
  Run(1.3f);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  EXPECT_FLOAT_EQ(fader->FadeAmount(), 1.0f);
  EXPECT_EQ(completed, 1);
  // The label keeps its own colour.
  EXPECT_FLOAT_EQ(label->color().r, 0.9f);
}

TEST_F(FaderMeshTextTest, FadeOutWithoutAMessageLeavesTheLabelAlone) {
  label->SetText("kept");
  fader->FadeOut(0.5f, "", nullptr, 0, std::nullopt);
  Run(1);
  EXPECT_EQ(label->text(), "kept");
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
}

TEST_F(FaderMeshTextTest, FadeInMakesTheLabelOpaqueAndClearsItAtTheEnd) {
  label->SetText("Earlier");
  fader->FadeIn(1.0f, "", nullptr, 0, std::nullopt);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  EXPECT_FLOAT_EQ(label->color().r, 0.9f);
  // Half way through, the text must still stand; it is cleared only when the tween completes.
  Run(0.5f);
  EXPECT_GT(Alpha(), 0.0f);
  EXPECT_EQ(label->text(), "Earlier");
  Run(0.7f);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  EXPECT_EQ(label->text(), "");
}

TEST_F(FaderMeshTextTest, FadeInWithAMessageReplacesTheLabelText) {
  // No frame runs before the checks, so the call itself must set the text and the alpha.
  fader->FadeIn(0.5f, "Welcome aboard", nullptr, 0, std::nullopt);
  EXPECT_EQ(label->text(), "Welcome aboard");
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

TEST_F(FaderMeshTextTest, FadeInWithNothingToShowOnlyFadesTheScreen) {
  fader->FadeIn(0.5f, "", nullptr, 0, std::nullopt);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  EXPECT_EQ(label->text(), "");
  Run(1);
  EXPECT_FLOAT_EQ(fader->FadeAmount(), 0.0f);
}

TEST_F(FaderMeshTextTest, WithoutAWaitTheFadeInStartsWithTheMiddleCallback) {
  // The value -1 would remain if the middle callback had not run.
  float amountAtMiddle = -1;
  int completed = 0;
  fader->FadeOutAndIn(
      0.5f, 0, "", [&] { amountAtMiddle = fader->FadeAmount(); }, [&] { ++completed; },
      std::nullopt);
  // 0.7 s is past the 0.5 s fade-out and inside the fade-in that follows it.
  Run(0.7f);
  EXPECT_FLOAT_EQ(amountAtMiddle, 1.0f);
  // The fade-in set the image opaque and began in the same step.
  EXPECT_LT(fader->FadeAmount(), 1.0f);
  Run(0.6f);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(fader->FadeAmount(), 0.0f);
}

TEST_F(FaderMeshTextTest, TheWaitAtTheFadedScreenEndsWithTheFader) {
  int middle = 0;
  int completed = 0;
  fader->FadeOutAndIn(
      0.3f, 1.0f, "Later", [&] { ++middle; }, [&] { ++completed; }, engine::Color(1, 1, 1, 1));
  // 0.5 s is past the 0.3 s fade-out and inside the 1 s wait, so the middle callback has run and
  // the fade-in is pending.
  Run(0.5f);
  EXPECT_EQ(middle, 1);
  EXPECT_FLOAT_EQ(fader->FadeImage()->color().r, 1.0f);
  engine::Destroy(fader);
  // Two more seconds would cover the rest of the wait and the fade-in, so a count of 0 shows that
  // the chain was cut.
  Run(2);
  EXPECT_EQ(completed, 0);
}

TEST_F(FaderMeshTextTest, AfterTheWaitTheFadeInRunsInTheSameColour) {
  int completed = 0;
  fader->FadeOutAndIn(
      0.3f, 1.0f, "Later", nullptr, [&] { ++completed; }, engine::Color(1, 1, 1, 1));
  // The wait ends after about 1.3 s and the fade-in after about 1.6 s, so 1 s falls in the wait
  // and 2 s after the end.
  Run(1.0f);
  EXPECT_FLOAT_EQ(fader->FadeAmount(), 1.0f);  // still waiting
  Run(1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(fader->FadeImage()->color().r, 1.0f);
  EXPECT_EQ(label->text(), "");
}

}  // namespace
}  // namespace Tolvan::Pilot
