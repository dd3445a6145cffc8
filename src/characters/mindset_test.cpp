#include "characters/mindset.h"

#include <gtest/gtest.h>

namespace Core {
namespace {

// Values move in whole steps, so after each move the mood sits just past a threshold.
TEST(Mindset, DialogTagsMoveAWholeClassAtATime) {
  DialogBasedMindset mood("mood");
  EXPECT_EQ(mood.GetValue(), 34.0f);
  EXPECT_EQ(mood.GetClass(), 1);
  EXPECT_TRUE(mood.DidChange());
  EXPECT_FALSE(mood.DidChange());
  const std::pair<const char*, float> steps[] = {
      {"mood_up", 67.0f},    {"mood_up", 67.0f},  // already at the top class
      {"mood_down", 66.0f},  {"mood_down", 33.0f}, {"mood_up2", 67.0f},
      {"mood_down2", 33.0f}, {"Mood_up", 33.0f},  // tags compare exactly
      {"other_up", 33.0f},
  };
  for (const auto& [tag, value] : steps) {
    mood.ProcessDialogTag(tag);
    EXPECT_EQ(mood.GetValue(), value) << tag;
  }
}

}  // namespace
}  // namespace Core
