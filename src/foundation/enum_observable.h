#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/enum_type.h"
#include "foundation/observable.h"

namespace Core::PropertyBindingSystem {

// An enumeration value kept, and notified, as a 64-bit integer.
class EnumObservable : public Observable<EnumObservable, std::int64_t> {
 public:
  // Refuses a type that is no enumeration ("Type supplied is not an enum").
  EnumObservable(const std::string& propertyName, const EnumType& enumType);

  const std::string& ContainedEnumTypeName() const { return containedEnumTypeName_; }

  using Observable::Set;
  template <class E>
  requires std::is_enum_v<E>
  bool Set(const engine::Ref<engine::Object>& source, E newValue,
           PropertyChangedEventHandler* changedEventHandler,
           const std::vector<std::function<void()>>& localChangeListeners) {
    return Observable::Set(source, static_cast<std::int64_t>(newValue), changedEventHandler,
                           localChangeListeners);
  }
  template <class E>
  requires std::is_enum_v<E> E As()
  const { return static_cast<E>(Value()); }

 private:
  std::string containedEnumTypeName_;
};

}  // namespace Core::PropertyBindingSystem
