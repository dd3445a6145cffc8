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
  void SetScore(const Core::Score* score) { score_ = score; }
  int Value() const { return value_; }
  void SetValue(int value) { value_ = value; }
  const glm::vec3& TargetPosition() const { return targetPosition_; }
  void SetTargetPosition(const glm::vec3& position) { targetPosition_ = position; }
  // "name: value", the value green when positive and red when negative while rich text is on.
  virtual std::string ToString() const;

 private:
  const Core::Score* score_;
  int value_;
  glm::vec3 targetPosition_;
};

}  // namespace Core
