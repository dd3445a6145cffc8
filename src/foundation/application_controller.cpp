/*
 * Takes the application from its pre-load scene to the next scene of the build settings, with at
 * most one step per Update. Waking up checks the setup, subscribes to the scene events and fills a
 * table of steps; Update runs the entry for the current state, and the steps choose the state that
 * follows. The path is Reset, PreLoad, Load, Unload, PostLoad, Ready and Run, and a later
 * LoadScene enters it again at Load. The owning object is kept across scene loads, so the steps
 * can go on after the scene they began in is gone.
 */
#include "foundation/application_controller.h"

#include <algorithm>

#include "app/log.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace Core::Utilities {

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ApplicationController>("Core.Utilities.ApplicationController")
      .Field("useAsyncSceneLoading", &ApplicationController::useAsyncSceneLoading);
  return true;
}();

// Texts of different length compare unequal, as both ends are given to std::equal. The casts are
// needed because std::tolower is undefined for negative char values.
bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

// Copies the setting but not the step table or the subscription ids: the stored lambdas capture
// the original's this, and the ids are the original's to remove.
ApplicationController::ApplicationController(const ApplicationController& other)
    : Highlander<ApplicationController>(other), useAsyncSceneLoading(other.useAsyncSceneLoading) {}

// True from the frame after the start: an operation started in frame 40 is unfinished in 40 and
// done in 41.
bool ApplicationController::ResourceUnloadOperation::isDone() const {
  return engine::Time::frameCount() > startFrame;
}

void ApplicationController::Message(const std::string& text) const {
  engine::Debug::Log(Core::Extension::Log::Message(Core::Extension::Log::Creator(this), text,
                                                   engine::LogLevel::Message),
                     this);
}

void ApplicationController::OnAwake() {
  // Returning here skips the subscriptions and leaves isConfiguredCorrectly_ unset, the flag that
  // Update tests before running any step.
  if (engine::Scenes::sceneCountInBuildSettings() < 2) {
    engine::Debug::LogError(
        "There must be at least two scenes in the build settings, a pre-load scene with this "
        "component and an entry scene",
        this);
    return;
  }
  // Has to come before DontDestroyOnLoad, as a child object would share the fate of its parent
  // when the scene changes.
  if (!Owner().IsRoot()) {
    engine::Debug::LogWarning(TypeName() +
                                  " must be placed on a root object so it can persist between "
                                  "scenes, it will be automatically unparented.",
                              this);
    Owner().SetParent(nullptr);
  }
  engine::DontDestroyOnLoad(Owner());

  // The three handlers capture this, so their ids are kept for Unsubscribe; a handler left behind
  // would be called on a destroyed component.
  sceneLoadedId_ = engine::Scenes::sceneLoaded.Add(
      [this](engine::Scene& scene, engine::LoadSceneMode mode) { OnSceneLoaded(scene, mode); });
  sceneUnloadedId_ =
      engine::Scenes::sceneUnloaded.Add([this](engine::Scene& scene) { OnSceneUnloaded(scene); });
  activeSceneChangedId_ =
      engine::Scenes::activeSceneChanged.Add([this](engine::Scene* previous, engine::Scene* next) {
        OnActiveSceneChanged(previous, next);
      });

  engine::Scene* active = engine::Scenes::GetActiveScene();
  // The scene active at this moment is taken as the pre-load scene. Its name is stored, since the
  // scene is to be unloaded and OnSceneUnloaded must still recognise it.
  preLoadSceneName_ = active ? active->name() : std::string();
  Message("Preload Scene-name: " + preLoadSceneName_);

  // The order must follow the values of ApplicationState, because Update uses the state as an
  // index. The empty last entry is for Run, where no work is done per frame.
  stateUpdates_ = {[this] { StateReset(); },
                   [this] { StatePreLoad(); },
                   [this] { StateLoad(); },
                   [this] { StateUnload(); },
                   [this] { StatePostLoad(); },
                   [this] { StateReady(); },
                   [] {}};
  applicationState_ = ApplicationState::Reset;
  sceneLoadAsyncOperation_.reset();
  isConfiguredCorrectly_ = true;
  cameraInternal_ = Owner().GetComponent("Camera");
}

void ApplicationController::Update() {
  if (!isConfiguredCorrectly_) return;
  const auto index = static_cast<std::size_t>(applicationState_);
  // The second test skips entries that OnDestroy has emptied; calling an empty std::function would
  // throw.
  if (index < stateUpdates_.size() && stateUpdates_[index]) stateUpdates_[index]();
}

void ApplicationController::OnDestroy() {
  for (auto& update : stateUpdates_) update = nullptr;
  Unsubscribe();
}

// An id of 0 means no subscription is held, so a second call removes nothing.
void ApplicationController::Unsubscribe() {
  if (sceneLoadedId_ != 0) engine::Scenes::sceneLoaded.Remove(sceneLoadedId_);
  if (sceneUnloadedId_ != 0) engine::Scenes::sceneUnloaded.Remove(sceneUnloadedId_);
  if (activeSceneChangedId_ != 0) engine::Scenes::activeSceneChanged.Remove(activeSceneChangedId_);
  sceneLoadedId_ = sceneUnloadedId_ = activeSceneChangedId_ = 0;
}

