/*
 * Moves a character's face by writing blend-shape weights. Scene data fills the meshes and
 * expressions, Start reports bad shape indexes, zeroes the face and sets looping expressions
 * going, and Update then advances what is running and starts random expressions that are due. Run
 * and SetPermanentBlendTarget only set state for the next Update to act on, while viseme weights
 * are written at once. Expression weights go through SetBlendShapeWeight, which replaces an
 * entry's own last share of a shape and leaves the rest, so the stored shares must stay in step
 * with the meshes.
 */
#include "characters/expressions.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "dialogs/text_case.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/math/animation_curve_json.h"
#include "engine/math/smoothing.h"

namespace Core {
namespace {

float Now() { return static_cast<float>(engine::Time::timeSinceLevelLoad()); }

Expression::BlendMode ModeFromJson(const nlohmann::json& value, const std::string& source) {
  // The order must match the BlendMode values, because the position found is cast to the enum:
  // "Viseme" and 3 both give index 3. Names are case-sensitive, and anything unmatched, such as 7,
  // is logged and becomes Triggered.
  static const char* const kNames[] = {"Random", "Looping",        "Triggered",
                                       "Viseme", "PermanentBlend", "UntilReset"};
  for (int i = 0; i < 6; ++i) {
    if ((value.is_string() && value.get<std::string>() == kNames[i]) ||
        (value.is_number_integer() && value.get<int>() == i))
      return static_cast<Expression::BlendMode>(i);
  }
  engine::Debug::LogError(source + ": unknown expression mode " + value.dump());
  return Expression::BlendMode::Triggered;
}

// Missing keys fall back to defaults, but a key whose value cannot be converted to the expected
// type makes the JSON library throw.
Expression ExpressionFromJson(const nlohmann::json& j, const std::string& source) {
  Expression e;
  e.expressionName = j.value("expressionName", std::string());
  e.duration = j.value("duration", e.duration);
  if (j.contains("mode")) e.mode = ModeFromJson(j["mode"], source);
  e.minWait = j.value("minWait", 0.0f);
  e.maxWait = j.value("maxWait", 0.0f);
  e.resetBlendsOnRun = j.value("resetBlendsOnRun", false);
  for (const auto& b : j.value("blendShapes", nlohmann::json::array())) {
    BlendShape entry;
    for (const auto& index : b.value("shapeIndexes", nlohmann::json::array())) {
      // Entries that are not integers are dropped silently; whether an index exists on the mesh
      // can only be checked later, in Start.
      if (index.is_number_integer()) entry.shapeIndexes.push_back(index.get<int>());
    }
    entry.curve = engine::AnimationCurveFromJson(b.value("curve", nlohmann::json::array()));
    entry.blendAmount = b.value("blendAmount", 1.0f);
    e.blendShapes.push_back(std::move(entry));
  }
  return e;
}

// The lambda runs during static initialisation, so the type is registered without an explicit
// call; the bool only gives it something to initialise.
const bool kRegistered = [] {
  // "meshes": [{"ref": path}, ...] (the first is the reference mesh); "expressions": [{
  // "expressionName", "duration", "mode" (name or number), "minWait", "maxWait",
  // "resetBlendsOnRun", "blendShapes": [{"shapeIndexes": [..], "curve": [[t, v], ..],
  // "blendAmount"}]}].
  engine::TypeRegistry::Register<Expressions>("Core.Expressions")
      .Field("meshes",
             [](Expressions& x, const nlohmann::json& v) {
               x.meshes.clear();
               if (!v.is_array()) return;
               for (const auto& entry : v) {
                 engine::SceneObject* o = engine::SceneFile::ResolveRef(entry);
                 auto* mesh = o ? o->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
                 if (!mesh) {
                   engine::Debug::LogError(x.Owner().Name() +
                                           ".Expressions.meshes: no skinned mesh at " +
                                           entry.dump());
                 }
                 // A reference that fails to resolve still takes its place in the list, so a
                 // missing first mesh leaves the face without a reference instead of promoting the
                 // second one.
                 x.meshes.emplace_back(mesh);
               }
             })
      .Field("expressions", [](Expressions& x, const nlohmann::json& v) {
        x.expressions.clear();
        if (!v.is_array()) return;
        for (const auto& entry : v) {
          if (entry.is_object())
            x.expressions.push_back(ExpressionFromJson(entry, x.Owner().Name() + ".Expressions"));
        }
      });
  return true;
}();

}  // namespace

float Expression::CurveAt(const BlendShape& entry, float elapsed) const {
  return entry.curve.Evaluate(duration > 0.0f ? elapsed / duration : 0.0f);
}

void Expression::QueueNext(float now) {
  // Only Update's Random branch reads this time; for other modes it has no effect.
  QueuedStartTime = now + engine::Random::Range(minWait, maxWait);
}

void Expression::OnUpdate(const FaceMeshes& meshes, float now, float deltaTime) {
  // Visemes are driven from outside. If one has been set running, going on would write a weight of
  // 0 over it each frame.
  if (mode == BlendMode::Viseme) return;
  for (std::size_t i = 0; i < blendShapes.size(); ++i) {
    const BlendShape& entry = blendShapes[i];
    const float elapsed = now - StartTime;
    float w = 0.0f;
    switch (mode) {
      case BlendMode::Random:
      case BlendMode::Triggered:
        // This runs once per entry, so an ending expression with three entries comes here three
        // times. Zeroing again changes nothing, because the stored shares are already 0, and the
        // last random wait drawn is the one that counts.
        if (elapsed >= duration) {
          Running = false;
          SetExpressionWeight(0.0f, meshes);
          QueueNext(now);
        } else {
          w = CurveAt(entry, elapsed);
        }
        break;
      case BlendMode::Looping:
        // A zero duration would divide by zero; it holds the curve's start instead.
        w = duration > 0.0f ? entry.curve.Evaluate(std::fmod(now, duration) / duration)
                            : entry.curve.Evaluate(0.0f);
        break;
      case BlendMode::PermanentBlend:
        currentBlend = engine::SmoothDamp(currentBlend, BlendTarget, blendSpeed, 1.0f, deltaTime);
        w = currentBlend;
        // Smoothing only creeps towards its target, so a fade to 0 is cut off once the rest is too
        // small to matter. With any other target the expression keeps running and holds its blend.
        if (currentBlend < 0.01f && BlendTarget == 0.0f) {
          Running = false;
          SetExpressionWeight(0.0f, meshes);
          w = 0.0f;
        }
        break;
      case BlendMode::UntilReset:
        if (elapsed >= duration) {
          QueueNext(now);
        } else {
          w = CurveAt(entry, elapsed);
        }
        break;
      case BlendMode::Viseme:
        break;
    }
    SetBlendShapeWeight(w, i, meshes);
  }
}

void Expression::Stop(const FaceMeshes& meshes) {
  Running = false;
  // Writing weight 0 takes back only this expression's shares; what others added to the same
  // shapes stays.
  SetExpressionWeight(0.0f, meshes);
}

void Expression::SetExpressionWeight(float weight, const FaceMeshes& meshes) {
  for (std::size_t i = 0; i < blendShapes.size(); ++i) SetBlendShapeWeight(weight, i, meshes);
}

void Expression::SetBlendShapeWeight(float weight, std::size_t entry, const FaceMeshes& meshes) {
  if (entry >= blendShapes.size()) return;
  previousAmmount.resize(blendShapes.size(), 0.0f);
  const engine::SkinnedMeshRenderer* reference = meshes.empty() ? nullptr : meshes.front().Get();
  // Returning before anything is stored keeps previousAmmount equal to what was really written.
  if (!reference) return;
  const BlendShape& shape = blendShapes[entry];
  const float contribution = weight * 100.0f * shape.blendAmount;
  for (int index : shape.shapeIndexes) {
    const float current = reference->GetBlendShapeWeight(index);
    // Swaps the entry's old share for the new one. With blendAmount 0.5 and weight 1 the share is
    // 50, so a shape at 20 goes to 70; at weight 0.4 the share is 20, and 20 + 70 - 50 leaves 40,
    // with the other 20 intact.
    SetWeightOnAllMeshes(index, contribution + current - previousAmmount[entry], meshes);
  }
  // Stored after the loop because each shape of the entry must subtract the same old share;
  // storing it earlier would leave the later shapes unchanged.
  previousAmmount[entry] = contribution;
}

void Expression::SetWeightOnAllMeshes(int index, float weight, const FaceMeshes& meshes) {
  engine::SkinnedMeshRenderer* reference = meshes.empty() ? nullptr : meshes.front().Get();
  // Indexes the reference mesh lacks were reported when the face started.
  if (!reference || index < 0 || index >= reference->blendShapeCount()) return;
  reference->SetBlendShapeWeight(index, weight);
  const std::string name = reference->GetBlendShapeName(index);
  for (std::size_t m = 1; m < meshes.size(); ++m) {
    engine::SkinnedMeshRenderer* mesh = meshes[m].Get();
    if (!mesh) continue;
    // Indexes may differ between meshes, so the others are matched by shape name. They receive the
    // reference's total weight, and a mesh without the shape is skipped.
    const int other = mesh->GetBlendShapeIndex(name);
    if (other >= 0) mesh->SetBlendShapeWeight(other, weight);
  }
}

// Unlike Stop, this sets the shapes to 0 outright, which also wipes what other expressions added
// to them, and it leaves Running as it was.
void Expression::Reset(const FaceMeshes& meshes) {
  previousAmmount.assign(blendShapes.size(), 0.0f);
  for (const BlendShape& shape : blendShapes) {
    for (int index : shape.shapeIndexes) SetWeightOnAllMeshes(index, 0.0f, meshes);
  }
}

void Expressions::Start() {
  const engine::SkinnedMeshRenderer* reference = meshes.empty() ? nullptr : meshes.front().Get();
  for (const Expression& e : expressions) {
    for (const BlendShape& shape : e.blendShapes) {
      for (int index : shape.shapeIndexes) {
        // Reported once here because SetWeightOnAllMeshes skips such indexes silently. Without a
        // reference mesh every index is reported.
        if (!reference || index < 0 || index >= reference->blendShapeCount()) {
          engine::Debug::LogError("Expression " + e.expressionName + " on character " +
                                      Owner().Name() + " uses blend shape " +
                                      std::to_string(index) + " that its first mesh lacks",
                                  this);
        }
      }
    }
  }
  ClearBlends();
  for (Expression& e : expressions) e.OnStart();
}

void Expressions::Update() {
  const float now = Now();
  const float dt = engine::Time::deltaTime();
  for (Expression& e : expressions) {
    if (e.Running) {
      e.OnUpdate(meshes, now, dt);
    } else if (e.mode == Expression::BlendMode::Random && now >= e.QueuedStartTime) {
      e.Running = true;
      e.StartTime = now;
    }
  }
}

// Returns a pointer into the expressions vector, so it must not be kept across a change to that
// list. Of several equal names, the first wins.
Expression* Expressions::Find(const std::string& name) {
  const std::string wanted = Dialogs::ToLowerInvariant(name);
  for (Expression& e : expressions) {
    if (Dialogs::ToLowerInvariant(e.expressionName) == wanted) return &e;
  }
  engine::Debug::LogError("Couldn't find expression " + name + " on character " +
                              (HasOwner() ? Owner().Name() : std::string()),
                          this);
  return nullptr;
}

void Expressions::Run(const std::string& expression) {
  Expression* e = Find(expression);
  if (!e) return;
  if (e->resetBlendsOnRun) {
    // ResetAll has to come before ClearBlends. On shapes already cleared, taking back a stored
    // share of 50 would write -50.
    ResetAll();
    ClearBlends();
  }
  if (e->mode == Expression::BlendMode::PermanentBlend) e->BlendTarget = 1.0f;
  e->Running = true;
  // Running an expression that is already under way restarts its curve from the beginning.
  e->StartTime = Now();
}

void Expressions::SetVisemeWeight(const std::string& viseme, float weight) {
  // An empty name returns before Find, which would log an error for it. Otherwise the weight is
  // applied immediately and stays until it is next changed.
  if (viseme.empty()) return;
  if (Expression* e = Find(viseme)) e->SetExpressionWeight(weight, meshes);
}

void Expressions::SetPermanentBlendTarget(const std::string& expression, float blendTarget) {
  Expression* e = Find(expression);
  if (!e) return;
  // A fade to 0 needs this too, since only a running expression is eased; OnUpdate clears the flag
  // once the blend has died away.
  e->Running = true;
  e->StartTime = Now();
  e->BlendTarget = blendTarget;
}

void Expressions::ResetAll() {
  // Stop leaves QueuedStartTime alone, so a random expression whose time has passed starts again
  // on the next Update.
  for (Expression& e : expressions) e.Stop(meshes);
}

void Expressions::ClearBlends() {
  for (const auto& ref : meshes) {
    engine::SkinnedMeshRenderer* mesh = ref.Get();
    if (!mesh) continue;
    for (int i = 0; i < mesh->blendShapeCount(); ++i) mesh->SetBlendShapeWeight(i, 0.0f);
  }
}

void Expressions::SetBlendShapeMinimumLevel(const std::string& blendShapeName,
                                            float minimumWeight) {
  auto found = currentMinimumWeights.find(blendShapeName);
  const float previous = found == currentMinimumWeights.end() ? 0.0f : found->second;
  // Only the difference from the last floor is added, so repeating a call changes nothing. Raising
  // the floor from 0 to 30 takes a shape at 10 to 40, and lowering it to 20 then brings it to 30.
  const float change = minimumWeight - previous;
  for (const auto& ref : meshes) {
    engine::SkinnedMeshRenderer* mesh = ref.Get();
    if (!mesh) continue;
    const int index = mesh->GetBlendShapeIndex(blendShapeName);
    if (index >= 0) mesh->SetBlendShapeWeight(index, mesh->GetBlendShapeWeight(index) + change);
  }
  currentMinimumWeights[blendShapeName] = minimumWeight;
}

Expression* Expressions::GetExpression(const std::string& name) {
  for (Expression& e : expressions) {
    // Only the stored name is lower-cased, so asking for "Smile" finds nothing while "smile"
    // matches. A miss is not logged, unlike in Find.
    if (Dialogs::ToLowerInvariant(e.expressionName) == name) return &e;
  }
  return nullptr;
}

}  // namespace Core
