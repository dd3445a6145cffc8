/*
 * Drives the frame loop and the life of components, from waking and starting to updating and
 * destruction, together with routines, hooks and cloning. The queues and lists these share live in
 * one EngineState reached through S(), which Step works through in a fixed order and Reset
 * empties. Component callbacks may add, disable or destroy components, so loops around them hold
 * Refs, walk by index or move a queue aside first. The update list keeps its slots in place during
 * a frame and is compacted at the end of Step.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <array>
#include <memory>

#include "engine/core/asset_bundle_cache.h"
#include "engine/core/debug.h"
#include "engine/core/input.h"
#include "engine/core/type_registry.h"

namespace engine {
namespace {

// Bounds the catch-up after a long frame. Without it, slow fixed steps would lengthen the next
// frame, which would then ask for even more of them.
constexpr int kMaxFixedStepsPerFrame = 8;

// A reset hook. Its id comes from the same counter as the phase hooks' ids, so RemoveHook can
// search both kinds with one number.
struct Hook {
  int id;
  std::function<void()> fn;
};

// A frame hook. Shared, so that a phase's snapshot copies pointers, never the callables.
struct PhaseHook {
  int id;
  std::function<void()> fn;
  // Set by RemoveHook, because a snapshot being walked still holds this hook after it has left the
  // phase's list.
  bool removed = false;
};
using PhaseHookPtr = std::shared_ptr<PhaseHook>;

// A phase's hooks and the snapshot its run walks, kept between frames so that a steady frame
// does not allocate. A hook added during the run waits for the next; one removed is skipped.
struct PhaseHooks {
  std::vector<PhaseHookPtr> hooks;
  std::vector<PhaseHookPtr> snapshot;
  // True while `snapshot` is being walked; a nested run must not overwrite it.
  bool running = false;
};

// Holds a Ref because the target may die by other means before `due`, which is measured on
// Time::time().
struct DestroyRequest {
  Ref<Object> target;
  double due;
};

struct EngineState {
  // Raw pointers in update order. Each listed component stores its own slot number, and a removed
  // one leaves nullptr behind.
  std::vector<Component*> updateList;
  // Number of nullptr slots in updateList; not zero means that Step has to compact it.
  std::size_t holes = 0;
  std::vector<Ref<Component>> startQueue;
  std::vector<DestroyRequest> destroyQueue;
  std::vector<std::shared_ptr<RoutineState>> routines;
  std::array<PhaseHooks, static_cast<std::size_t>(FramePhase::Count)> hooks;
  std::vector<Hook> resetHooks;
  int nextHookId = 1;
  bool inFrame = false;
  // Frame time not yet used up by fixed steps, carried from frame to frame.
  double fixedAccumulator = 0;
  std::int64_t fixedSteps = 0;
  // Goes up whenever a component joins or leaves updateList, so a caller can tell whether a list
  // it collected earlier is out of date.
  std::uint64_t updatesVersion = 1;
};

// Built on first use, so hooks can be registered even during static initialisation.
EngineState& S() {
  static EngineState s;
  return s;
}

// A failing lifecycle step is logged and ends only that step.
template <class F>
void Guarded(Component& c, const char* step, F&& f) {
  try {
    f();
  } catch (...) {
    Debug::LogCurrentException(c.TypeName() + "." + step + " on '" + c.Name() + "'");
  }
}

// `index` is the component's own slot number, and a value of 0 or more means it is already listed.
// The new slot is at the end, beyond the count a running pass has taken, so the component joins
// from the next pass.
void AddToUpdates(Component& c, int& index) {
  if (index >= 0) return;
  index = static_cast<int>(S().updateList.size());
  S().updateList.push_back(&c);
  ++S().updatesVersion;
}

// Clears the slot instead of erasing it. Erasing would shift the later components, making their
// stored indices wrong and letting a running pass skip one.
void RemoveFromUpdates(int& index) {
  if (index < 0) return;
  S().updateList[index] = nullptr;
  ++S().holes;
  ++S().updatesVersion;
  index = -1;
}

// Gathers Refs before any callback runs, so that callers can then change the hierarchy freely.
// With activeOnly, objects inactive in the hierarchy are left out.
void CollectComponents(SceneObject& root, std::vector<Ref<Component>>& out, bool activeOnly) {
  root.ForEachInHierarchy([&](SceneObject& o) {
    if (activeOnly && !o.activeInHierarchy()) return;
    for (auto& c : o.Components()) out.emplace_back(c.get());
  });
}

// Never throws: a failing hook is logged and the others run.
void RunHookList(const std::vector<PhaseHookPtr>& hooks) {
  for (const PhaseHookPtr& hook : hooks) {
    if (hook->removed) continue;
    try {
      hook->fn();
    } catch (...) {
      Debug::LogCurrentException("frame hook");
    }
  }
}

void RunHooks(FramePhase phase) {
  PhaseHooks& phaseHooks = S().hooks[static_cast<std::size_t>(phase)];
  if (phaseHooks.hooks.empty()) return;
  if (phaseHooks.running) {
    // A hook that steps a frame itself: this run gets a snapshot of its own.
    const std::vector<PhaseHookPtr> snapshot = phaseHooks.hooks;
    RunHookList(snapshot);
    return;
  }
  phaseHooks.running = true;
  phaseHooks.snapshot.assign(phaseHooks.hooks.begin(), phaseHooks.hooks.end());
  RunHookList(phaseHooks.snapshot);
  // Keeps the capacity, not the hooks: a hook removed meanwhile lets go of its callable now.
  phaseHooks.snapshot.clear();
  phaseHooks.running = false;
}

// Takes the handle out before destroying it: destructors of the coroutine's locals may lead back
// here, and must then find no handle to destroy twice.
void FinishRoutine(RoutineState& r) {
  r.done = true;
  if (r.handle) {
    auto h = std::exchange(r.handle, {});
    h.destroy();
  }
}

void Resume(RoutineState& r) {
  if (r.done || !r.handle) return;
  r.running = true;
  // Drops the old wait, so that Due judges only what the coroutine asks for at its next
  // suspension.
  r.wait = {};
  r.handle.resume();
  r.running = false;
  if (r.error) {
    auto error = std::exchange(r.error, nullptr);
    try {
      std::rethrow_exception(error);
    } catch (...) {
      Debug::LogCurrentException("routine " + (r.name.empty() ? std::string("(unnamed)") : r.name));
    }
    FinishRoutine(r);
    return;
  }
  // A stop requested while the coroutine runs takes effect here, once it has suspended, because
  // destroying a running coroutine is undefined behaviour.
  if (r.handle.done() || r.stopRequested) {
    FinishRoutine(r);
    return;
  }
  // Notes when the wait began. A routine that suspends in frame 10 with a next-frame wait is not
  // due until frame 11, even if the frame pass of 10 is still to come.
  r.waitFrame = Time::frameCount();
  r.waitFixedStep = S().fixedSteps;
}

enum class RoutinePass { Frame, Fixed, EndOfFrame };

// Decides whether a wait is over in the given pass. Fixed and end-of-frame waits belong to their
// own passes; the others are judged in the frame pass. Predicates are user code and may throw,
// which RunRoutines handles.
bool Due(RoutineState& r, RoutinePass pass) {
  using K = WaitSpec::Kind;
  const auto& w = r.wait;
  bool laterFrame = r.waitFrame < Time::frameCount();
  switch (pass) {
    case RoutinePass::Fixed:
      return w.kind == K::FixedStep && r.waitFixedStep < S().fixedSteps;
    case RoutinePass::EndOfFrame:
      // Needs no later frame: a routine that starts waiting during Update continues at the end of
      // the same frame.
      return w.kind == K::EndOfFrame;
    case RoutinePass::Frame:
      break;
  }
  switch (w.kind) {
    case K::None:
    case K::NextFrame:
      return laterFrame;
    case K::Seconds:
      return laterFrame && Time::time() >= w.target;
    case K::RealSeconds:
      return laterFrame && Time::realtimeSinceStartup() >= w.target;
    case K::Until:
      // An empty predicate counts as fulfilled, here and for While, so such a routine waits one
      // frame and not forever.
      return laterFrame && (!w.predicate || w.predicate());
    case K::While:
      return laterFrame && (!w.predicate || !w.predicate());
    case K::Routine:
      // Has no frame check. If the other routine finishes earlier in this pass, the waiter
      // continues in the same pass; if it stands later in the list, the waiter continues next
      // frame.
      return !w.other || w.other->done;
    case K::EndOfFrame:
    case K::FixedStep:
      return false;
  }
  return false;
}

void RunRoutines(RoutinePass pass) {
  auto& list = S().routines;
  // Routines started during the pass are appended beyond this count. They have already run to
  // their first wait and are looked at in a later pass. Walking by index also survives the list
  // reallocating.
  std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    auto r = list[i];  // keep the state alive while it runs
    if (r->done) continue;
    // `owned` tells a routine whose owner has died from one that never had an owner; only the
    // first is ended.
    if (r->owned && !r->owner) {
      FinishRoutine(*r);
      continue;
    }
    bool due = false;
    try {
      due = Due(*r, pass);
    } catch (...) {
      Debug::LogCurrentException("routine wait condition");
      FinishRoutine(*r);
      continue;
    }
    if (due) Resume(*r);
  }
  std::erase_if(list, [](const std::shared_ptr<RoutineState>& r) { return r->done; });
}

// Visits the components whose steps() include `step`. The count is taken up front, so components
// added by a callback wait for the next pass, while one removed by a callback is a nullptr by the
// time its slot is reached.
template <class F>
void ForEachUpdating(std::uint8_t step, F&& f) {
  auto& list = S().updateList;
  std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (c && (c->steps() & step)) f(*c);
  }
}

}  // namespace

// Friends of Component reach its state through these small helpers.
struct Lifecycle {
  static void Wake(Component& c) {
    if (c.woken_) return;
    // Set before the callback, so that an activation caused by Awake itself cannot wake the
    // component again.
    c.woken_ = true;
    Guarded(c, "Awake", [&] { c.Awake(); });
  }
  static void Enable(Component& c) {
    if (c.enableActive_ || !c.enabled_ || !c.woken_) return;
    c.enableActive_ = true;
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.enableActive_) return;  // disabled itself
    // A started component returns to the updates at once. A new one is queued first, so that Start
    // comes before its first update; startQueued_ prevents a second entry when it is switched off
    // and on again meanwhile.
    if (c.started_) {
      AddToUpdates(c, c.updateIndex_);
    } else if (!c.startQueued_) {
      c.startQueued_ = true;
      S().startQueue.emplace_back(&c);
    }
  }
  static void Disable(Component& c) {
    if (!c.enableActive_) return;
    // Cleared before OnDisable, so a nested Disable returns at once. A waiting start-queue entry
    // stays, and RunStarts skips it.
    c.enableActive_ = false;
    RemoveFromUpdates(c.updateIndex_);
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
  }
  static void CallDestroy(Component& c) {
    // A component that was never woken gets no OnDestroy, just as it got no Awake.
    if (!c.woken_ || c.destroyCalled_) return;
    c.destroyCalled_ = true;
    Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
  }
  // Takes the queue aside because Start may enable more components, which form the next round.
  // After 16 rounds the rest wait for the next frame, so components that keep creating others
  // cannot hang it.
  static void RunStarts() {
    auto& s = S();
    for (int guard = 0; guard < 16 && !s.startQueue.empty(); ++guard) {
      auto queue = std::move(s.startQueue);
      s.startQueue.clear();
      for (auto& ref : queue) {
        Component* c = ref.Get();
        if (!c) continue;
        // Cleared even when the component is skipped below, so that enabling it later can queue it
        // again.
        c->startQueued_ = false;
        if (c->started_ || !c->enableActive_) continue;
        // Set before the call: a Start that throws is logged and not repeated, and the component
        // is still updated.
        c->started_ = true;
        Guarded(*c, "Start", [&] { c->Start(); });
        if (c->enableActive_) AddToUpdates(*c, c->updateIndex_);
      }
    }
  }
  static void FixIndex(Component& c, int index) { c.updateIndex_ = index; }
  static int& Index(Component& c) { return c.updateIndex_; }
  static std::vector<std::shared_ptr<RoutineState>>& Routines(Component& c) { return c.routines_; }
  static void Reparent(Component& c, SceneObject* owner) { c.owner_ = owner; }
};

void Engine::Step(float deltaSeconds) {
  auto& s = S();
  s.inFrame = true;
  Time::BeginFrame(deltaSeconds);
  Input::BeginFrame();
  RunHooks(FramePhase::Input);
  Lifecycle::RunStarts();
  RunHooks(FramePhase::EarlyUpdate);

  s.fixedAccumulator += Time::deltaTime();
  int fixedSteps = 0;
  const double fixed = Time::fixedDeltaTime();
  // Rounding in the subtractions can leave the accumulator a hair below a full step; the 1e-9
  // still lets that step run in this frame.
  while (s.fixedAccumulator + 1e-9 >= fixed && fixedSteps < kMaxFixedStepsPerFrame) {
    s.fixedAccumulator -= fixed;
    ++fixedSteps;
    // Counted over all frames and raised before the routine pass, so that routines waiting since
    // an earlier step are due in this one.
    ++s.fixedSteps;
    Time::BeginFixedStep();
    ForEachUpdating(kStepFixedUpdate,
                    [](Component& c) { Guarded(c, "FixedUpdate", [&] { c.FixedUpdate(); }); });
    RunHooks(FramePhase::Physics);
    RunRoutines(RoutinePass::Fixed);
    Time::EndFixedStep();
  }
  // Drops the backlog at the cap. With 0.5 accumulated and a step of 0.02, eight steps leave 0.34,
  // which is cut to 0.02, so the next frame starts with one step owed and not seventeen.
  if (fixedSteps == kMaxFixedStepsPerFrame)
    s.fixedAccumulator = std::min(s.fixedAccumulator, fixed);

  ForEachUpdating(kStepUpdate, [](Component& c) { Guarded(c, "Update", [&] { c.Update(); }); });
  RunRoutines(RoutinePass::Frame);
  RunHooks(FramePhase::Update);
  RunHooks(FramePhase::RootMotion);
  RunHooks(FramePhase::IKPass);
  ForEachUpdating(kStepLateUpdate,
                  [](Component& c) { Guarded(c, "LateUpdate", [&] { c.LateUpdate(); }); });
  // The immediate-mode GUI runs its own passes (one per input event and a
  // repaint), calling OnGUI itself.
  RunHooks(FramePhase::Gui);
  RunRoutines(RoutinePass::EndOfFrame);
  RunHooks(FramePhase::EndOfFrame);

  // Destroy requests that are due, including those made by OnDestroy steps.
  for (int guard = 0; guard < 16; ++guard) {
    std::vector<Ref<Object>> due;
    double now = Time::time();
    auto& queue = s.destroyQueue;
    for (auto it = queue.begin(); it != queue.end();) {
      if (it->due <= now) {
        // Targets are moved out before any is destroyed, since OnDestroy may call Destroy and so
        // grow the queue. Those new requests are picked up by the next round, for at most 16
        // rounds a frame.
        due.push_back(it->target);
        it = queue.erase(it);
      } else {
        ++it;
      }
    }
    if (due.empty()) break;
    // Get gives null for a target that died earlier, for example with its parent or through a
    // duplicate request, and DestroyImmediate ignores null.
    for (auto& ref : due) DestroyImmediate(ref.Get());
  }

  AssetBundleCache::Advance();
  Scenes::AdvanceAsync();
  Scenes::ProcessPending();
  // Slots are compacted at frame end only, so indices stay valid within a frame.
  if (s.holes) {
    // Moves live entries forward in order: [A, null, B] becomes [A, B] and B's index changes from
    // 2 to 1. The version stays as it is, since the set and order of components do not change.
    std::size_t write = 0;
    for (std::size_t read = 0; read < s.updateList.size(); ++read) {
      if (Component* c = s.updateList[read]) {
        Lifecycle::FixIndex(*c, static_cast<int>(write));
        s.updateList[write++] = c;
      }
    }
    s.updateList.resize(write);
    s.holes = 0;
  }
  s.inFrame = false;
}

bool Engine::InFrame() { return S().inFrame; }

void Engine::Reset() {
  auto& s = S();
  // Scenes go before updateList is emptied: a component that dies later would still hold its old
  // slot number, and RemoveFromUpdates would write outside the list.
  Scenes::Reset();
  AssetBundleCache::Reset();
  for (auto& r : s.routines) FinishRoutine(*r);
  s.routines.clear();
  s.updateList.clear();
  s.holes = 0;
  // Raised and not set back to 1, so a version remembered from before the reset cannot match by
  // chance.
  ++s.updatesVersion;
  s.startQueue.clear();
  s.destroyQueue.clear();
  s.fixedAccumulator = 0;
  s.fixedSteps = 0;
  s.inFrame = false;
  Time::Reset();
  Input::Reset();
  Screen::Reset();
  // Run last, when the engine state is already fresh. The hooks stay registered for the next
  // Reset.
  for (auto& hook : s.resetHooks) hook.fn();
}

int Engine::AddResetHook(std::function<void()> hook) {
  int id = S().nextHookId++;
  S().resetHooks.push_back({id, std::move(hook)});
  return id;
}

int Engine::AddHook(FramePhase phase, std::function<void()> hook) {
  int id = S().nextHookId++;
  S().hooks[static_cast<std::size_t>(phase)].hooks.push_back(
      std::make_shared<PhaseHook>(PhaseHook{id, std::move(hook)}));
  return id;
}

// Looks through all phases and the reset hooks; an unknown id changes nothing. A phase hook may
// remove itself while running, because the snapshot keeps its callable alive until the run ends.
void Engine::RemoveHook(int id) {
  for (auto& phase : S().hooks) {
    std::erase_if(phase.hooks, [id](const PhaseHookPtr& h) {
      if (h->id != id) return false;
      h->removed = true;
      return true;
    });
  }
  std::erase_if(S().resetHooks, [id](const Hook& h) { return h.id == id; });
}

// Queues the target for the end of a frame. A delay of 2 at time 10 is served by the first frame
// that ends at time 12 or later; zero or less means the end of the current frame, and only then is
// the object marked as pending.
void Engine::Destroy(Object* object, float delaySeconds) {
  if (!object || !object->IsAlive() || object->destroying_) return;
  if (delaySeconds <= 0) object->destroyPending_ = true;
  S().destroyQueue.push_back({Ref<Object>(object), Time::time() + std::max(0.0f, delaySeconds)});
}

// Destroys at once, without the queue. Null, dead and already dying objects are ignored, which
// also stops a callback from destroying its own object a second time.
void Engine::DestroyImmediate(Object* object) {
  if (!object || !object->IsAlive() || object->destroying_) return;
  if (auto* so = dynamic_cast<SceneObject*>(object)) {
    DestroyObjectNow(*so);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    DestroyComponentNow(*c);
  }
}

// Marks the whole subtree as dying before any callback, so destroy calls made from those callbacks
// have no effect on it. All components are disabled before the first OnDestroy, so none is still
// receiving updates while its neighbours are torn down.
void Engine::DestroyObjectNow(SceneObject& object) {
  if (object.destroying_) return;
  Ref<SceneObject> self(&object);
  std::vector<Ref<Component>> components;
  object.ForEachInHierarchy([&](SceneObject& o) {
    o.destroying_ = true;
    for (auto& c : o.Components()) components.emplace_back(c.get());
  });
  for (auto& ref : components)
    if (Component* c = ref.Get()) Lifecycle::Disable(*c);
  for (auto& ref : components) {
    if (Component* c = ref.Get()) {
      StopRoutinesOf(*c);
      Lifecycle::CallDestroy(*c);
    }
  }
  if (!self) return;
  // The parent or scene gives up ownership here, and the reset frees the object with its children.
  auto owned = object.DetachFromParentOrScene();
  owned.reset();
}

void Engine::DestroyComponentNow(Component& component) {
  if (component.destroying_) return;
  component.destroying_ = true;
  Ref<Component> self(&component);
  Lifecycle::Disable(component);
  StopRoutinesOf(component);
  Lifecycle::CallDestroy(component);
  if (!self || !component.HasOwner()) return;
  auto& list = const_cast<std::vector<std::unique_ptr<Component>>&>(component.Owner().Components());
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &component) {
      // Ownership leaves the vector before the erase, so the component's destructor runs on
      // return, when the owner's list is already consistent.
      auto owned = std::move(*it);
      list.erase(it);
      return;
    }
  }
}

void Engine::OnComponentAttached(Component& component) {
  SceneObject& owner = component.Owner();
  Scene* scene = owner.GetScene();
  // While a scene is being built nothing wakes; WakeScene does it afterwards, so that an Awake can
  // find the other objects. A component on an inactive object likewise waits for OnActivated.
  if (scene && scene->building_) return;
  if (!owner.activeInHierarchy()) return;
  Lifecycle::Wake(component);
  Lifecycle::Enable(component);
}

void Engine::OnActivated(SceneObject& object) {
  std::vector<Ref<Component>> components;
  CollectComponents(object, components, true);
  for (auto& ref : components) {
    Component* c = ref.Get();
    // Checked again for each component, since an earlier Awake or OnEnable may have destroyed it
    // or deactivated its object.
    if (!c || !c->Owner().activeInHierarchy()) continue;
    Lifecycle::Wake(*c);
    Lifecycle::Enable(*c);
  }
}

void Engine::OnDeactivated(SceneObject& object) {
  std::vector<Ref<Component>> components;
  // Does not filter by activity, because the objects may already count as inactive here. Disable
  // ignores components that were not enabled.
  CollectComponents(object, components, false);
  for (auto& ref : components) {
    if (Component* c = ref.Get()) {
      Lifecycle::Disable(*c);
      StopRoutinesOf(*c);
    }
  }
}

void Engine::WakeScene(Scene& scene) {
  // Cleared first, so that components added by an Awake during this loop are woken directly when
  // attached.
  scene.building_ = false;
  for (SceneObject* root : scene.GetRootObjects())
    if (root->activeSelf()) OnActivated(*root);
}

// Records the flag even when the component cannot run yet; Enable reads it once the object becomes
// active. Switching a component off leaves its routines running, whereas deactivating its object
// stops them.
void Engine::SetComponentEnabled(Component& component, bool enabled) {
  if (component.enabled_ == enabled) return;
  component.enabled_ = enabled;
  if (!component.woken_ || !component.HasOwner() || !component.Owner().activeInHierarchy()) return;
  if (enabled) {
    Lifecycle::Enable(component);
  } else {
    Lifecycle::Disable(component);
  }
}

RoutineHandle Engine::StartRoutine(Routine routine, std::string name) {
  return StartRoutineFor(nullptr, std::move(routine), std::move(name));
}

// Takes the coroutine over from `routine` and runs it at once up to its first wait. An empty
// routine gives an empty handle. With an inactive owner the coroutine is destroyed without
// running, and the handle returned refers to a finished routine.
RoutineHandle Engine::StartRoutineFor(Component* owner, Routine routine, std::string name) {
  auto handle = routine.Release();
  if (!handle) return {};
  auto state = handle.promise().state;
  state->handle = handle;
  state->name = std::move(name);
  if (owner) {
    if (!owner->HasOwner() || !owner->Owner().activeInHierarchy()) {
      Debug::LogError("Routine '" + state->name + "' couldn't be started because the object '" +
                      owner->Name() + "' is inactive");
      FinishRoutine(*state);
      return RoutineHandle(state);
    }
    state->owner = Ref<Component>(owner);
    state->owned = true;
    auto& list = Lifecycle::Routines(*owner);
    // Drops finished routines at each start, so the list of a long-lived component does not keep
    // growing.
    std::erase_if(list, [](const std::shared_ptr<RoutineState>& r) { return r->done; });
    list.push_back(state);
  }
  S().routines.push_back(state);
  Resume(*state);
  return RoutineHandle(state);
}

void Engine::StopRoutinesOf(Component& component) {
  auto& list = Lifecycle::Routines(component);
  // Moved aside first, because destroying a routine can run code that changes the component's
  // list.
  auto routines = std::move(list);
  list.clear();
  for (auto& r : routines) r->Destroy();
}

// updateList holds raw pointers, so a dying component has to clear its slot. This does nothing if
// Disable has already done so.
void Engine::OnComponentDestroyed(Component& component) {
  RemoveFromUpdates(Lifecycle::Index(component));
}

std::vector<Component*> Engine::ComponentsWithStep(std::uint8_t step) {
  std::vector<Component*> out;
  ComponentsWithStep(step, out);
  return out;
}

// Reuses the caller's vector, in update order. The pointers are plain, so they are good only as
// long as the components live.
void Engine::ComponentsWithStep(std::uint8_t step, std::vector<Component*>& out) {
  out.clear();
  ForEachUpdating(step, [&](Component& c) { out.push_back(&c); });
}

std::uint64_t Engine::UpdatingComponentsVersion() { return S().updatesVersion; }

std::size_t Engine::UpdatingComponentCount() { return S().updateList.size() - S().holes; }

namespace {
// Calls one application callback on every active, enabled component.
template <class F>
void Broadcast(const char* step, F&& call) {
  // Targets are chosen before the first call: one destroyed meanwhile is skipped, but one merely
  // disabled meanwhile still gets the callback.
  std::vector<Ref<Component>> targets;
  Scenes::ForEachObject(
      [&](SceneObject& o) {
        for (auto& c : o.Components())
          if (c->isActiveAndEnabled()) targets.emplace_back(c.get());
      },
      false);
  for (auto& ref : targets)
    if (Component* c = ref.Get()) Guarded(*c, step, [&] { call(*c); });
}
}  // namespace

void Engine::SendApplicationPause(bool paused) {
  Broadcast("OnApplicationPause", [&](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
  Broadcast("OnApplicationFocus", [&](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::SendApplicationQuit() {
  Broadcast("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
}

// Copies an object tree in two stages. Clone builds it outside any scene without running
// callbacks; Place then hands it to a parent or scene.
struct Cloner {
  static std::unique_ptr<SceneObject> Clone(const SceneObject& original, SceneObject* parent) {
    auto copy = std::unique_ptr<SceneObject>(new SceneObject(original));
    copy->parent_ = parent;
    for (auto& c : original.components_) {
      // Looks up the component's dynamic type. One without a registered clone function is left out
      // with a warning, and the rest of the tree is still copied.
      const TypeInfo* info = TypeRegistry::Find(typeid(*c));
      if (!info || !info->clone) {
        Debug::LogWarning("Cannot copy component " + c->TypeName() + " of '" + original.Name() +
                          "'");
        continue;
      }
      auto component = info->clone(*c);
      Lifecycle::Reparent(*component, copy.get());
      copy->components_.push_back(std::move(component));
    }
    for (auto& child : original.children_) copy->children_.push_back(Clone(*child, copy.get()));
    return copy;
  }
  static SceneObject* Place(std::unique_ptr<SceneObject> copy, SceneObject* parent) {
    SceneObject* raw = copy.get();
    Scene* scene = parent ? parent->scene_ : Scenes::GetActiveScene();
    // With no scene to go into, one is created, so the copy has an owner.
    if (!scene) scene = &Scenes::CreateScene("Untitled");
    raw->SetSceneRecursive(scene);
    if (parent) {
      parent->children_.push_back(std::move(copy));
    } else {
      raw->parent_ = nullptr;
      scene->roots_.push_back(std::move(copy));
    }
    return raw;
  }
};

SceneObject* Instantiate(const SceneObject& original, const Vector3& position,
                         const Quaternion& rotation) {
  auto copy = Cloner::Clone(original, nullptr);
  copy->SetName(original.Name() + "(Clone)");
  SceneObject* raw = Cloner::Place(std::move(copy), nullptr);
  raw->GetTransform().SetPosition(position);
  raw->GetTransform().SetRotation(rotation);
  // Activation comes last, so that Awake and OnEnable already see the final name, place and
  // parent.
  if (raw->activeInHierarchy()) Engine::OnActivated(*raw);
  return raw;
}

SceneObject* Instantiate(const SceneObject& original, SceneObject* parent,
                         bool worldPositionStays) {
  Vector3 worldPosition = original.GetTransform().position();
  Quaternion worldRotation = original.GetTransform().rotation();
  auto copy = Cloner::Clone(original, parent);
  copy->SetName(original.Name() + "(Clone)");
  SceneObject* raw = Cloner::Place(std::move(copy), parent);
  // A copy without a parent takes the original's world position and rotation whatever the flag
  // says. Under a parent with the flag off, the transform stays as it was copied.
  if (worldPositionStays || !parent) {
    raw->GetTransform().SetPosition(worldPosition);
    raw->GetTransform().SetRotation(worldRotation);
  }
  if (raw->activeInHierarchy()) Engine::OnActivated(*raw);
  return raw;
}

}  // namespace engine
