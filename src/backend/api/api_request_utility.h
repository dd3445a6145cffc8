/*
 * Carries a definition from building to a settled promise. Request asks the factory for a web
 * request, sets its timeout, sends it and returns at once; the outcome arrives later in
 * ReadResponse, which parses the answer, or in RejectFailure, which chooses the exception type.
 * Failures to build that belong to the ApiRequestException family come through the same promise,
 * so a caller handles them in one place. Null arguments are thrown directly.
 */
#pragma once

#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

#include "backend/api/api_request_definition.h"
#include "backend/api/api_request_exception.h"
#include "backend/api/api_web_request_factory.h"
#include "backend/api/response_helper.h"
#include "backend/api/web_request_exception.h"
#include "backend/api/web_request_promise_extensions.h"
#include "engine/core/debug.h"
#include "engine/promise/promise.h"
#include "foundation/argument_exception.h"

namespace Core::Backend::Api {

// Sends request definitions: builds the request through a factory, sends it, and settles one
// promise with the answer read into the definition's response class, or with an exception of the
// ApiRequestException family. No queue and no retry: those belong to the caller.
class ApiRequestUtility {
 public:
  template <class TDef>
  using ResponsePromise = engine::Promise<ApiRequestResponse<typename TDef::Response>>;

  // `webRequest` receives the request that was sent, none when building it failed. `timeout` is
  // in seconds; an empty `overrideAccessToken` means the session's token.
  template <class TDef>
  static ResponsePromise<TDef> Request(const std::shared_ptr<Tools::ApiWebRequestFactory>& factory,
                                       const std::shared_ptr<TDef>& definition,
                                       engine::WebRequest::Ptr& webRequest, int timeout = 15,
                                       const std::string& overrideAccessToken = {});

  template <class TDef>
  static ResponsePromise<TDef> Request(const std::shared_ptr<Tools::ApiWebRequestFactory>& factory,
                                       const std::shared_ptr<TDef>& definition, int timeout = 15,
                                       const std::string& overrideAccessToken = {}) {
    // Takes the request pointer that this overload's caller has no use for.
    engine::WebRequest::Ptr ignored;
    return Request(factory, definition, ignored, timeout, overrideAccessToken);
  }

  // Return their handler unchanged, so a caller can write a typed error handler for a definition.
  template <class TDef, class Handler>
  static Handler ExceptionHandler(const std::shared_ptr<TDef>&, Handler handler) {
    // The unnamed definition argument serves only to deduce TDef.
    return handler;
  }
  template <class TDef, class Handler>
  static Handler ExceptionAction(const std::shared_ptr<TDef>&, Handler handler) {
    return handler;
  }

