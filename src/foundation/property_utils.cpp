/*
 * Turns a backing field name into a property name by dropping one leading '_' and capitalising the
 * first character left.
 */
#include "foundation/property_utils.h"

#include <cctype>

#include "foundation/argument_exception.h"

namespace Core::Utilities {

std::string PropertyUtils::PropertyNameForBackingField(const std::string& backingFieldName) {
  if (backingFieldName.empty() || backingFieldName == "_") {
    throw ArgumentException("A backing field name needs a character after any leading '_'",
                            "backingFieldName");
  }
  std::string name = backingFieldName;
  if (name[0] == '_') {
    // The guard above ensures a character remains here. Only one '_' goes, so "__x" becomes "_x".
    name.erase(0, 1);
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  } else if (std::islower(static_cast<unsigned char>(name[0]))) {
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  }
  return name;
}

}  // namespace Core::Utilities
