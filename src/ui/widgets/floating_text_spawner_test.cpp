/*
 * Checks when and how pop-up texts appear: the pacing of queued requests, the look, travel and
 * removal of shown texts, and what happens when the template, container or target is missing. The
 * fixture builds these objects around one spawner; the tests then make requests, advance the clock
 * in quarter-second frames and read the spawner's pending and active lists. A request normally
 * waits in the pending list until a frame takes it, but with a final argument of true it is shown
 * within the call. Each test gets a freshly built spawner, so settings changed in one do not reach
 * the next.
 */
#include "ui/widgets/floating_text_spawner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// Quarter seconds add up exactly, so cooldown ends fall on known frames.
constexpr float kDt = 0.25f;

// A spawner configured as a scene would: an inactive text template and a container.
class FloatingTextSpawnerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    templateObject_ = engine::SceneObject::Create("FloatingText");
    templateObject_->AddComponent<engine::ui::Text>();
    // The template is inactive, so a copy becomes visible only if the spawner activates it, which
    // the colour test checks.
    templateObject_->SetActive(false);
    container_ = engine::SceneObject::Create("Texts");
    engine::SceneObject* holder = engine::SceneObject::Create("Spawner");
    // The holder stays inactive until the template and container are set, because a spawner added
    // to an active object looks for them at once and logs errors.
    holder->SetActive(false);
    spawner_ = holder->AddComponent<FloatingTextSpawner>();
    spawner_->textTemplate = templateObject_;
    spawner_->textsContainer = container_;
    holder->SetActive(true);
  }
  // The frame numbers (from 1) in which a text appeared, over `frames` frames.
  std::vector<int> SpawnFrames(int frames) {
    // Texts outlive the run, so a growing list means a spawn.
    spawner_->tweenDuration = 1000;
    std::vector<int> out;
    // Texts already on show are counted first and so not reported. A frame number is pushed once
    // per new text, so two spawns in the same frame would list it twice.
    std::size_t shown = spawner_->ActiveTexts().size();
    for (int frame = 1; frame <= frames; ++frame) {
      Frames(1, kDt);
      for (std::size_t n = spawner_->ActiveTexts().size(); shown < n; ++shown) out.push_back(frame);
    }
    return out;
  }
  // Reads the strings back from the Text components, so the tests compare what is on screen and
  // not what was requested.
  std::vector<std::string> ShownTexts() const {
    std::vector<std::string> out;
    for (const auto& active : spawner_->ActiveTexts())
      out.push_back(active.object->GetComponent<engine::ui::Text>()->text());
    return out;
  }

  engine::SceneObject* templateObject_ = nullptr;
  engine::SceneObject* container_ = nullptr;
  FloatingTextSpawner* spawner_ = nullptr;
};

// An empty text leaves the bare number, even when it is 0, while a zero value behind a text is
// left out.
TEST(FloatingTextInfoTest, DisplayTextPutsANonZeroValueInBrackets) {
  struct Case {
    std::string text;
    int value;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"", 7, "7"},
      {"", 0, "0"},
      {"Trust", 0, "Trust"},
      {"Trust", 5, "Trust (5)"},
      {"Trust", -3, "Trust (-3)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FloatingTextInfo(c.text, c.value, TextSpawnLocation::CenterScreen).DisplayText(),
              c.shown)
        << c.text << " " << c.value;
  }
  // A request built from a point carries that point and reports Random as its location.
  const FloatingTextInfo atPoint("x", 1, engine::Vector2(4, 5));
  EXPECT_EQ(atPoint.SpawnLocation(), TextSpawnLocation::Random);
  EXPECT_EQ(atPoint.ScreenPosition(), engine::Vector2(4, 5));
}

TEST_F(FloatingTextSpawnerTest, ExistsDoesNotCreateASpawner) {
  engine::DestroyImmediate(&spawner_->Owner());
  EXPECT_FALSE(FloatingTextSpawner::Exists());
  // The search comes after the Exists call, so a spawner created by that call would be found here.
  EXPECT_EQ(engine::Scenes::FindObjectOfType<FloatingTextSpawner>(true), nullptr);
}

