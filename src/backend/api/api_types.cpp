/*
 * Gives HttpMethod its readable names through a table that the shared enum text helper can look
 * up.
 */
#include "backend/api/api_types.h"

#include "backend/api/enum_text.h"

namespace Core::Backend::Api {

// The unnamed argument only selects the overload by its type.
std::span<const engine::EnumName<HttpMethod>> EnumNames(HttpMethod) {
  // Static storage keeps the returned span valid after the call.
  static constexpr engine::EnumName<HttpMethod> kNames[] = {
      {HttpMethod::Create, "Create"}, {HttpMethod::Get, "Get"},     {HttpMethod::Post, "Post"},
      {HttpMethod::Put, "Put"},       {HttpMethod::Patch, "Patch"}, {HttpMethod::Delete, "Delete"}};
  return kNames;
}

std::string ToString(HttpMethod method) { return EnumText(method); }

}  // namespace Core::Backend::Api
