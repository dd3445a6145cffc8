#include "engine/core/scene.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "engine/text/json.h"

namespace engine {
namespace {

struct PendingLoad {
  bool unload = false;
  std::string name;
  LoadSceneMode mode = LoadSceneMode::Single;
  std::shared_ptr<AsyncOperation> op;
  int framesLeft = 0;
  int framesTotal = 0;
};

struct ScenesState {
  std::vector<std::string> buildList;
  std::string sceneDir = std::string(SIM_DEFAULT_CONTENT_DIR) + "/scenes";
  std::map<std::string, Scenes::SceneBuilder> builders;
  std::vector<std::unique_ptr<Scene>> scenes;
  std::unique_ptr<Scene> persistent;
  Scene* active = nullptr;
  std::vector<PendingLoad> pending;
  int asyncFrames = 3;
  int nextHandle = 1;
};

ScenesState& S() {
  static ScenesState s;
  return s;
}

std::string ScenePath(const std::string& name) { return S().sceneDir + "/" + name + ".json"; }

bool Exists(const std::string& name) {
  return S().builders.count(name) || std::filesystem::exists(ScenePath(name));
}

std::string NameOfIndex(int index) {
  if (index < 0 || index >= static_cast<int>(S().buildList.size())) return {};
  return S().buildList[index];
}

}  // namespace

Event<Scene&, LoadSceneMode> Scenes::sceneLoaded;
Event<Scene&> Scenes::sceneUnloaded;
Event<Scene*, Scene*> Scenes::activeSceneChanged;

const char* LoadSceneModeName(LoadSceneMode mode) {
  return mode == LoadSceneMode::Single ? "Single" : "Additive";
}

std::vector<SceneObject*> Scene::GetRootObjects() const {
  std::vector<SceneObject*> out;
  out.reserve(roots_.size());
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

bool Scenes::LoadBuildList(const std::string& path) {
  auto doc = Json::ReadFile(path);
  if (!doc) {
    Debug::LogError("Build list '" + path + "' could not be read: " + doc.Error());
    return false;
  }
  const nlohmann::json* scenes = Json::Find(*doc, "scenes");
  if (scenes == nullptr || !scenes->is_array()) {
    Debug::LogError("Build list '" + path + "' is not a JSON object with a \"scenes\" list");
    return false;
  }
  std::string sceneDir = "scenes";
  if (const nlohmann::json* folder = Json::Find(*doc, "sceneDirectory")) {
    // The list in use stays: a half-read list would load scenes from the wrong folder.
    if (!folder->is_string()) {
      Debug::LogError("Build list '" + path + "': \"sceneDirectory\" is not a text");
      return false;
    }
    sceneDir = folder->get<std::string>();
  }
  std::vector<std::string> names;
  for (auto& entry : *scenes) {
    if (entry.is_string())
      names.push_back(entry.get<std::string>());
    else
      Debug::LogWarning("Build list '" + path + "': an entry that is not a scene name is left out");
  }
  auto dir = std::filesystem::path(path).parent_path();
  S().sceneDir = (dir / sceneDir).string();
  S().buildList = std::move(names);
  return true;
}

void Scenes::SetBuildList(std::vector<std::string> names) { S().buildList = std::move(names); }
const std::vector<std::string>& Scenes::BuildList() { return S().buildList; }
int Scenes::sceneCountInBuildSettings() { return static_cast<int>(S().buildList.size()); }
int Scenes::BuildIndexOf(const std::string& name) {
  auto& list = S().buildList;
  auto it = std::find(list.begin(), list.end(), name);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}
void Scenes::SetSceneDirectory(const std::string& dir) { S().sceneDir = dir; }
void Scenes::RegisterBuilder(const std::string& name, SceneBuilder builder) {
  S().builders[name] = std::move(builder);
}
void Scenes::RemoveBuilder(const std::string& name) { S().builders.erase(name); }
void Scenes::SetAsyncLoadFrames(int frames) { S().asyncFrames = std::max(1, frames); }

bool Scenes::LoadScene(const std::string& name, LoadSceneMode mode) {
  if (!Exists(name)) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it is not in the build list");
    return false;
  }
  if (!Engine::InFrame()) return LoadNow(name, mode);
  S().pending.push_back({false, name, mode, nullptr, 0, 0});
  return true;
}

bool Scenes::LoadScene(int buildIndex, LoadSceneMode mode) {
  std::string name = NameOfIndex(buildIndex);
  if (name.empty()) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                    " couldn't be loaded because it is not in the build list");
    return false;
  }
  return LoadScene(name, mode);
}

std::shared_ptr<AsyncOperation> Scenes::LoadSceneAsync(const std::string& name,
                                                       LoadSceneMode mode) {
  if (!Exists(name)) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded because it is not in the build list");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  S().pending.push_back({false, name, mode, op, S().asyncFrames, S().asyncFrames});
  return op;
}

