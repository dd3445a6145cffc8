/*
 * Turns the life-cycle steps of a component into events that scene data can connect to calls.
 * During static initialisation a registration step gives the type registry a reader for each
 * field, and these readers fill in the frame number, the debug flag and the persistent listeners
 * of the events. At run time each engine callback writes an optional debug line and then invokes
 * its event. Destruction comes last and removes the listeners of all the events.
 */
#include "app/initialization_event_exposer.h"

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

using Events = InitializationEventExposer::InitializationEvents;

// The event is chosen by a member pointer as template argument, so one function serves every event
// field. The reader keeps name as a bare pointer, so callers must pass text that outlives the
// registry, such as a literal. For an owner named Door, the listeners of onStart are labelled
// "Door.onStart".
template <SceneEvent<> Events::*Member>
void WireField(engine::TypeRegistry::Builder<InitializationEventExposer>& builder,
               const char* name) {
  builder.Field(name, [name](InitializationEventExposer& e, const nlohmann::json& j) {
    (e.Events().*Member).SetPersistentListeners(j, e.Owner().Name() + "." + name);
  });
}

// The constant exists for its initialiser, which runs the registration once before the program
// uses the registry.
const bool kRegistered = [] {
  auto builder =
      engine::TypeRegistry::Register<InitializationEventExposer>("Core.InitializationEventExposer");
  builder
      .Field("frameIndex", [](InitializationEventExposer& e,
                              const nlohmann::json& j) { e.SetFrameIndex(j.get<int>()); })
      .Field("isDebugEnabled", [](InitializationEventExposer& e, const nlohmann::json& j) {
        e.SetDebugEnabled(j.get<bool>());
      });
  WireField<&Events::onAwake>(builder, "onAwake");
  WireField<&Events::onStart>(builder, "onStart");
  WireField<&Events::onAfterFirstFrame>(builder, "onAfterFirstFrame");
  WireField<&Events::onEnabled>(builder, "onEnabled");
  WireField<&Events::onDisabled>(builder, "onDisabled");
  WireField<&Events::onDestroyed>(builder, "onDestroyed");
  WireField<&Events::onFrameIndex>(builder, "onFrameIndex");
  PersistentCall::RegisterMethod<InitializationEventExposer>(
      "Destroy", [](InitializationEventExposer& e, const engine::Value& v) {
        // An argument of another type, an empty reference or an object that is not a component all
        // end up as null, which Destroy() answers with a warning.
        const auto* ref = v.TryGet<engine::Ref<engine::Object>>();
        e.Destroy(ref ? dynamic_cast<engine::Component*>(ref->Get()) : nullptr);
      });
  return true;
}();

}  // namespace

// Fills {0} with the owner's name, {1} with the type name and {2} with the frame count; a format
// may leave out those it does not need.
void InitializationEventExposer::DebugLine(const char* format) const {
  if (!isDebugEnabled_) return;
  engine::Debug::Log(engine::FormatArgs(format, Owner().Name(), TypeName(),
                                        static_cast<std::int64_t>(engine::Time::frameCount())),
                     this);
}

void InitializationEventExposer::Destroy(engine::Component* component) {
  if (!component) {
    engine::Debug::LogWarning("Destroying component: none given", this);
    return;
  }
  engine::Debug::Log("Destroying component: " + component->Name(), this);
  engine::Destroy(component);
}

void InitializationEventExposer::Awake() {
  DebugLine("{0}::{1}.Awake()");
  events_.onAwake.Invoke();
  // This warning does not depend on the debug flag, nor on whether onFrameIndex has listeners.
  if (frameIndex_ == 0) {
    engine::Debug::LogWarning(
        engine::FormatArgs("{0}::{1} ~ Frame Index 0 will never fire, did you mean to use Frame "
                           "Index 1?",
                           Owner().Name(), TypeName()),
        this);
  }
}

void InitializationEventExposer::Start() {
  DebugLine("{0}::{1}.Start()");
  events_.onStart.Invoke();
  // Started after onStart has been invoked, so its listeners run before those of
  // onAfterFirstFrame. The first frame meant is the one in which this component starts, not the
  // first of the program.
  StartRoutine(FireAfterFirstFrame(), "OnAfterFirstFrame");
}

engine::Routine InitializationEventExposer::FireAfterFirstFrame() {
  co_await engine::WaitForEndOfFrame();
  DebugLine("{0}::{1}.OnAfterFirstFrame() - FrameIndex {2}");
  events_.onAfterFirstFrame.Invoke();
}

void InitializationEventExposer::OnEnable() {
  // Outside play mode both the debug line and the event are skipped; Awake() and Start() have no
  // such condition.
  if (!engine::Application::isPlaying()) return;
  DebugLine("{0}::{1}.OnEnable()");
  events_.onEnabled.Invoke();
}

void InitializationEventExposer::OnDisable() {
  if (!engine::Application::isPlaying()) return;
  DebugLine("{0}::{1}.OnDisable()");
  events_.onDisabled.Invoke();
}

void InitializationEventExposer::Update() {
  // The comparison is for equality: with index 5, a component whose first update comes in frame 8
  // never fires and stays enabled.
  if (engine::Time::frameCount() != frameIndex_) return;
  DebugLine("{0}::{1}.OnFrameIndex() - {2}");
  events_.onFrameIndex.Invoke();
  SetEnabled(false);
}

void InitializationEventExposer::OnDestroy() {
  DebugLine("{0}::{1}.OnDestroy()");
  if (engine::Application::isPlaying() && !destroyedFired_) {
    // Set before the call, so that a listener leading back here cannot send the event a second
    // time.
    destroyedFired_ = true;
    events_.onDestroyed.Invoke();
  }
  // Comes after onDestroyed, which would otherwise have nobody left to call, and runs outside play
  // mode as well.
  for (SceneEvent<>* e :
       {&events_.onAwake, &events_.onStart, &events_.onAfterFirstFrame, &events_.onEnabled,
        &events_.onDisabled, &events_.onDestroyed, &events_.onFrameIndex}) {
    e->RemoveAllListeners();
  }
}

}  // namespace Core