 private:
  template <class TDef>
  static void ReadResponse(const ResponsePromise<TDef>& promise,
                           const engine::WebRequest::Ptr& request);
  template <class TDef>
  static void RejectFailure(const ResponsePromise<TDef>& promise,
                            const std::shared_ptr<TDef>& definition, const std::exception_ptr& e);
};

// The handlers hold their own copies of the promise and of the shared definition, so the
// definition outlives the caller's pointer until the answer is in.
template <class TDef>
ApiRequestUtility::ResponsePromise<TDef> ApiRequestUtility::Request(
    const std::shared_ptr<Tools::ApiWebRequestFactory>& factory,
    const std::shared_ptr<TDef>& definition, engine::WebRequest::Ptr& webRequest, int timeout,
    const std::string& overrideAccessToken) {
  if (!factory) throw ArgumentNullException("factory");
  if (!definition) throw ArgumentNullException("definition");
  ResponsePromise<TDef> serverResponse;
  // The name also labels the log entry that ReadResponse writes for an unexpected exception.
  serverResponse.WithName(definition->TypeName());
  // Cleared before building, so that the early returns below never leave the caller with a request
  // from an earlier call.
  webRequest = nullptr;
  engine::WebRequest::Ptr built;
  try {
    built = factory->BuildRequest(definition, overrideAccessToken);
  } catch (const ApiRequestException&) {
    serverResponse.Reject(std::current_exception());
    return serverResponse;
  }
  // The factory gives null for a method outside its switch: a value of 9 is reported as "Unknown
  // HttpMethod: 9".
  if (!built) {
    serverResponse.Reject(ApiRequestException(
        definition, "Unknown HttpMethod: " + ToString(definition->HttpMethod())));
    return serverResponse;
  }
  webRequest = built;
  // Set before the request is handed over for sending on the next line.
  built->SetTimeout(timeout);
  auto sent = Networking::WebRequestPromiseExtensions::Promise(built);
  sent.WithName(definition->TypeName() + "-WebRequest");
  sent.Then(
      [serverResponse](const engine::WebRequest::Ptr& request) {
        ReadResponse<TDef>(serverResponse, request);
      },
      [serverResponse, definition](const std::exception_ptr& e) {
        RejectFailure<TDef>(serverResponse, definition, e);
      });
  return serverResponse;
}

// Settles the promise for a request that succeeded. How an empty text is treated depends on
// TResponse, and the choice is made at compile time because each branch needs operations that the
// other types may lack.
template <class TDef>
void ApiRequestUtility::ReadResponse(const ResponsePromise<TDef>& promise,
                                     const engine::WebRequest::Ptr& request) {
  using TResponse = typename TDef::Response;
  const std::string text = request->Text();
  try {
    // True for ResponseHelper::Default itself and for its base classes, so a definition that names
    // such a base still receives a Default.
    if constexpr (std::is_base_of_v<TResponse, ResponseHelper::Default>) {
      // Only a text of length zero counts as empty here; whitespace goes on to the parser.
      if (text.empty()) {
        promise.Resolve({request, ResponseHelper::Default::Empty()});
      } else {
        promise.Resolve({request, nlohmann::json::parse(text).get<ResponseHelper::Default>()});
      }
    } else if constexpr (std::is_default_constructible_v<TResponse>) {
      // An empty answer reads as an empty object.
      if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        // Skips the parser, so the members keep the values that default construction gives them.
        promise.Resolve({request, TResponse{}});
      } else {
        promise.Resolve({request, nlohmann::json::parse(text).get<TResponse>()});
      }
    } else {
      // Without a default constructor there is no empty value to fall back on: an empty text makes
      // the parser throw, and the promise is rejected.
      promise.Resolve({request, nlohmann::json::parse(text).get<TResponse>()});
    }
  } catch (const nlohmann::json::exception&) {
    promise.Reject(std::current_exception());
  } catch (...) {
    engine::Debug::LogCurrentException(promise.Name() + " answer");
    promise.Reject(std::current_exception());
  }
}

// Rethrowing is how the type held by the exception_ptr is recovered. A web failure is wrapped
// together with the definition; any other exception is passed on unchanged.
template <class TDef>
void ApiRequestUtility::RejectFailure(const ResponsePromise<TDef>& promise,
                                      const std::shared_ptr<TDef>& definition,
                                      const std::exception_ptr& e) {
  using TResponse = typename TDef::Response;
  try {
    std::rethrow_exception(e);
  } catch (const Networking::WebRequestException& web) {
    // Copied to the heap because the new exception keeps it beyond this handler.
    auto webException = std::make_shared<Networking::WebRequestException>(web);
    // A 401 is blamed on the API token only when that was the sole credential required. With
    // AccessAndApi either token may have been refused, so the failure stays a general one that
    // carries the status.
    if (web.StatusCode() == 401 && definition->RequiresApiToken() &&
        !definition->RequiresAuthorization()) {
      promise.Reject(InvalidApiTokenException(definition, webException));
    } else {
      promise.Reject(TypedApiRequestException<TDef, TResponse>(definition, webException));
    }
  } catch (...) {
    promise.Reject(std::current_exception());
  }
}

}  // namespace Core::Backend::Api
