/*
 * Turns a path template and a lookup of values into the request URL, and holds the helpers for
 * names, body text and errors that the definition templates call. Placeholders in the path are
 * filled first; the query follows, built from the parameters that have a value.
 */
#include "backend/api/api_request_definition.h"

#include "backend/api/api_request_exception.h"
#include "engine/core/type_registry.h"

namespace Core::Backend::Api {

std::string ApiRequestDefinitionBase::GetRequestBody() const { return SerializationRoot().dump(2); }

std::string RequestTypeName(const std::type_info& type) {
  return engine::TypeRegistry::ShortName(type);
}

std::string RequestFullTypeName(const std::type_info& type) {
  return engine::TypeRegistry::FullName(type);
}

// Throwing from here spares the definition header an include of the exception header, which itself
// includes the definition header.
void ThrowMissingAttribute(const std::type_info& type) {
  throw MissingAttributeException(RequestTypeName(type), "ApiRequestPathAttribute");
}

void ThrowDuplicatedParameter(const std::string& name) { throw DuplicatedUrlParamMember(name); }

std::string PopulateRequestUrl(
    const std::string& relativePath,
    const std::function<std::optional<std::string>(const std::string&)>& valueOf,
    const std::vector<std::string>& urlParameters) {
  std::string url;
  if (relativePath.find('{') == std::string::npos) {
    url = relativePath;
  } else {
    for (const UrlSegmentInfo& segment : UrlUtils::UrlSegmentParamSplit(relativePath)) {
      url += '/';
      if (!segment.HasPlaceholder) {
        url += segment.Segment;
      } else {
        // A placeholder without a value leaves just its prefix and postfix.
        url += segment.paramPreFix + valueOf(segment.Segment).value_or("") + segment.paramPostFix;
      }
    }
  }
  bool first = true;
  for (const std::string& name : urlParameters) {
    std::optional<std::string> value = valueOf(name);
    // Skipped before `first` changes, so the separators stay right: a without a value, b=2 and c=3
    // give "?b=2&c=3".
    if (!value) continue;
    url += first ? '?' : '&';
    url += name + "=" + *value;
    first = false;
  }
  return url;
}

}  // namespace Core::Backend::Api
