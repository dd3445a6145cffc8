#pragma once

#include <functional>
#include <string>
#include <utility>

namespace Core::Utilities {

// A named setting of type T kept in some store, reached through four functions, with a default.
// The key is the prefix (when there is a provider), "-" and the name. Reading a key the store lacks
// writes the default first, so the store always holds what was read; writing an equal value
// writes nothing.
template <class T>
class PersistentData {
 public:
  using Setter = std::function<void(const std::string& key, const T& value)>;
  using Getter = std::function<T(const std::string& key)>;
  using KeyChecker = std::function<bool(const std::string& key)>;
  using KeyPrefixProvider = std::function<std::string()>;

  PersistentData(std::string name, Setter setter, Getter getter, T defaultValue,
                 KeyChecker keyChecker, KeyPrefixProvider keyPrefixProvider = nullptr)
      : defaultValue_(std::move(defaultValue)),
        getter_(std::move(getter)),
        keyChecker_(std::move(keyChecker)),
        keyPrefixProvider_(std::move(keyPrefixProvider)),
        name_(std::move(name)),
        setter_(std::move(setter)) {}
  virtual ~PersistentData() = default;

  const std::string& Name() const { return name_; }
  const T& DefaultValue() const { return defaultValue_; }
  std::string InternalName() const {
    return (keyPrefixProvider_ ? keyPrefixProvider_() : std::string()) + "-" + name_;
  }

  T Value() {
    const std::string key = InternalName();
    if (!keyChecker_(key)) SetValueInternal(defaultValue_);
    return getter_(key);
  }
  void SetValue(const T& value) {
    if (Value() == value) return;
    SetValueInternal(value);
  }
  operator T() { return Value(); }  // NOLINT(google-explicit-constructor)

  // Hash of the name mixed with the hash of the current value.
  std::size_t GetHashCode() { return std::hash<std::string>{}(name_) ^ std::hash<T>{}(Value()); }

 protected:
  void SetValueInternal(const T& value) {
    setter_(InternalName(), value);
    OnValueChangedInternal();
  }
  // Called after every write.
  virtual void OnValueChangedInternal() {}

 private:
  T defaultValue_;
  Getter getter_;
  KeyChecker keyChecker_;
  KeyPrefixProvider keyPrefixProvider_;
  std::string name_;
  Setter setter_;
};

}  // namespace Core::Utilities
