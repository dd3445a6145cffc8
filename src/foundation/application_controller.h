#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "foundation/bool_observable.h"
#include "foundation/highlander.h"

namespace Core::Utilities {

// Lives in a small pre-load scene at build index 0: survives the scene
// change, loads the scene after it in the build list and then settles
// through a fixed sequence of per-frame steps. Also loads scenes on request
// and logs the engine's scene events.
class ApplicationController : public Highlander<ApplicationController> {
 public:
  enum class ApplicationState {
    Reset = 0,
    PreLoad = 1,
    Load = 2,
    Unload = 3,
    PostLoad = 4,
    Ready = 5,
    Run = 6,
    Count = 7  // the number of states, not a state
  };

  ApplicationController() = default;
  ApplicationController(const ApplicationController& other);

  void OnAwake() override;
  void Update() override;
  // Replaces the singleton base's destroy step: the slot is not cleared here.
  void OnDestroy() override;

  void LoadScene(const std::string& sceneName);
  void LoadScene(int sceneIndex);

  bool IsLoadingScene() const { return isLoadingScene_.Value(); }
  // The active scene's build index plus 1, kept within the build list.
  int NextSceneIndex() const;
  ApplicationState State() const { return applicationState_; }
  bool IsConfiguredCorrectly() const { return isConfiguredCorrectly_; }
  const std::string& PreLoadSceneName() const { return preLoadSceneName_; }

  // Set in the scene.
  bool useAsyncSceneLoading = false;

 private:
  // The release of assets that nothing references any more; headless there
  // is nothing to release, so it is done in the frame after it started.
  struct ResourceUnloadOperation {
    std::int64_t startFrame = 0;
    bool isDone() const;
  };

  void SetIsLoadingScene(bool value);
  void StartLoad(const std::function<void()>& loadNow,
                 const std::function<std::shared_ptr<engine::AsyncOperation>()>& loadAsync);
  void Message(const std::string& text) const;
  void Unsubscribe();

  void StateReset();
  void StatePreLoad();
  void StateLoad();
  void StateUnload();
  void StatePostLoad();
  void StateReady();

  void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
  void OnSceneUnloaded(engine::Scene& scene);
  void OnActiveSceneChanged(engine::Scene* previous, engine::Scene* next);

  Core::PropertyBindingSystem::BoolObservable isLoadingScene_{"IsLoadingScene"};
  std::string preLoadSceneName_;
  std::array<std::function<void()>, static_cast<std::size_t>(ApplicationState::Count)>
      stateUpdates_;
  ApplicationState applicationState_ = ApplicationState::Reset;
  std::shared_ptr<engine::AsyncOperation> sceneLoadAsyncOperation_;
  std::unique_ptr<ResourceUnloadOperation> resourceUnloadOperation_;
  bool isConfiguredCorrectly_ = false;
  engine::Ref<engine::Component> cameraInternal_;
  int sceneLoadedId_ = 0;
  int sceneUnloadedId_ = 0;
  int activeSceneChangedId_ = 0;
};

}  // namespace Core::Utilities
