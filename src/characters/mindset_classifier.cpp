/*
 * Maps a value to the number of the last threshold it reaches, which relies on ascending order:
 * with 33.33 and 66.66, 66 is class 1.
 */
#include "characters/mindset_classifier.h"

namespace Core {

int MindsetClassifier::Classify(float val) const {
  int result = 0;
  for (std::size_t i = 0; i < thresholds.size(); ++i) {
    if (val >= thresholds[i]) result = static_cast<int>(i) + 1;
  }
  return result;
}

float MindsetClassifier::LimitjUpperValueForClass(int classIndex) const {
  if (classIndex < 0 || classIndex >= static_cast<int>(thresholds.size())) return 100.0f;
  return thresholds[static_cast<std::size_t>(classIndex)];
}

}  // namespace Core