std::shared_ptr<AsyncOperation> Scenes::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  std::string name = NameOfIndex(buildIndex);
  if (name.empty()) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                    " couldn't be loaded because it is not in the build list");
    return nullptr;
  }
  return LoadSceneAsync(name, mode);
}

std::shared_ptr<AsyncOperation> Scenes::UnloadSceneAsync(const std::string& name) {
  if (!GetSceneByName(name)) {
    Debug::LogWarning("Scene '" + name + "' is not loaded and can't be unloaded");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  S().pending.push_back({true, name, LoadSceneMode::Additive, op, 1, 1});
  return op;
}

bool Scenes::UnloadScene(const std::string& name) {
  Scene* scene = GetSceneByName(name);
  if (!scene) return false;
  UnloadNow(*scene);
  return true;
}

void Scenes::AdvanceAsync() {
  for (auto& p : S().pending) {
    if (!p.op || p.framesLeft <= 0) continue;
    --p.framesLeft;
    float fraction =
        static_cast<float>(p.framesTotal - p.framesLeft) / static_cast<float>(p.framesTotal);
    p.op->progress_ = p.unload ? fraction : 0.9f * fraction;
  }
}

void Scenes::ProcessPending() {
  auto& s = S();
  std::vector<PendingLoad> keep;
  auto pending = std::move(s.pending);
  s.pending.clear();
  for (auto& p : pending) {
    if (p.op && (p.framesLeft > 0 || (!p.unload && !p.op->allowSceneActivation))) {
      keep.push_back(std::move(p));
      continue;
    }
    if (p.unload) {
      if (Scene* scene = GetSceneByName(p.name)) UnloadNow(*scene);
    } else {
      LoadNow(p.name, p.mode);
    }
    if (p.op) {
      p.op->progress_ = 1;
      p.op->done_ = true;
      p.op->completed.Invoke(*p.op);
    }
  }
  // Requests made while this ran stay queued after the ones kept.
  keep.insert(keep.end(), std::make_move_iterator(s.pending.begin()),
              std::make_move_iterator(s.pending.end()));
  s.pending = std::move(keep);
}

bool Scenes::LoadNow(const std::string& name, LoadSceneMode mode) {
  auto& s = S();
  if (mode == LoadSceneMode::Single) {
    std::vector<Scene*> old;
    for (auto& sc : s.scenes) old.push_back(sc.get());
    for (Scene* sc : old) UnloadNow(*sc);
  }
  auto scene = std::make_unique<Scene>();
  scene->name_ = name;
  scene->path_ = ScenePath(name);
  scene->buildIndex_ = BuildIndexOf(name);
  scene->handle_ = s.nextHandle++;
  scene->building_ = true;
  Scene* raw = scene.get();
  s.scenes.push_back(std::move(scene));
  bool ok = true;
  if (auto it = s.builders.find(name); it != s.builders.end()) {
    try {
      it->second(*raw);
    } catch (...) {
      Debug::LogCurrentException("building scene '" + name + "'");
      ok = false;
    }
  } else {
    ok = SceneFile::BuildFromFile(*raw, raw->path_);
  }
  raw->loaded_ = true;
  if (mode == LoadSceneMode::Single || !s.active) {
    Scene* previous = s.active;
    s.active = raw;
    Time::MarkLevelLoaded();
    activeSceneChanged.Invoke(previous, raw);
  }
  Engine::WakeScene(*raw);
  Debug::Log("Scene Loaded: " + name + " (" + LoadSceneModeName(mode) + ")");
  sceneLoaded.Invoke(*raw, mode);
  return ok;
}

void Scenes::UnloadNow(Scene& scene) {
  auto& s = S();
  for (SceneObject* root : scene.GetRootObjects()) Engine::DestroyObjectNow(*root);
  scene.loaded_ = false;
  sceneUnloaded.Invoke(scene);
  auto it = std::find_if(s.scenes.begin(), s.scenes.end(),
                         [&](const std::unique_ptr<Scene>& p) { return p.get() == &scene; });
  if (it == s.scenes.end()) return;
  auto owned = std::move(*it);
  s.scenes.erase(it);
  if (s.active == &scene) {
    Scene* next = s.scenes.empty() ? nullptr : s.scenes.front().get();
    s.active = next;
    if (next) activeSceneChanged.Invoke(owned.get(), next);
  }
}

Scene* Scenes::GetActiveScene() { return S().active; }

bool Scenes::SetActiveScene(Scene* scene) {
  if (!scene || !scene->loaded_ || scene == S().persistent.get()) return false;
  Scene* previous = S().active;
  if (previous == scene) return true;
  S().active = scene;
  activeSceneChanged.Invoke(previous, scene);
  return true;
}

int Scenes::sceneCount() { return static_cast<int>(S().scenes.size()); }

Scene* Scenes::GetSceneAt(int index) {
  if (index < 0 || index >= sceneCount()) return nullptr;
  return S().scenes[index].get();
}

Scene* Scenes::GetSceneByName(const std::string& name) {
  for (auto& sc : S().scenes)
    if (sc->name_ == name) return sc.get();
  return nullptr;
}

Scene& Scenes::CreateScene(const std::string& name) {
  auto& s = S();
  auto scene = std::make_unique<Scene>();
  scene->name_ = name;
  scene->handle_ = s.nextHandle++;
  scene->loaded_ = true;
  Scene* raw = scene.get();
  s.scenes.push_back(std::move(scene));
  if (!s.active) {
    s.active = raw;
    Time::MarkLevelLoaded();
    activeSceneChanged.Invoke(nullptr, raw);
  }
  return *raw;
}

Scene& Scenes::PersistentScene() {
  auto& s = S();
  if (!s.persistent) {
    s.persistent = std::make_unique<Scene>();
    s.persistent->name_ = "DontDestroyOnLoad";
    s.persistent->handle_ = s.nextHandle++;
    s.persistent->loaded_ = true;
  }
  return *s.persistent;
}

void Scenes::DontDestroyOnLoad(SceneObject& object) {
  SceneObject& root = object.Root();
  Scene& persistent = PersistentScene();
  if (root.scene_ == &persistent) return;
  if (&root != &object)
    Debug::LogWarning("Only root objects survive scene loads; keeping '" + root.Name() + "' for '" +
                      object.Name() + "'");
  auto owned = root.DetachFromParentOrScene();
  if (!owned) return;
  owned->SetSceneRecursive(&persistent);
  persistent.roots_.push_back(std::move(owned));
}

namespace {
// False once `visit` asked to stop. Children are counted afresh at each step, since a visit may
// add or remove some.
bool Walk(SceneObject& o, const std::function<bool(SceneObject&)>& visit, bool includeInactive) {
  if (!includeInactive && !o.activeSelf()) return true;
  if (!visit(o)) return false;
  for (int i = 0; i < o.ChildCount(); ++i)
    if (!Walk(*o.GetChild(i), visit, includeInactive)) return false;
  return true;
}
}  // namespace

void Scenes::ForEachObject(const std::function<void(SceneObject&)>& visit, bool includeInactive) {
  ForEachObjectWhile(
      [&visit](SceneObject& o) {
        visit(o);
        return true;
      },
      includeInactive);
}

void Scenes::ForEachObjectWhile(const std::function<bool(SceneObject&)>& visit,
                                bool includeInactive) {
  auto& s = S();
  std::vector<Scene*> scenes;
  for (auto& sc : s.scenes) scenes.push_back(sc.get());
  if (s.persistent) scenes.push_back(s.persistent.get());
  for (Scene* sc : scenes)
    for (SceneObject* root : sc->GetRootObjects())
      if (!Walk(*root, visit, includeInactive)) return;
}

SceneObject* Scenes::Find(const std::string& nameOrPath) {
  SceneObject* found = nullptr;
  auto slash = nameOrPath.find('/');
  if (slash != std::string::npos) {
    std::string rootName = nameOrPath.substr(0, slash);
    std::string rest = nameOrPath.substr(slash + 1);
    ForEachObject(
        [&](SceneObject& o) {
          if (found || !o.IsRoot() || o.Name() != rootName) return;
          SceneObject* child = o.FindChild(rest);
          if (child && child->activeInHierarchy()) found = child;
        },
        false);
    return found;
  }
  ForEachObject(
      [&](SceneObject& o) {
        if (!found && o.Name() == nameOrPath) found = &o;
      },
      false);
  return found;
}

void Scenes::Reset() {
  auto& s = S();
  std::vector<Scene*> scenes;
  for (auto& sc : s.scenes) scenes.push_back(sc.get());
  for (Scene* sc : scenes)
    for (SceneObject* root : sc->GetRootObjects()) Engine::DestroyObjectNow(*root);
  if (s.persistent)
    for (SceneObject* root : s.persistent->GetRootObjects()) Engine::DestroyObjectNow(*root);
  s.scenes.clear();
  s.persistent.reset();
  s.active = nullptr;
  s.pending.clear();
  s.builders.clear();
  s.buildList.clear();
  s.sceneDir = std::string(SIM_DEFAULT_CONTENT_DIR) + "/scenes";
  s.asyncFrames = 3;
  sceneLoaded.Clear();
  sceneUnloaded.Clear();
  activeSceneChanged.Clear();
}

}  // namespace engine
