#pragma once

#include <vector>

namespace Core {

// Sorts a mood value into classes by ascending thresholds: class n once the value reaches the
// n-th threshold.
class MindsetClassifier {
 public:
  MindsetClassifier() = default;
  explicit MindsetClassifier(std::vector<float> thresholds) : thresholds(std::move(thresholds)) {}
  virtual ~MindsetClassifier() = default;

  std::vector<float> thresholds;

  int Classify(float val) const;
  int MaxClass() const { return Classify(100.0f); }
  // The upper limit of a class, 100 for the top class.
  float LimitjUpperValueForClass(int classIndex) const;
};

// Negative below 33.33, neutral below 66.66, positive above.
class ThreePartsClassifier : public MindsetClassifier {
 public:
  ThreePartsClassifier() : MindsetClassifier({33.33f, 66.66f}) {}
};

}  // namespace Core
