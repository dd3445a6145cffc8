#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/scene_object.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };
const char* LoadSceneModeName(LoadSceneMode mode);

// A loaded scene: it owns its root objects.
class Scene {
 public:
  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  int buildIndex() const { return buildIndex_; }
  int handle() const { return handle_; }
  bool isLoaded() const { return loaded_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }
  std::vector<SceneObject*> GetRootObjects() const;

 private:
  friend class Scenes;
  friend class SceneObject;
  friend class Engine;
  friend struct Cloner;
  std::string name_;
  std::string path_;
  int buildIndex_ = -1;
  int handle_ = 0;
  bool loaded_ = false;
  bool building_ = false;  // objects made while the scene is built wake afterwards
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

// Progress of an asynchronous load or unload.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  // While false, a load stops at 0.9 and does not activate the scene.
  bool allowSceneActivation = true;
  Event<AsyncOperation&> completed;

 private:
  friend class Scenes;
  float progress_ = 0;
  bool done_ = false;
};

// The scene manager: the build list, loading and unloading, and lookups
// across every loaded scene.
class Scenes {
 public:
  using SceneBuilder = std::function<void(Scene&)>;

  // The build list: scene names in build order, each with a file (a JSON scene)
  // or a builder registered in code.
  static bool LoadBuildList(const std::string& buildJsonPath);
  static void SetBuildList(std::vector<std::string> sceneNames);
  static const std::vector<std::string>& BuildList();
  static int sceneCountInBuildSettings();
  static int BuildIndexOf(const std::string& name);
  // Where scene files are looked up: <dir>/<name>.json.
  static void SetSceneDirectory(const std::string& dir);
  // A scene made in code (tests, generated scenes); wins over a file.
  static void RegisterBuilder(const std::string& name, SceneBuilder builder);
  // The scene of that name is read from its file again (or is gone when there is none).
  static void RemoveBuilder(const std::string& name);

  // Inside a frame the load happens at the frame's end; outside at once.
  static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
  static bool UnloadScene(const std::string& name);
  // Frames an asynchronous load takes before it can activate.
  static void SetAsyncLoadFrames(int frames);

  static Scene* GetActiveScene();
  static bool SetActiveScene(Scene* scene);
  static int sceneCount();
  static Scene* GetSceneAt(int index);
  static Scene* GetSceneByName(const std::string& name);
  // An empty scene made in code, loaded additively (becomes active if none is).
  static Scene& CreateScene(const std::string& name);
  // The scene that holds objects marked to survive scene loads.
  static Scene& PersistentScene();
  static void DontDestroyOnLoad(SceneObject& object);

  // An active object by name, or by a path "Root/Child".
  static SceneObject* Find(const std::string& nameOrPath);
  // Every loaded scene (the persistent one included), roots in hierarchy order.
  static void ForEachObject(const std::function<void(SceneObject&)>& visit, bool includeInactive);
  // The same walk, ending at the first object for which `visit` returns false.
  static void ForEachObjectWhile(const std::function<bool(SceneObject&)>& visit,
                                 bool includeInactive);

  // These run every frame in places (the presenter, the hub's lookups), so they ask each
  // component once and stop where they can.
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    ForEachObjectWhile(
        [&](SceneObject& o) {
          found = o.GetComponent<T>();
          return found == nullptr;
        },
        includeInactive);
    return found;
  }
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    ForEachObject(
        [&](SceneObject& o) {
          for (const auto& c : o.Components())
            if (T* t = CachedComponentCast<T>(c.get())) out.push_back(t);
        },
        includeInactive);
    return out;
  }

  static Event<Scene&, LoadSceneMode> sceneLoaded;
  static Event<Scene&> sceneUnloaded;
  static Event<Scene*, Scene*> activeSceneChanged;

  // Engine internals.
  static void ProcessPending();
  static void AdvanceAsync();
  static void Reset();

 private:
  static bool LoadNow(const std::string& name, LoadSceneMode mode);
  static void UnloadNow(Scene& scene);
};

}  // namespace engine
