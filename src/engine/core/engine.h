#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

// Places in the frame where the platform's services run their per-frame work.
enum class FramePhase {
  Input,       // after the input state was taken
  EarlyUpdate, // after start steps, before fixed steps (web requests)
  Physics,     // inside every fixed step, after FixedUpdate
  Update,      // after every component's Update and the frame's routines (tweens)
  RootMotion,  // animation
  IKPass,      // animation
  Gui,         // the immediate-mode GUI passes (they call OnGUI)
  EndOfFrame,  // after end-of-frame routines, before destroys (presenter)
  Count
};

// The frame loop and the object lifecycle.
//
// Order of one Step: time; input; start steps; early hooks; fixed steps by
// accumulator (FixedUpdate, physics, fixed-step routines); Update; routines
// waiting for a frame, seconds or a condition; Update hooks; animation hooks;
// LateUpdate; the GUI passes; end-of-frame routines; end-of-frame hooks; the
// destroy queue; pending scene loads.
class Engine {
 public:
  static void Step(float deltaSeconds);
  static bool InFrame();
  // Destroys every scene and object, clears time, input and queues. For tests
  // and for a full restart; hooks stay installed.
  static void Reset();

  static int AddHook(FramePhase phase, std::function<void()> hook);
  // Runs inside Reset, for services that keep state of their own.
  static int AddResetHook(std::function<void()> hook);
  static void RemoveHook(int id);

  // Deferred destruction: takes effect at the end of the frame (or after
  // `delaySeconds` of scaled time); until then the object still answers.
  static void Destroy(Object* object, float delaySeconds = 0);
  static void DestroyImmediate(Object* object);

  // Application-wide callbacks to every active component.
  static void SendApplicationPause(bool paused);
  static void SendApplicationFocus(bool focused);
  static void SendApplicationQuit();

  // Routines with no owner (engine services).
  static RoutineHandle StartRoutine(Routine routine, std::string name = {});

  // Started, active and enabled components whose type declares `step`, in
  // update order (the immediate-mode GUI asks for kStepGui).
  static std::vector<Component*> ComponentsWithStep(std::uint8_t step);
  // The same into `out` (cleared first), for callers that keep one buffer.
  static void ComponentsWithStep(std::uint8_t step, std::vector<Component*>& out);
  // Changes whenever a component joins or leaves the per-frame steps, so what
  // ComponentsWithStep gave stays right until then.
  static std::uint64_t UpdatingComponentsVersion();

  // Number of components receiving per-frame steps (diagnostics, benchmarks).
  static std::size_t UpdatingComponentCount();

  // Lifecycle entry points used by scene objects and scenes.
  static void OnComponentAttached(Component& component);
  static void OnActivated(SceneObject& object);
  static void OnDeactivated(SceneObject& object);
  static void WakeScene(Scene& scene);
  static void SetComponentEnabled(Component& component, bool enabled);
  static RoutineHandle StartRoutineFor(Component* owner, Routine routine, std::string name);
  static void StopRoutinesOf(Component& component);
  static void DestroyObjectNow(SceneObject& object);
  static void DestroyComponentNow(Component& component);
  static void OnComponentDestroyed(Component& component);
};

// Free forms of the common calls.
inline void Destroy(Object* object, float delaySeconds = 0) { Engine::Destroy(object, delaySeconds); }
inline void DestroyImmediate(Object* object) { Engine::DestroyImmediate(object); }
inline void DontDestroyOnLoad(SceneObject& object) { Scenes::DontDestroyOnLoad(object); }
// Copies a template object with its components and children.
SceneObject* Instantiate(const SceneObject& original, const Vector3& position,
                         const Quaternion& rotation);
SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr,
                         bool worldPositionStays = false);

}  // namespace engine