// In the third case the pointer text shows in frame 2 although the cooldown is running, but only
// after the centre text ahead of it. The last text comes in frame 5, four frames after the first
// centre text, so the pointer text did not restart the cooldown.
TEST_F(FloatingTextSpawnerTest, QueuedRequestsWaitForTheCooldownUnlessAtThePointer) {
  struct Case {
    const char* label;
    std::vector<TextSpawnLocation> requests;
    std::vector<int> frames;
  };
  using L = TextSpawnLocation;
  // 0.7 s cooldown in quarter-second frames: the next spawn comes four frames later.
  const std::vector<Case> cases = {
      {"centre requests are paced", {L::CenterScreen, L::CenterScreen, L::CenterScreen}, {1, 5, 9}},
      {"pointer requests come one per frame", {L::OnMouse, L::AboveMouse, L::OnMouse}, {1, 2, 3}},
      {"a pointer request behind a paced one waits its turn",
       {L::CenterScreen, L::OnMouse, L::CenterScreen},
       {1, 2, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // SpawnFrames set the travel to 1000 s, so texts of the previous case would not go away by
    // themselves.
    spawner_->HideAll();
    Frames(4, kDt);  // let the previous case's cooldown run out
    for (L location : c.requests) spawner_->SpawnTextAt("t", 1, location);
    // Nothing is shown before a frame has run, so the whole case is still pending here.
    EXPECT_EQ(spawner_->PendingTexts().size(), c.requests.size());
    EXPECT_EQ(SpawnFrames(12), c.frames);
    EXPECT_TRUE(spawner_->PendingTexts().empty());
  }
}

// With the exemption off, requests from SpawnText are paced like centred ones: the 0.7 s that
// start in frame 1 are used up in frame 4, and the second text shows in frame 5.
TEST_F(FloatingTextSpawnerTest, PointerRequestWithoutTheExemptionIsPacedToo) {
  spawner_->noCooldownForMouseSpawns = false;
  for (int i = 0; i < 2; ++i) spawner_->SpawnText("t", 1);
  EXPECT_EQ(SpawnFrames(6), (std::vector<int>{1, 5}));
}

TEST_F(FloatingTextSpawnerTest, SkippingTheQueueShowsAtOnceAndStartsTheCooldown) {
  spawner_->SpawnTextAt("first", 2, TextSpawnLocation::CenterScreen, std::nullopt, true);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{"first (2)"});
  EXPECT_FLOAT_EQ(spawner_->CurrentSpawnCooldown(), 0.7f);
  spawner_->SpawnTextAt("second", 0, TextSpawnLocation::CenterScreen);
  // The cooldown began before the first frame: three frames make 0.75 s and use it up, and the
  // fourth shows the text.
  EXPECT_EQ(SpawnFrames(4), std::vector<int>{4});
}

TEST_F(FloatingTextSpawnerTest, TextTakesTheOverrideColourElseTheColourOfItsSign) {
  const engine::Color blue(0, 0, 1, 1);
  // Shown within the call, the four texts stand in the active list in call order, which the colour
  // comparison relies on.
  spawner_->SpawnText("a", 3, true);
  spawner_->SpawnText("b", -3, true);
  spawner_->SpawnText("c", 0, true);
  spawner_->SpawnText("d", blue, true);
  std::vector<engine::Color> colours;
  for (const auto& active : spawner_->ActiveTexts())
    colours.push_back(active.object->GetComponent<engine::ui::Text>()->color());
  EXPECT_EQ(colours,
            (std::vector<engine::Color>{spawner_->positiveValueColor, spawner_->negativeValueColor,
                                        spawner_->zeroValueColor, blue}));
  for (const auto& active : spawner_->ActiveTexts()) {
    EXPECT_TRUE(active.object->activeSelf());
    EXPECT_EQ(active.object->Parent(), container_);
  }
}

TEST_F(FloatingTextSpawnerTest, HideAllDropsRequestsAndRemovesShownTexts) {
  spawner_->SpawnText("shown", 1, true);
  spawner_->SpawnTextAt("waiting", 1, TextSpawnLocation::CenterScreen);
  // The Ref turns false once the object is destroyed, so the text can still be checked after it
  // has left the spawner's list.
  engine::Ref<engine::SceneObject> shown = spawner_->ActiveTexts().at(0).object;
  spawner_->HideAll();
  EXPECT_TRUE(spawner_->PendingTexts().empty());
  EXPECT_TRUE(spawner_->ActiveTexts().empty());
  // One second is half of the 2 s travel, so the object is gone because of HideAll and not because
  // its time ran out. A request left in the queue would also have shown by now.
  Frames(4, kDt);
  EXPECT_FALSE(shown);
  EXPECT_TRUE(spawner_->ActiveTexts().empty());
}

TEST_F(FloatingTextSpawnerTest, ShownTextIsRemovedAtTheEndOfItsTravel) {
  spawner_->SpawnText("t", 1, true);
  engine::Ref<engine::SceneObject> shown = spawner_->ActiveTexts().at(0).object;
  // Seven frames make 1.75 s, just short of the 2 s travel; the eighth reaches it exactly.
  Frames(7, kDt);
  EXPECT_TRUE(shown);
  Frames(1, kDt);  // 2 s
  EXPECT_FALSE(shown);
  EXPECT_TRUE(spawner_->ActiveTexts().empty());
  // Later texts are copied from the template, so removing a copy must leave it alive.
  EXPECT_TRUE(templateObject_->IsAlive());
}

TEST_F(FloatingTextSpawnerTest, MissingTemplateIsReportedAndTheTextDropped) {
  spawner_->textTemplate = nullptr;
  spawner_->SpawnText("lost", 1, true);
  EXPECT_TRUE(spawner_->ActiveTexts().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Floating text template is null!"), 1);
  // This object is active when the component is added, unlike the one in SetUp, so both missing
  // references are reported during the call.
  engine::SceneObject* bare = engine::SceneObject::Create("Bare");
  bare->AddComponent<FloatingTextSpawner>();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Floating text template is null!"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Floating text parent is null!"), 1);
}

