#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/animation_curve.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace Core {

// The meshes of one face; the first is the reference whose shape indexes expressions use.
using FaceMeshes = std::vector<engine::Ref<engine::SkinnedMeshRenderer>>;

// One entry of an expression: the shapes it moves, along a curve (0..1 over normalised time),
// scaled by its blend amount.
struct BlendShape {
  std::vector<int> shapeIndexes;
  engine::AnimationCurve curve;
  float blendAmount = 1.0f;
};

// A named movement of a face. Every entry adds only the change of its own contribution to the
// shapes, so expressions, visemes and eyelid offsets on the same shape sum instead of
// overwriting each other.
class Expression {
 public:
  enum class BlendMode {
    Random = 0,
    Looping = 1,
    Triggered = 2,
    Viseme = 3,
    PermanentBlend = 4,
    UntilReset = 5
  };

  std::string expressionName;
  float duration = 1.0f;
  std::vector<BlendShape> blendShapes;
  BlendMode mode = BlendMode::Triggered;
  float minWait = 0.0f;
  float maxWait = 0.0f;
  bool resetBlendsOnRun = false;

  bool Running = false;
  float StartTime = 0.0f;
  float QueuedStartTime = 0.0f;
  float BlendTarget = 0.0f;
  // What each entry last added; sized to the entries on first use.
  std::vector<float> previousAmmount;
  float currentBlend = 0.0f;
  float blendSpeed = 0.0f;

  void OnStart() { Running = mode == BlendMode::Looping; }
  // One frame of the expression at scene time `now`, `deltaTime` after the last.
  void OnUpdate(const FaceMeshes& meshes, float now, float deltaTime);
  void Stop(const FaceMeshes& meshes);
  void SetExpressionWeight(float weight, const FaceMeshes& meshes);
  void SetBlendShapeWeight(float weight, std::size_t entry, const FaceMeshes& meshes);
  static void SetWeightOnAllMeshes(int index, float weight, const FaceMeshes& meshes);
  void Reset(const FaceMeshes& meshes);

 private:
  // The curve's weight at `elapsed` seconds into a run; a zero duration reads the curve's start.
  float CurveAt(const BlendShape& entry, float elapsed) const;
  void QueueNext(float now);
};

// A character's face: its named expressions over its blend-shape meshes.
class Expressions : public engine::Component {
 public:
  Expressions() = default;
  Expressions(const Expressions& other)
      : engine::Component(other), meshes(other.meshes), expressions(other.expressions) {}

  FaceMeshes meshes;
  std::vector<Expression> expressions;
  // Offsets that keep shapes at a floor (eyelids), by shape name.
  std::map<std::string, float> currentMinimumWeights;

  // Starts an expression by name, compared without regard to case.
  void Run(const std::string& expression);
  // Drives a viseme expression's entries at once; an empty name does nothing.
  void SetVisemeWeight(const std::string& viseme, float weight);
  void SetPermanentBlendTarget(const std::string& expression, float blendTarget);
  void StopPermanentBlend(const std::string& expression) {
    SetPermanentBlendTarget(expression, 0.0f);
  }
  // Stops every expression and takes back its contributions.
  void ResetAll();
  // Every shape of every mesh to 0; stored contributions are kept.
  void ClearBlends();
  // Keeps the named shape at least `minimumWeight` above what the others write: adds the change
  // of the offset to that shape on every mesh that has it.
  void SetBlendShapeMinimumLevel(const std::string& blendShapeName, float minimumWeight);
  // The first expression whose lower-cased name equals `name` as given; null when none.
  Expression* GetExpression(const std::string& name);

  void Start() override;
  void Update() override;

 private:
  // Case-insensitive lookup; logs the missing name.
  Expression* Find(const std::string& name);
};

}  // namespace Core