// With three scenes, index 0 leads to 1, while 2 would lead to 3 and is clamped to 2, so the last
// scene follows itself. Without an active scene the result is 0. The lower bound on last keeps the
// clamp range valid when the build settings hold no scene.
int ApplicationController::NextSceneIndex() const {
  engine::Scene* active = engine::Scenes::GetActiveScene();
  const int current = active ? active->buildIndex() : -1;
  const int last = std::max(0, engine::Scenes::sceneCountInBuildSettings() - 1);
  return std::clamp(current + 1, 0, last);
}

void ApplicationController::SetIsLoadingScene(bool value) {
  isLoadingScene_.Set(engine::Ref<engine::Object>(this), value, PropertyChanged(), {});
}

// Runs exactly one of the two callables, and before it returns, so LoadScene can let them capture
// its argument by reference.
void ApplicationController::StartLoad(
    const std::function<void()>& loadNow,
    const std::function<std::shared_ptr<engine::AsyncOperation>()>& loadAsync) {
  if (useAsyncSceneLoading) {
    sceneLoadAsyncOperation_ = loadAsync();
  } else {
    loadNow();
  }
  SetIsLoadingScene(true);
  // StateLoad runs in a later Update and clears the loading flag there, so the flag stays set
  // until then even for a synchronous load.
  applicationState_ = ApplicationState::Load;
}

void ApplicationController::LoadScene(const std::string& sceneName) {
  StartLoad([&] { engine::Scenes::LoadScene(sceneName, engine::LoadSceneMode::Single); },
            [&] { return engine::Scenes::LoadSceneAsync(sceneName); });
}

void ApplicationController::LoadScene(int sceneIndex) {
  if (IsLoadingScene()) engine::Debug::Log("Already loading another scene", this);
  StartLoad([&] { engine::Scenes::LoadScene(sceneIndex, engine::LoadSceneMode::Single); },
            [&] { return engine::Scenes::LoadSceneAsync(sceneIndex); });
}

void ApplicationController::StateReset() {
  Message("Scene Reset");
  // A full garbage collection: nothing to collect in this runtime.
  applicationState_ = ApplicationState::PreLoad;
}

void ApplicationController::StatePreLoad() {
  Message("Scene Preload");
  const int next = NextSceneIndex();
  StartLoad([next] { engine::Scenes::LoadScene(next, engine::LoadSceneMode::Single); },
            [next] { return engine::Scenes::LoadSceneAsync(next); });
}

void ApplicationController::StateLoad() {
  if (useAsyncSceneLoading) {
    // A failed start (unknown scene) gives no operation; waiting would never end.
    if (sceneLoadAsyncOperation_ && !sceneLoadAsyncOperation_->isDone()) return;
    Message("Async scene-load finished");
  } else if (IsLoadingScene()) {
    // The synchronous mode has no operation to ask, so the load is taken as finished at the first
    // StateLoad after StartLoad.
    Message("Normal scene-load probably finished?");
  }
  // The flag covers just the scene load; the unload, post-load and ready steps still follow with
  // it false.
  SetIsLoadingScene(false);
  applicationState_ = ApplicationState::Unload;
}

void ApplicationController::StateUnload() {
  // This step takes at least two calls: the first creates the operation and stays in Unload, and a
  // call in a later frame finds it done.
  if (!resourceUnloadOperation_) {
    Message("Unloading unused assets");
    resourceUnloadOperation_ = std::make_unique<ResourceUnloadOperation>(
        ResourceUnloadOperation{engine::Time::frameCount()});
    return;
  }
  if (!resourceUnloadOperation_->isDone()) return;
  // Cleared so that the next scene load starts a new operation and does not find this finished
  // one.
  resourceUnloadOperation_.reset();
  Message("Finished unloading unused assets");
  applicationState_ = ApplicationState::PostLoad;
}

// PostLoad and Ready take one Update each, so Run is reached two Updates after the unload step is
// done.
void ApplicationController::StatePostLoad() {
  Message("Scene Post-Load");
  applicationState_ = ApplicationState::Ready;
}

void ApplicationController::StateReady() {
  Message("Scene Ready");
  applicationState_ = ApplicationState::Run;
}

void ApplicationController::OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode) {
  Message("Scene Loaded: " + scene.name() + " (" + engine::LoadSceneModeName(mode) + ")");
}

void ApplicationController::OnSceneUnloaded(engine::Scene& scene) {
  Message("Scene Unloaded: " + scene.name());
  // The camera sits on the kept object and survives the unloading of the pre-load scene, so it is
  // switched off here. An object without a camera gives null and is skipped, and other scenes
  // leave the camera as it is.
  if (engine::Component* camera = cameraInternal_.Get();
      camera && EqualsIgnoreCase(scene.name(), preLoadSceneName_)) {
    camera->SetEnabled(false);
  }
}

void ApplicationController::OnActiveSceneChanged(engine::Scene* previous, engine::Scene* next) {
  // Either scene may be null and is then logged with an empty name.
  Message("OnActiveSceneChanged: " + (previous ? previous->name() : std::string()) + " -> " +
          (next ? next->name() : std::string()));
}

}  // namespace Core::Utilities
