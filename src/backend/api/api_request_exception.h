/*
 * Defines how request failures are told apart, in two separate branches. Failures of one concrete
 * request derive from ApiRequestException and carry the definition, plus the web failure if the
 * request got that far; ApiRequestUtility delivers them through its promise. Mistakes in how a
 * definition class is declared or mapped derive straight from BrisdalException, so a handler for
 * ApiRequestException does not catch them.
 */
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/brisdal_exception.h"
#include "backend/api/api_request_definition.h"
#include "backend/api/web_request_exception.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"

namespace Core::Backend::Api {

// The REST frame's failures: every rejected request carries one of these.
class ApiRequestException : public BrisdalException {
 public:
  using DefinitionPtr = std::shared_ptr<const IApiRequestDefinition>;

  // `webException` stays null for failures found before sending, such as a missing token, so
  // readers of WebException() and WebRequest() must expect none.
  ApiRequestException(DefinitionPtr definition, const std::string& message,
                      std::shared_ptr<Networking::WebRequestException> webException = nullptr)
      : BrisdalException(message),
        definition_(std::move(definition)),
        webException_(std::move(webException)) {}

  const DefinitionPtr& Definition() const { return definition_; }
  const std::shared_ptr<Networking::WebRequestException>& WebException() const {
    return webException_;
  }
  // The failed request, or none.
  engine::WebRequest::Ptr WebRequest() const {
    return webException_ ? webException_->Request() : nullptr;
  }

 private:
  DefinitionPtr definition_;
  // Shared, so the failed request and its answer stay reachable for as long as a copy of this
  // exception lives.
  std::shared_ptr<Networking::WebRequestException> webException_;
};

// A request of a known definition class that failed on the way or at the server; its message is
// the web failure's. Its text form adds the readable type name:
// "ApiRequestException<CreatePlaythroughRequest,PlaythroughData>: [503 ServiceUnavailable, ...".
template <class TSelf, class TResponse>
class TypedApiRequestException : public ApiRequestException {
 public:
  // The base is initialised first and takes a copy of `definition`; only then is the pointer moved
  // into the typed member. Swapping this for a move into the base would leave the typed member
  // empty. Without a web failure the message is empty.
  TypedApiRequestException(std::shared_ptr<const TSelf> definition,
                           std::shared_ptr<Networking::WebRequestException> webException)
      : ApiRequestException(definition, webException ? webException->Message() : std::string(),
                            webException),
        typedDefinition_(std::move(definition)) {}

  // The same object as Definition(), with its concrete class kept, so a handler can read the
  // request's own members without a cast.
  const std::shared_ptr<const TSelf>& TypedDefinition() const { return typedDefinition_; }
  const std::type_info& ResponseType() const { return typeid(TResponse); }

  static std::string ReadableTypeName() {
    return "ApiRequestException<" + engine::TypeRegistry::ShortName(typeid(TSelf)) + "," +
           engine::TypeRegistry::ShortName(typeid(TResponse)) + ">";
  }
  std::string ToString() const { return ReadableTypeName() + ": " + what(); }

  // The failed request's answer read as JSON into T; any failure is logged and gives nothing.
  template <class T = TResponse>
  std::optional<T> TryGetResponse() const {
    // The throw for a missing request is caught just below, so it takes the same path as malformed
    // JSON or a member of the wrong type: one warning and an empty result. An error answer often
    // has another shape than TResponse, which is why T can be chosen by the caller.
    try {
      auto request = WebRequest();
      if (!request) throw std::runtime_error("no request");
      return nlohmann::json::parse(request->Text()).template get<T>();
    } catch (const std::exception& e) {
      engine::Debug::LogWarning(ReadableTypeName() +
                                ".TryGetResponse(): cannot read the answer: " + e.what());
      return std::nullopt;
    }
  }

 private:
  std::shared_ptr<const TSelf> typedDefinition_;
};

// Raised by the factory before a request is built, so it has no web failure.
class MissingApiTokenException : public ApiRequestException {
 public:
  explicit MissingApiTokenException(DefinitionPtr definition)
      : ApiRequestException(std::move(definition),
                            "You must obtain an API key before you can do this request.") {}
};

class NoAccessTokenException : public ApiRequestException {
 public:
  explicit NoAccessTokenException(DefinitionPtr definition)
      : ApiRequestException(std::move(definition),
                            "You must obtain an access token before you can do this request.") {}
};

// A 401 for a request that needs the API token alone. The web failure is kept for its details, but
// the message is fixed and does not repeat it.
class InvalidApiTokenException : public ApiRequestException {
 public:
  InvalidApiTokenException(DefinitionPtr definition,
                           std::shared_ptr<Networking::WebRequestException> webException)
      : ApiRequestException(std::move(definition), "Invalid api-token", std::move(webException)) {}
};

// Thrown while a definition is being constructed, when there is no finished definition to attach;
// it therefore reaches the code that creates the definition, not a promise handler.
class MissingAttributeException : public BrisdalException {
 public:
  MissingAttributeException(const std::string& className, const std::string& attributeName)
      : BrisdalException("Type '" + className +
                         "' is missing required attribute decoration of type '" + attributeName +
                         "'") {}
};

class UrlParameterException : public BrisdalException {
 public:
  using BrisdalException::BrisdalException;
};

// The message is the bare parameter name when raised through ThrowDuplicatedParameter.
class DuplicatedUrlParamMember : public UrlParameterException {
 public:
  using UrlParameterException::UrlParameterException;
};

class MissingRequiredUrlParameterException : public UrlParameterException {
 public:
  using UrlParameterException::UrlParameterException;
};

class UnmappedUrlSegmentsException : public UrlParameterException {
 public:
  // The base is initialised before the member, so the count is read before `names` is moved away:
  // two names give "Unmapped url-segments: 2".
  explicit UnmappedUrlSegmentsException(std::vector<std::string> names)
      : UrlParameterException("Unmapped url-segments: " + std::to_string(names.size())),
        unmappedUrlSegmentNames_(std::move(names)) {}
  const std::vector<std::string>& UnmappedUrlSegmentNames() const {
    return unmappedUrlSegmentNames_;
  }

 private:
  std::vector<std::string> unmappedUrlSegmentNames_;
};

}  // namespace Core::Backend::Api
