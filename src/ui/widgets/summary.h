#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace Core {

class Achievement;
class ScoreRenderer;

// The end-of-play summary the achievement manager shows and hides.
class Summary : public engine::Component {
 public:
  virtual void ShowSummary(int highScore, const std::vector<std::shared_ptr<ScoreRenderer>>& scores,
                           const std::vector<std::shared_ptr<Achievement>>* achievements,
                           const std::string& comment) = 0;
  virtual void HideSummary() = 0;
};

}  // namespace Core
