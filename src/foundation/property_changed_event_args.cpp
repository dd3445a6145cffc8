/*
 * Moves its by-value arguments into the notification; only the two-argument form sets hasValue_,
 * so a name-only notification keeps the false default.
 */
#include "foundation/property_changed_event_args.h"

#include <utility>

namespace Core::PropertyBindingSystem {

PropertyChangedEventArgs::PropertyChangedEventArgs(std::string propertyName)
    : propertyName_(std::move(propertyName)) {}

PropertyChangedEventArgs::PropertyChangedEventArgs(std::string propertyName, engine::Value value)
    : value_(std::move(value)), propertyName_(std::move(propertyName)), hasValue_(true) {}

}  // namespace Core::PropertyBindingSystem