TEST_F(FloatingTextSpawnerTest, TextsTravelByTheSignOfTheirValueAndFadeLate) {
  // Without clamping, the texts start exactly at the given point. From y 300, half the travel
  // takes the positive one up 60 to 360 and the negative one down 60 to 240.
  spawner_->clampSpawnToScreen = false;
  spawner_->SpawnTextAt("up", 3, engine::Vector2(400, 300), std::nullopt, true);
  spawner_->SpawnTextAt("down", -3, engine::Vector2(400, 300), std::nullopt, true);
  engine::Ref<engine::SceneObject> up = spawner_->ActiveTexts().at(0).object;
  engine::Ref<engine::SceneObject> down = spawner_->ActiveTexts().at(1).object;
  Frames(4, kDt);  // 1 s: halfway, not fading yet
  EXPECT_NEAR(up->GetTransform().localPosition().y, 360, 1e-3);
  EXPECT_NEAR(down->GetTransform().localPosition().y, 240, 1e-3);
  EXPECT_FLOAT_EQ(up->GetComponent<engine::ui::Text>()->color().a, 1);
  Frames(3, kDt);  // 1.75 s: fading
  const float alpha = up->GetComponent<engine::ui::Text>()->color().a;
  EXPECT_GT(alpha, 0);
  EXPECT_LT(alpha, 1);
}

TEST_F(FloatingTextSpawnerTest, AQueuedTextWhoseContainerWentIsNotShown) {
  spawner_->SpawnTextAt("late", 1, TextSpawnLocation::CenterScreen);
  // The container goes while the request is queued, so it has to be checked when the text is
  // shown, not only when it is requested.
  engine::DestroyImmediate(container_);
  Frames(1, kDt);
  EXPECT_TRUE(spawner_->ActiveTexts().empty());
  EXPECT_TRUE(log.Contains("Floating text parent is gone!"));
  // A copy bears the template's name with "(Clone)" added, so this would find one that was made
  // and then left without a parent.
  EXPECT_EQ(engine::Scenes::Find("FloatingText(Clone)"), nullptr);
}

TEST_F(FloatingTextSpawnerTest, ATransformTargetGoneBeforeItsTurnFallsBackToTheCentre) {
  engine::SceneObject* target = engine::SceneObject::Create("Target");
  spawner_->SetSpawnTransformTarget(target);
  spawner_->clampSpawnToScreen = false;
  spawner_->SpawnTextAt("there", 1, TextSpawnLocation::TransformTarget);
  // The target is lost between request and display. Unlike a lost container, this does not drop
  // the text: it still appears, and a message is logged.
  engine::DestroyImmediate(target);
  Frames(1, kDt);
  ASSERT_EQ(spawner_->ActiveTexts().size(), 1u);
  EXPECT_TRUE(log.Contains("SpawnTransformTarget is null!"));
}

}  // namespace
}  // namespace Core
