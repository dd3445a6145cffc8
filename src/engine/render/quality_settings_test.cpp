/*
 * Checks that the static quality level stays within the list of level names and that an engine
 * reset puts the defaults back. The state outlives a test, so each test first sets what it relies
 * on.
 */
#include "engine/render/quality_settings.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace engine {
namespace {

TEST(QualitySettingsTest, LevelsAreClampedToTheNamesAndRecordedWithTheirCost) {
  QualitySettings::Reset();
  ASSERT_EQ(QualitySettings::names().size(), 4u);
  QualitySettings::SetQualityLevel(3, false);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
  EXPECT_FALSE(QualitySettings::lastChangeAppliedExpensiveChanges());
  QualitySettings::SetQualityLevel(9);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
  QualitySettings::SetQualityLevel(-2);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(QualitySettings::changeCount(), 3);

  QualitySettings::SetNames({});  // refused
  EXPECT_EQ(QualitySettings::names().size(), 4u);
  QualitySettings::SetQualityLevel(3);
  // With two names the highest level is 1, so the current 3 is pulled down to it.
  QualitySettings::SetNames({"Only", "Two"});
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
}

TEST(QualitySettingsTest, AnEngineResetRestoresTheDefaults) {
  // Level 0 differs from the default 1, so the reset has something to restore.
  QualitySettings::SetQualityLevel(0);
  Engine::Reset();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  EXPECT_EQ(QualitySettings::changeCount(), 0);
}

}  // namespace
}  // namespace engine
