#pragma once

#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

// A skinned mesh's renderer with named blend shapes (morph targets) and their weights. Data only:
// headless, nothing is deformed or drawn; the weights are what the face writers and tests read.
// Weights are nominally 0..100 but are stored as given, so writers that add and later take back
// their own share of a shape keep an exact sum. A face may use several of these (head, teeth,
// lashes), each with its own list of shapes; shapes are matched between them by name.
class SkinnedMeshRenderer : public Renderer {
 public:
  SkinnedMeshRenderer() = default;
  SkinnedMeshRenderer(const SkinnedMeshRenderer& other) = default;

  // Replaces the shapes; every weight starts at 0.
  void SetBlendShapes(std::vector<std::string> names);
  int blendShapeCount() const { return static_cast<int>(names_.size()); }
  // The shape's name; empty for an index out of range.
  std::string GetBlendShapeName(int index) const;
  // The index of the first shape of that exact name; -1 when there is none.
  int GetBlendShapeIndex(const std::string& name) const;
  // 0 for an index out of range.
  float GetBlendShapeWeight(int index) const;
  // An index out of range is refused with a logged error.
  void SetBlendShapeWeight(int index, float weight);

 private:
  bool InRange(int index) const { return index >= 0 && index < blendShapeCount(); }

  std::vector<std::string> names_;
  std::vector<float> weights_;
};

}  // namespace engine
