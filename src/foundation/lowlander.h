#pragma once

#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "app/c.h"
#include "app/log.h"
#include "app/string_extensions.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "foundation/landerbase.h"

namespace Core::Utilities {

// The logic of a singleton component registered under the class T: finding
// the one instance wherever it lies, creating it on demand, and deciding what
// happens when a second one wakes. Subclasses use the On... hooks instead of
// the engine's wake, start and destroy steps.
template <class T>
class Lowlander : public Landerbase {
 public:
  Lowlander() = default;
  // A copy is a new, uninitialized instance.
  Lowlander(const Lowlander& other) : Landerbase(other) {}

  // The registered instance, else one found in the loaded scenes, else a new
  // object made for it. Never fails to return one.
  static T& Self() { return GetInstance(); }

  // Whether a live instance is registered; neither searches nor creates.
  static bool Exists() { return s_instance.Alive(); }

  void Initialize() override;

  virtual void OnAwake() {}
  virtual void OnStart() {}
  virtual void OnOnDestroy() {}
  // On a transient newcomer: the instance it replaces, to take over its data.
  virtual void OnMergeData(T& /*other*/) {}
  // When true, a transient hand-over destroys the old instance's whole object.
  virtual bool DestroyObjectOnDuplicate() const { return false; }

 protected:
  void Awake() override;
  void Start() override { OnStart(); }
  void OnDestroy() override;

 private:
  static T& GetInstance();
  static bool IsOwnSlot(const Lowlander* self) {
    return s_instance.Alive() && static_cast<const Lowlander*>(s_instance.Get()) == self;
  }
  void HandleDuplicateInstance(T& existing);
  std::string ClassName() const { return TypeName(); }

  // One lock per T, re-entrant: the wake step of an instance created by a
  // lookup asks for Instance again on the same thread.
  static inline std::recursive_mutex s_lock;
  static inline engine::Ref<T> s_instance;

  bool internalIsInitialized_ = false;
};

template <class T>
T& Lowlander<T>::GetInstance() {
  namespace X = Core::Extension;
  using SE = X::StringExtensions;
  std::lock_guard<std::recursive_mutex> guard(s_lock);
  if (T* live = s_instance.Get()) return *live;

  const std::string shortName = engine::TypeRegistry::ShortName(typeid(T));
  s_instance = engine::Scenes::FindObjectOfType<T>(false);

  if (!s_instance.Alive()) {
    // Inactive instances are only reachable by walking every loaded scene.
    std::vector<T*> found;
    for (int i = 0; i < engine::Scenes::sceneCount(); ++i) {
      engine::Scene* scene = engine::Scenes::GetSceneAt(i);
      if (!scene || !scene->isLoaded()) continue;
      for (engine::SceneObject* root : scene->GetRootObjects()) {
        for (T* t : root->GetComponentsInChildren<T>(true))
          if (t->IsAlive()) found.push_back(t);
      }
    }
    if (found.size() > 1) {
      engine::Debug::LogError("Detected more than one " + shortName + "!");
      for (std::size_t n = 0; n < found.size(); ++n) {
        engine::Debug::LogError(
            "Instance nr. " + std::to_string(n + 1) + " is attached to " + found[n]->Owner().Name(),
            found[n]);
      }
    }
    if (!found.empty()) {
      s_instance = found.front();
      if (!found.front()->Owner().activeInHierarchy()) {
        engine::Debug::Log(SE::C("[Highlander]", X::C::Magenta) + " Located " +
                               SE::C(shortName, X::C::Green) + ". It is " +
                               SE::C("not active", X::C::DarkOrange) + " in hierarchy.",
                           found.front());
      }
    }
  }

  if (T* located = s_instance.Get()) {
    std::vector<T*> active = engine::Scenes::FindObjectsOfType<T>(false);
    if (active.size() >= 2 && engine::Application::isPlaying()) {
      engine::Debug::LogError(
          "[Highlander] Something went really wrong  - there should never be more than 1 "
          "Highlander!The others will be destroyed, but you probably did something wrong.");
      for (T* other : active)
        if (other != located) engine::Destroy(other);
    }
    return *located;
  }

  if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>) {
    throw std::logic_error("No instance of " + shortName + " exists and none can be created");
  } else {
    const std::string fullName = engine::TypeRegistry::FullName(typeid(T));
    engine::SceneObject* object = engine::SceneObject::Create("New Object");
    // The wake step runs inside AddComponent and registers the component.
    T* created = object->AddComponent<T>();
    s_instance = created;
    object->SetName("[Highlander] " + fullName);
    engine::Debug::Log(SE::C("[Highlander]", X::C::Magenta) + " An instance of " +
                       SE::C(fullName, X::C::Green) + " is needed in the scene,\nso '" +
                       SE::B(SE::C(object->Name(), engine::Color(0.13f, 0.78f, 0.84f))) +
                       "' was created.");
    Landerbase::Initialize(*created);
    return *created;
  }
}

