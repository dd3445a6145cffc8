#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class Object;

// Shared between an engine object and every handle to it; outlives the object.
struct ObjectControl {
  Object* target = nullptr;
  bool destroyed = false;
};

class MissingObjectError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Base of everything the engine creates and destroys: scene objects and components.
class Object {
 public:
  Object();
  explicit Object(std::string name);
  // A copy is a new object with the same name; liveness is never shared.
  Object(const Object& other);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int InstanceId() const { return id_; }

  // False once the object's destruction has taken effect (it is then deleted;
  // only handles can still ask).
  bool IsAlive() const { return !control_->destroyed; }
  // True between a deferred destroy request and the end of the frame.
  bool IsDestroyPending() const { return destroyPending_; }

  const std::shared_ptr<ObjectControl>& Control() const { return control_; }

 protected:
  friend class Engine;
  bool destroyPending_ = false;
  bool destroying_ = false;

 private:
  std::string name_;
  std::shared_ptr<ObjectControl> control_;
  int id_;
};

// Weak handle to an engine object. It reads as absent once its target is
// destroyed; IsNull() is the plain test for "never set", which does not see
// destruction.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), control_(target ? target->Control() : nullptr) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : ptr_(other.Raw()), control_(other.ControlBlock()) {}

  bool Alive() const { return control_ && !control_->destroyed; }
  explicit operator bool() const { return Alive(); }
  bool IsNull() const { return control_ == nullptr; }
  // Set once but destroyed since.
  bool IsDestroyed() const { return control_ && control_->destroyed; }

  T* Get() const { return Alive() ? ptr_ : nullptr; }
  T* operator->() const { return &Checked(); }
  T& operator*() const { return Checked(); }

  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }

  void Reset() {
    ptr_ = nullptr;
    control_.reset();
  }

  // Absent handles (null or destroyed) compare equal to each other.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    if (!Alive() || !other.Alive()) return !Alive() && !other.Alive();
    return static_cast<const void*>(ptr_) == static_cast<const void*>(other.Raw());
  }
  bool operator==(std::nullptr_t) const { return !Alive(); }

  T* Raw() const { return ptr_; }
  const std::shared_ptr<ObjectControl>& ControlBlock() const { return control_; }

 private:
  T& Checked() const {
    if (!Alive()) throw MissingObjectError("the object has been destroyed or was never set");
    return *ptr_;
  }
  T* ptr_ = nullptr;
  std::shared_ptr<ObjectControl> control_;
};

// True for a destroyed (or null) object, the way engine code tests "absent".
template <class T>
bool IsAbsent(const T* object) {
  return object == nullptr || !object->IsAlive();
}

}  // namespace engine
