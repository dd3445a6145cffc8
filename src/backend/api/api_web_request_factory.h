#pragma once

#include <map>
#include <memory>
#include <string>

#include "backend/api/api_request_definition.h"
#include "engine/web/web_request.h"

namespace Core::Backend::Api::Tools {

// Builds the web request of a request definition: checks the credentials it needs before anything
// is sent, fills in the URL, body and credential headers.
class ApiWebRequestFactory {
 public:
  enum class TraceLevel { Off = 0, Error = 1, Warning = 2, Info = 3, Verbose = 4 };
  using DefinitionPtr = std::shared_ptr<const IApiRequestDefinition>;

  ApiWebRequestFactory(std::string baseUrl, std::shared_ptr<IWebRequestModifier> modifier);
  ApiWebRequestFactory(std::string baseUrl, std::string urlPostfix,
                       std::shared_ptr<IWebRequestModifier> modifier);

  // Throws MissingApiTokenException or NoAccessTokenException when a credential is missing; gives
  // none (with an error line) for a method outside the enumeration; throws
  // InvalidOperationException when the modifier sent the request.
  engine::WebRequest::Ptr BuildRequest(const DefinitionPtr& definition,
                                       const std::string& overrideAccessToken = {}) const;

  // The API key is set and is not a placeholder ("<-...").
  static bool HasValidApiToken();
  // The session has an access token.
  static bool HasAccessToken();

  std::map<std::string, std::string>& DefaultRequestHeaders() { return defaultRequestHeaders_; }
  const std::string& BaseUrl() const { return baseUrl_; }
  const std::string& UrlPostfix() const { return urlPostfix_; }
  TraceLevel Trace() const { return traceLevel_; }
  void SetTrace(TraceLevel level) { traceLevel_ = level; }

 private:
  std::map<std::string, std::string> defaultRequestHeaders_;
  std::shared_ptr<IWebRequestModifier> modifier_;
  std::string baseUrl_;
  std::string urlPostfix_;
  TraceLevel traceLevel_ = TraceLevel::Off;
};

}  // namespace Core::Backend::Api::Tools
