/*
 * Normalises a request path to a leading "/" and collects the names between its braces, so that a
 * malformed template fails when the attribute is built and not later, when a URL is. The base
 * constructor runs first, and the scan then reads the normalised path.
 */
#include "backend/api/api_attributes.h"

#include "foundation/argument_exception.h"

namespace Core::Backend::Api {

// "items" is stored as "/items", and an empty path as "/".
ApiElementAttribute::ApiElementAttribute(std::string relativePath)
    : relativePath_(relativePath.starts_with('/') ? std::move(relativePath) : "/" + relativePath) {}

ApiRequestPathAttribute::ApiRequestPathAttribute(std::string relativePath,
                                                 Api::HttpMethod httpMethod,
                                                 TokenRequirement tokenRequirement,
                                                 std::optional<std::string> baseUrlOverride)
    : ApiElementAttribute(std::move(relativePath)),
      requiresApiToken_(HasFlag(tokenRequirement, TokenRequirement::ApiToken)),
      requiresAccessToken_(HasFlag(tokenRequirement, TokenRequirement::AccessToken)),
      httpMethod_(httpMethod),
      baseUrlOverride_(std::move(baseUrlOverride)) {
  bool inScope = false;
  std::string name;
  for (char c : ApiElementAttribute::RelativePath()) {
    if (c == '{') {
      if (inScope)
        throw ArgumentOutOfRangeException("url", "Nested url-parameters not supported '{'");
      inScope = true;
      name.clear();
    } else if (c == '}') {
      if (!inScope)
        throw ArgumentOutOfRangeException("url", "Unexpected url-parameter scope end '}'");
      inScope = false;
      // "/a/{id}/b/{n}" yields "id", then "n"; a repeated name is kept twice and "{}" yields an
      // empty name.
      urlSegmentParameterNames_.push_back(name);
    } else if (inScope) {
      name += c;
    }
  }
}

}  // namespace Core::Backend::Api
