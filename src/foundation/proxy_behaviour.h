#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "foundation/i_proxy.h"

namespace Core::PropertyBindingSystem {

// A component that stands in for another one: its subject is the `source`
// set in the scene, viewed as a T, unless a subject was set directly.
template <class TS, class T>
class ProxyBehaviour : public engine::Component, public IProxy<T> {
 public:
  T* Subject() override {
    if (subject_ && !SubjectGone()) return subject_;
    subject_ = nullptr;
    subjectControl_.reset();
    TS* source = source_.Get();
    if (!source) return nullptr;
    SetSubject(dynamic_cast<T*>(source));
    return subject_;
  }
  void SetSubject(T* subject) {
    subject_ = subject;
    auto* object = dynamic_cast<engine::Object*>(subject);
    subjectControl_ = object ? object->Control() : nullptr;
  }

  TS* Source() const { return source_.Get(); }
  void SetSource(TS* source) { source_ = engine::Ref<TS>(source); }

 private:
  bool SubjectGone() const { return subjectControl_ && subjectControl_->destroyed; }

  engine::Ref<TS> source_;
  T* subject_ = nullptr;
  std::shared_ptr<engine::ObjectControl> subjectControl_;
};

}  // namespace Core::PropertyBindingSystem
