#pragma once

#include <cstdint>
#include <string>

#include "backend/prefs/pref_wrapper.h"
#include "engine/core/preferences.h"

namespace Core::Utilities {

// Typed device settings in the engine's preference store, under the key "<user id>-<name>". The
// user id is the signed-in user's when the wrapper is built and stays so for its life (0 before
// anybody signed in). Writes stay in memory until Persist().
class PlayerPrefsWrapper {
 public:
  using Store = PrefWrapper<engine::Preferences>;

  template <class T>
  class PlayerPrefsWrapperBase : public Store::PrefData<T> {
   public:
    using Base = typename Store::template PrefData<T>;

   protected:
    PlayerPrefsWrapperBase(std::string name, typename Base::Setter setter,
                           typename Base::Getter getter, T defaultValue);
  };

  class Int : public PlayerPrefsWrapperBase<int> {
   public:
    Int(std::string name, int defaultValue);
  };

  class String : public PlayerPrefsWrapperBase<std::string> {
   public:
    String(std::string name, std::string defaultValue);
  };

  // Stored as the integer 1 or 0; only 1 reads as true.
  class Bool : public PlayerPrefsWrapperBase<bool> {
   public:
    Bool(std::string name, bool defaultValue);
    static bool GetBool(const std::string& variableName);
    static void SetBool(const std::string& variableName, bool value);
  };

  // Flushes the store when a wrapped value was written since the last flush.
  static void Persist() { Store::Persist(); }

 private:
  static std::function<std::string()> UserPrefix();
  static bool HasKey(const std::string& key);
  static void Save();
};

template <class T>
PlayerPrefsWrapper::PlayerPrefsWrapperBase<T>::PlayerPrefsWrapperBase(std::string name,
                                                                      typename Base::Setter setter,
                                                                      typename Base::Getter getter,
                                                                      T defaultValue)
    : Base(std::move(name), std::move(setter), std::move(getter), std::move(defaultValue),
           &PlayerPrefsWrapper::HasKey, &PlayerPrefsWrapper::Save,
           PlayerPrefsWrapper::UserPrefix()) {}

}  // namespace Core::Utilities