template <class T>
void Lowlander<T>::Initialize() {
  if (internalIsInitialized_) return;
  if (IsDebugLogging()) {
    engine::Debug::Log(Core::Extension::StringExtensions::C(ClassName() + ".Initialize()",
                                                            Core::Extension::C::Cyan));
  }
  if (!s_instance.Alive()) s_instance = Owner().template GetComponent<T>();
  if (T* registered = s_instance.Get();
      registered && !IsTransient() && engine::Application::isPlaying()) {
    engine::SceneObject& object = registered->Owner();
    engine::SceneObject& root = object.Root();
    engine::DontDestroyOnLoad(root);
    if (&root != &object) {
      engine::Debug::LogWarning(Core::Extension::Log::MethodWarning(
          engine::TypeRegistry::FullName(typeid(*this)), "Immortalize",
          ClassName() + " is not on a root object; its root '" + root.Name() +
              "' has been marked to survive scene loads"));
    }
  }
  internalIsInitialized_ = true;
}

template <class T>
void Lowlander<T>::Awake() {
  if (IsDebugLogging()) {
    engine::Debug::Log(
        Core::Extension::StringExtensions::C(ClassName() + ".Awake()", Core::Extension::C::Orange));
  }
  Initialize();
  // One condemned before it woke (the lookup cut a crowd down to one) does
  // not take over from the survivor.
  if (s_instance.Alive() && !IsOwnSlot(this) && !IsDestroyPending())
    HandleDuplicateInstance(*s_instance.Get());
  // Also on a duplicate just condemned: its destruction waits for the frame's end.
  OnAwake();
}

template <class T>
void Lowlander<T>::HandleDuplicateInstance(T& existing) {
  const bool debug = IsDebugLogging();
  if (debug) {
    engine::Debug::Log(Core::Extension::StringExtensions::C(
        ClassName() + ".HandleDuplicateInstance", Core::Extension::C::Cyan));
  }
  if (IsTransient()) {
    s_instance = Owner().template GetComponent<T>();
    OnMergeData(existing);
    if (debug) engine::Debug::Log("Destroying old highlander: " + ClassName());
    if (DestroyObjectOnDuplicate()) {
      engine::Destroy(&existing.Owner());
    } else {
      engine::Destroy(&existing);
    }
  } else {
    if (debug) {
      engine::Debug::LogWarning(
          "Non-transient " + ClassName() +
          "s must be destroyed explicitly before spawning a new instance, the newly spawned "
          "instance will no self-destruct");
    }
    engine::Destroy(this);
    engine::Destroy(&Owner());
  }
}

template <class T>
void Lowlander<T>::OnDestroy() {
  if (!s_instance.Alive() || IsOwnSlot(this)) {
    if (!IsTransient())
      engine::Debug::LogWarning("Non-transient singleton destroyed... (" + ClassName() + ")", this);
    s_instance.Reset();
    OnOnDestroy();
  } else if (IsDebugLoggingQuiet()) {
    engine::Debug::LogWarning("Duplicate " + ClassName() + " instance destroyed at runtime.", this);
  }
}

}  // namespace Core::Utilities
