#pragma once

#include <string>

#include "engine/core/math_types.h"

namespace engine {
class Animator;
class SceneObject;
class Transform;
}  // namespace engine

namespace Core {

// The smoothed head look of the root-motion rigs: one active set of look parameters, the point
// the head should look at and the one it looks at after smoothing, the random glances and their
// timers. The rig picks the point each frame; this turns the head there through three helper
// objects and hands the result to the animator's look-at.
class HeadLook {
 public:
  // One set of look parameters, as a scene gives it for ordinary moments or for dialogs.
  struct Parameters {
    float turnTime = 0.5f;
    float maxVelocity = 600.0f;
    float turnWeight = 0.5f;
    bool randomLook = false;
    float upDown = 0.0f;
    float leftRight = 0.0f;
  };

  // The active set; its turn weight is the one the smoothed weight follows.
  Parameters active;
  // What the smoothing made of it.
  float currentTurnWeight = 0.0f;
  engine::Vector3 desiredHeadLookAtPosition{0, 0, 0};
  engine::Vector3 currentHeadLookAtPosition{0, 0, 0};
  // Glances: countdowns and offsets of the head's, and of the eyes' small ones in dialog.
  float tweekLookTimer = 2.0f;
  engine::Vector3 tweekLookVector{0, 0, 0};
  float tweekLookEyeTimer = 2.0f;
  engine::Vector3 tweekLookEyeVector{0, 0, 0};
  engine::Vector3 tweekLookEyeVectorDesired{0, 0, 0};

  // Looks 10 m along the way `body` faces (a point of the world, as the rigs start) with the set.
  void Begin(const engine::Transform& body, const Parameters& set);
  // A helper object of the look, under the scene's shared parent "FuseAssistantTransforms" (made
  // at the world's origin when missing).
  static engine::SceneObject* MakeHelper(const std::string& name);

  // Glances while looking at a target: a head glance along the body's right (amplitude
  // `leftRightAtTarget`) and up every 5 or 6 s, and in dialog small eye glances every 2 or 3 s.
  // Without random looks both offsets are zero.
  void GlanceAtTarget(const engine::Transform& body, float leftRightAtTarget, bool inDialog,
                      float deltaTime);
  // Glances while looking ahead: along the world's x and up, every 2 to 9 s.
  void GlanceAhead(float deltaTime);
  // Turns the desired direction to the look point (with its glance) from the eye point, lets the
  // current direction follow by angle smoothing, the weight follow the active set's, and sets the
  // smoothed look point at the desired point's distance; the three helpers show the result.
  void Follow(engine::SceneObject& desiredDir, engine::SceneObject& currentDir,
              engine::SceneObject& desiredPos, const engine::Vector3& eye, float deltaTime);
  // The look-at of the animator's IK pass: the smoothed weight, the head at 0.8.
  void ApplyLookAt(engine::Animator& animator) const;

 private:
  float velAngleX_ = 0;
  float velAngleY_ = 0;
  float velTurnWeight_ = 0;
  engine::Vector3 velEyeVector_{0, 0, 0};
};

// The two look sets a rig takes from its scene, under the scene's names: `_n` for ordinary
// moments, `_d` while the character takes part in a dialog. A rig derives from it.
struct HeadLookSets {
  float turnTime_n = 0.5f;
  float maxVelocity_n = 600.0f;
  float turnWeight_n = 0.5f;
  bool randomLook_n = false;
  float upDown_n = 0.0f;
  float leftRight_n = 0.0f;
  float turnTime_d = 0.5f;
  float maxVelocity_d = 600.0f;
  float turnWeight_d = 0.5f;
  bool randomLook_d = false;
  float upDown_d = 0.0f;
  float leftRight_d = 0.0f;

  HeadLook::Parameters NormalSet() const {
    return {turnTime_n, maxVelocity_n, turnWeight_n, randomLook_n, upDown_n, leftRight_n};
  }
  HeadLook::Parameters DialogSet() const {
    return {turnTime_d, maxVelocity_d, turnWeight_d, randomLook_d, upDown_d, leftRight_d};
  }

  // Binds the twelve to the scene fields of `Rig` (which derives from this) of the same names,
  // through the rig's registration `builder`.
  template <class Rig, class Builder>
  static void Fields(Builder& builder) {
    using S = HeadLookSets;
    const auto field = [&builder]<class M>(const char* name, M S::*member) {
      builder.Field(name, static_cast<M Rig::*>(member));
    };
    field("turnTime_n", &S::turnTime_n);
    field("maxVelocity_n", &S::maxVelocity_n);
    field("turnWeight_n", &S::turnWeight_n);
    field("randomLook_n", &S::randomLook_n);
    field("upDown_n", &S::upDown_n);
    field("leftRight_n", &S::leftRight_n);
    field("turnTime_d", &S::turnTime_d);
    field("maxVelocity_d", &S::maxVelocity_d);
    field("turnWeight_d", &S::turnWeight_d);
    field("randomLook_d", &S::randomLook_d);
    field("upDown_d", &S::upDown_d);
    field("leftRight_d", &S::leftRight_d);
  }
};

}  // namespace Core
