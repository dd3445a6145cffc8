/*
 * Forwards change events from a view model on another object, and registers the "source" field
 * through which scene JSON picks that view model. The field handler resolves the reference and
 * hands the result to SetSource; PropertyChanged() asks for the subject again on each call.
 */
#include "foundation/observable_proxy.h"

#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core::PropertyBindingSystem {
namespace {

// {"ref": "Path/To/Object"} picks the object's first view model;
// {"ref": ..., "component": "Core.X"} a view model of that type.
ObservableBehaviour* SourceFromJson(const nlohmann::json& j) {
  engine::SceneObject* object = engine::SceneFile::ResolveRef(j);
  if (!object) return nullptr;
  if (j.contains("component") && j["component"].is_string()) {
    // A component that is not an ObservableBehaviour makes the cast give null, which the caller
    // reports as not found.
    return dynamic_cast<ObservableBehaviour*>(
        object->GetComponent(j["component"].get<std::string>()));
  }
  return object->GetComponent<ObservableBehaviour>();
}

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ObservableProxy>("Core.PropertyBindingSystem.ObservableProxy")
      .Field("source", [](ObservableProxy& proxy, const nlohmann::json& j) {
        ObservableBehaviour* source = SourceFromJson(j);
        // SetSource still runs after a failed lookup and then receives null.
        if (!source) {
          engine::Debug::LogError(proxy.Owner().Name() +
                                  ".ObservableProxy: the source view model was not found");
        }
        proxy.SetSource(source);
      });
  return true;
}();

}  // namespace

PropertyChangedEventHandler* ObservableProxy::PropertyChanged() {
  INotifyPropertyChanged* subject = Subject();
  return subject ? subject->PropertyChanged() : nullptr;
}

}  // namespace Core::PropertyBindingSystem
