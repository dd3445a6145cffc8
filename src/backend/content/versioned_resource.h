#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Core::Utilities {

// Whether an answer is an item or "nothing": an engaged optional, a non-null pointer.
template <class T>
bool IsItem(const std::optional<T>& value) {
  return value.has_value();
}
template <class T>
bool IsItem(const std::shared_ptr<T>& value) {
  return value != nullptr;
}

// One request for a piece of versioned content. Callers wait in `Callbacks` until an item
// arrives: an answer of nothing calls them but keeps them registered, so the same caller may hear
// nothing first and the item later.
template <class T>
class VersionedResource {
 public:
  using Callback = std::function<void(const T&)>;

  VersionedResource(std::string name, Callback callback) : name_(std::move(name)) {
    callbacks_.push_back(std::move(callback));
  }
  VersionedResource(std::string name, std::optional<std::string> language, Callback callback)
      : name_(std::move(name)), language_(std::move(language)) {
    callbacks_.push_back(std::move(callback));
  }
  virtual ~VersionedResource() = default;

  const std::string& Name() const { return name_; }
  const std::optional<std::string>& Language() const { return language_; }
  std::vector<Callback>& Callbacks() { return callbacks_; }
  const T& Resource() const { return resource_; }

  // Below the module folder, always with "/" separators.
  const std::string& VersionPath() const { return versionPath_; }
  void SetVersionPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    versionPath_ = std::move(path);
  }

  void SetResource(T resource) {
    resource_ = std::move(resource);
    UpdateCallbacks();
  }

  // Calls every waiting callback with the answer; an item releases them all.
  void UpdateCallbacks() {
    // A callback may ask again for the same item and join this list meanwhile.
    const std::vector<Callback> waiting = callbacks_;
    for (const Callback& callback : waiting) {
      if (callback) callback(resource_);
    }
    if (IsItem(resource_))
      callbacks_.erase(callbacks_.begin(), callbacks_.begin() + waiting.size());
  }

  bool IsWaitingForCallback() const { return !callbacks_.empty(); }

 private:
  std::string name_;
  std::optional<std::string> language_;
  std::vector<Callback> callbacks_;
  T resource_{};
  std::string versionPath_;
};

}  // namespace Core::Utilities
