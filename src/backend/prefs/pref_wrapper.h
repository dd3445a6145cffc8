#pragma once

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "backend/prefs/persistent_data.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"

namespace Core::Utilities {

// The shared state of every wrapped setting of one store type: the default first declared for
// each key (a second declaration with another default is logged), the flag that a write is waiting
// for a flush, and the store's flush.
template <class TStaticWrapper>
class PrefWrapper {
 public:
  // A wrapped setting that marks its store dirty on every write.
  template <class T>
  class PrefData : public PersistentData<T> {
   public:
    using Base = PersistentData<T>;

    PrefData(std::string name, typename Base::Setter setter, typename Base::Getter getter,
             T defaultValue, typename Base::KeyChecker keyChecker, std::function<void()> persister,
             typename Base::KeyPrefixProvider keyPrefixGetter)
        : Base(std::move(name), std::move(setter), std::move(getter), defaultValue,
               std::move(keyChecker), std::move(keyPrefixGetter)) {
      if (!s_persistHandler) s_persistHandler = std::move(persister);
      LogDefaultValueCollisions(this->InternalName(), defaultValue);
    }

   protected:
    void OnValueChangedInternal() override { s_isDataDirty = true; }
  };

  template <class T>
  static void LogDefaultValueCollisions(const std::string& name, const T& defaultValue) {
    const Boxed boxed{std::type_index(typeid(T)), DefaultText(defaultValue)};
    auto [it, added] = s_defaultPrefValues.emplace(name, boxed);
    if (added || it->second == boxed) return;
    engine::Debug::LogError("Detected " + WrapperName() +
                            " key names with differing default values! -> '" + boxed.text +
                            "' vs '" + it->second.text +
                            "' ! This can cause race-conditions on first runs.");
  }

  // Flushes the store when a wrapped value was written since the last flush.
  static void Persist() {
    if (!s_isDataDirty) return;
    if (s_persistHandler) s_persistHandler();
    s_isDataDirty = false;
  }

  static bool IsDataDirty() { return s_isDataDirty; }

  // Forgets the registry and the handler and marks the store dirty, as at start (tests).
  static void ResetState() {
    s_defaultPrefValues.clear();
    s_isDataDirty = true;
    s_persistHandler = nullptr;
  }

 private:
  struct Boxed {
    std::type_index type;
    std::string text;
    bool operator==(const Boxed&) const = default;
  };

  template <class T>
  static std::string DefaultText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      return value ? "True" : "False";
    } else if constexpr (std::is_convertible_v<T, std::string>) {
      return std::string(value);
    } else {
      return std::to_string(value);
    }
  }

  static std::string WrapperName() {
    return "PrefWrapper<" + engine::TypeRegistry::ShortName(typeid(TStaticWrapper)) + ">";
  }

  static inline std::map<std::string, Boxed> s_defaultPrefValues;
  // Starts set, so the first Persist() always flushes.
  static inline bool s_isDataDirty = true;
  static inline std::function<void()> s_persistHandler;
};

}  // namespace Core::Utilities
