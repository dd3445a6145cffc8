#pragma once

#include <span>
#include <string>

#include "engine/text/enum_names.h"

namespace Core::Backend::Api {

// Which credentials a request needs (flags).
enum class TokenRequirement { None = 0, ApiToken = 2, AccessToken = 4, AccessAndApi = 6 };

constexpr bool HasFlag(TokenRequirement value, TokenRequirement flag) {
  return (static_cast<int>(value) & static_cast<int>(flag)) == static_cast<int>(flag);
}

enum class HttpMethod { Create = 0, Get = 1, Post = 2, Put = 3, Patch = 4, Delete = 5 };

enum class RequestParameterType { UrlParameter = 0, UrlSegmentParameter = 1 };

std::span<const engine::EnumName<HttpMethod>> EnumNames(HttpMethod);

// The enumerator's name; the number for a value outside the enumeration.
std::string ToString(HttpMethod method);

}  // namespace Core::Backend::Api
