#pragma once

#include <cstdint>
#include <string>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/render/texture_2d.h"

namespace Core {
class Score;
class ScoreUiBar;
}  // namespace Core

namespace Tolvan::Pilot {

enum class ScoreCasingType { UpperCase = 0, LowerCase = 1, CapitalizeFirst = 2 };

// One score category as a score row shows it.
class DovekScoreCategory {
 public:
  const Core::Score* Score = nullptr;
  std::string ToolName;
  std::int32_t ScoreValue = 0;
  engine::Texture2DPtr Icon;
  engine::Color ScoreColor = engine::Color::White();
  engine::Ref<Core::ScoreUiBar> ScoreUi;
  std::string iconPath;

  const std::string& DisplayName() const { return displayName; }
  void SetDisplayName(std::string value) { displayName = std::move(value); }

  // The display name in the given casing; any other value gives it unchanged. ASCII and the
  // Latin-1 letters change case, whatever the culture; an empty name stays empty.
  std::string GetFormattedDisplayName(ScoreCasingType casing) const;

 private:
  std::string displayName;
};

}  // namespace Tolvan::Pilot
