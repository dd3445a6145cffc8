#pragma once

#include <glm/vec3.hpp>
#include <string>

#include "scoring/score.h"

namespace Core {

// One change of one score: the payload of every SCORE message. The score is null when the sender
// named a key the catalogue does not hold.
class ScoreModificator {
 public:
  ScoreModificator(const Core::Score* score, int value, glm::vec3 targetPosition)
      : score_(score), value_(value), targetPosition_(targetPosition) {}
  virtual ~ScoreModificator() = default;

  const Core::Score* Score() const { return score_; }
  int Value() const { return value_; }
  const glm::vec3& TargetPosition() const { return targetPosition_; }
  virtual std::string ToString() const;

 private:
  const Core::Score* score_;
  int value_;
  glm::vec3 targetPosition_;
};

}  // namespace Core
