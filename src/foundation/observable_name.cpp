/*
 * Turns the name given for a property into the form observables carry: Normalise trims it, refuses
 * an empty result, drops one leading underscore and capitalises the first letter.
 */
#include "foundation/observable_name.h"

#include <cctype>

#include "foundation/argument_exception.h"

namespace Core::PropertyBindingSystem {

std::string ObservableName::Trim(const std::string& text) {
  // The cast is needed because isspace is undefined for negative char values.
  auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  std::size_t first = 0;
  while (first < text.size() && isSpace(text[first])) ++first;
  std::size_t last = text.size();
  while (last > first && isSpace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::string ObservableName::Normalise(const std::string& propertyName) {
  std::string name = Trim(propertyName);
  if (name.empty() || name == "_") {
    throw ArgumentException("An observable needs a property name", "propertyName");
  }
  auto upper = [](char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  };
  // At least one character is left after the erase, because "_" alone was refused above.
  if (name[0] == '_') {
    name.erase(0, 1);
    name[0] = upper(name[0]);
  } else if (std::islower(static_cast<unsigned char>(name[0]))) {
    name[0] = upper(name[0]);
  }
  return name;
}

}  // namespace Core::PropertyBindingSystem
