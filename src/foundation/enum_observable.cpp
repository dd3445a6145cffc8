/*
 * Accepts only enumeration types: any other type throws during construction, so an existing object
 * always carries an enumeration's type name.
 */
#include "foundation/enum_observable.h"

#include "foundation/argument_exception.h"

namespace Core::PropertyBindingSystem {

EnumObservable::EnumObservable(const std::string& propertyName, const EnumType& enumType)
    : Observable(propertyName) {
  if (!enumType.isEnum) throw ArgumentException("Type supplied is not an enum", "enumType");
  containedEnumTypeName_ = enumType.name;
}

}  // namespace Core::PropertyBindingSystem
