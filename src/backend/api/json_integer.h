#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/text/json.h"

namespace Core::Backend::Api {

// A whole number of a document that came from outside (a server answer, the offline file).
// nlohmann's own conversion wraps a number beyond the type (4294967301 reads as 5) and is
// undefined for a float beyond it (1e300), so such a value, a fraction or another kind is
// refused with a JSON error. `what` names the value ("the playthrough's \"id\""); the error's
// text carries it and the value, so the reader's log line tells where the number came from.
template <class T>
T IntegerOf(const nlohmann::json& value, const std::string& what) {
  if (auto number = engine::Json::TryAs<T>(value)) return *number;
  const std::string text = what + " holds " + engine::Json::Dump(value);
  if (!value.is_number()) {
    throw nlohmann::json::type_error::create(302, text + ", which is not a number", &value);
  }
  throw nlohmann::json::out_of_range::create(
      406, text + ", which is not a whole number of " + std::to_string(sizeof(T) * 8) + " bits",
      &value);
}

}  // namespace Core::Backend::Api
