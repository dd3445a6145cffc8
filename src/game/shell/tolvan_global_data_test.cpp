#include "game/shell/tolvan_global_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "tests/support/ui_test_scene.h"

namespace {

using testing_support::UiBuilder;

class TolvanGlobalDataTest : public testing_support::UiTest {
 protected:
  // A row of `count` star images.
  std::vector<engine::ui::Image*> Row(int count) {
    engine::SceneObject& row = UiBuilder::Rect("Stars", UiBuilder::Canvas().Owner()).Owner();
    std::vector<engine::ui::Image*> images;
    for (int i = 0; i < count; ++i) images.push_back(&UiBuilder::Image("Star", row));
    return images;
  }
  // One letter per image: L lit, U unlit, H hidden.
  static std::string Shown(const TolvanGlobalData& data,
                           const std::vector<engine::ui::Image*>& images) {
    std::string shown;
    for (const engine::ui::Image* image : images) {
      const engine::Color& c = image->color();
      shown += c == data.starColorLit      ? 'L'
               : c == data.starColorUnlit  ? 'U'
               : c == data.starColorHidden ? 'H'
                                           : '?';
    }
    return shown;
  }
};

TEST_F(TolvanGlobalDataTest, StarsLightWhenTheScoreExceedsTheirOwnLimit) {
  struct Case {
    std::vector<int> limits;
    int images;
    int score;
    std::string shown;
  };
  const Case cases[] = {
      {{10, 20, 30}, 3, 10, "UUU"},  // equal to a limit: unlit
      {{10, 20, 30}, 3, 11, "LUU"},  // one point more lights it
      {{10, 20, 30}, 3, 30, "LLU"},
      {{10, 20, 30}, 3, 31, "LLL"},
      {{10, 20, 30}, 3, -199, "UUU"},  // lowest real score: unlit
      {{10, 20, 30}, 3, -200, "HHH"},  // no score: hidden
      {{10, 20, 30}, 3, -5000, "HHH"},
      {{-250, -200, 0}, 3, -200, "LHH"},  // a limit below "no score" still lights
      // Each star is measured against its own limit, whatever the length of the row.
      {{10, 20, 30}, 2, 25, "LL"},
      {{10, 20, 30}, 1, 15, "L"},
      {{30, 20, 10}, 3, 25, "ULL"},
      // Fewer limits than images: the stars without one never light.
      {{10}, 3, 99, "LUU"},
      {{}, 2, 99, "UU"},
      {{}, 2, -200, "HH"},
  };
  auto& data = TolvanGlobalData::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE("score " + std::to_string(c.score) + ", " + std::to_string(c.images) + " images");
    data.starLimits = c.limits;
    const auto images = Row(c.images);
    data.SetStars(images, c.score);
    EXPECT_EQ(Shown(data, images), c.shown);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "star limits; the stars without a limit"), 3);
}

TEST_F(TolvanGlobalDataTest, AMissingImageKeepsTheOthersOnTheirOwnLimits) {
  auto& data = TolvanGlobalData::Instance();
  auto images = Row(2);
  images.insert(images.begin() + 1, nullptr);
  data.starLimits = {0, 5, 10};
  data.SetStars(images, 7);
  EXPECT_EQ(images[0]->color(), data.starColorLit);
  EXPECT_EQ(images[2]->color(), data.starColorUnlit);
}

}  // namespace
