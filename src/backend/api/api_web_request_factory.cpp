/*
 * Turns a definition into a web request that is ready to send but not yet sent. BuildRequest
 * checks credentials first, so a missing token costs neither URL nor body work, then composes the
 * URL, creates the request for the HTTP method and lets the modifier change it. Tokens and default
 * headers are added last.
 */
#include "backend/api/api_web_request_factory.h"

#include "app/js_mediator.h"
#include "backend/api/api.h"
#include "backend/api/api_request_exception.h"
#include "backend/api/http_request_helper.h"
#include "engine/core/debug.h"
#include "foundation/invalid_operation_exception.h"

namespace Core::Backend::Api::Tools {

using Core::Networking::HttpRequestHelper;

ApiWebRequestFactory::ApiWebRequestFactory(std::string baseUrl,
                                           std::shared_ptr<IWebRequestModifier> modifier)
    : modifier_(std::move(modifier)), baseUrl_(std::move(baseUrl)) {}

ApiWebRequestFactory::ApiWebRequestFactory(std::string baseUrl, std::string urlPostfix,
                                           std::shared_ptr<IWebRequestModifier> modifier)
    : modifier_(std::move(modifier)),
      baseUrl_(std::move(baseUrl)),
      urlPostfix_(std::move(urlPostfix)) {}

// An empty token and one starting with "<-" both count as absent.
bool ApiWebRequestFactory::HasValidApiToken() {
  const std::string token = API::Token();
  return !token.empty() && !token.starts_with("<-");
}

bool ApiWebRequestFactory::HasAccessToken() { return !JSMediator::Access().empty(); }

engine::WebRequest::Ptr ApiWebRequestFactory::BuildRequest(
    const DefinitionPtr& definition, const std::string& overrideAccessToken) const {
  if (definition->RequiresApiToken() && !HasValidApiToken()) {
    throw MissingApiTokenException(definition);
  }
  // An override token stands in for the session's, so a request can be authorised without a
  // session.
  if (definition->RequiresAuthorization() && !HasAccessToken() && overrideAccessToken.empty()) {
    throw NoAccessTokenException(definition);
  }
  const std::string populated = definition->GetPopulatedRequestUrl();
  // An override replaces only the base; the postfix is still added, after any query. Base "host",
  // populated "/a?n=1" and postfix "&v=2" give "host/a?n=1&v=2".
  std::string url = definition->BaseUrlOverride().value_or(baseUrl_) + populated;
  if (!urlPostfix_.empty()) url += urlPostfix_;

  // Made for every method, because the trace shows it, although Get and Delete do not send it.
  // ToJson() therefore runs for those definitions too.
  const std::string body = definition->GetRequestBody();
  if (traceLevel_ >= TraceLevel::Info) {
    engine::Debug::Log(definition->FullTypeName() + " Url -> " + populated + "\nBody\n" + body);
  }

  engine::WebRequest::Ptr request;
  // A value outside the enumeration matches no case and leaves `request` null, which the check
  // below turns into a null result.
  switch (definition->HttpMethod()) {
    case HttpMethod::Create:
      request = HttpRequestHelper::Create(url, body);
      break;
    case HttpMethod::Get:
      request = HttpRequestHelper::Get(url);
      break;
    case HttpMethod::Post:
      request = HttpRequestHelper::Post(url, body);
      break;
    case HttpMethod::Put:
      request = HttpRequestHelper::Put(url, body);
      break;
    case HttpMethod::Patch:
      request = HttpRequestHelper::Patch(url, body);
      break;
    case HttpMethod::Delete:
      request = HttpRequestHelper::Delete(url);
      break;
  }
  if (!request) {
    engine::Debug::LogError("Unknown HttpMethod: " + ToString(definition->HttpMethod()));
    return nullptr;
  }

  if (modifier_) {
    modifier_->ModifyRequest(*definition, *request);
    // The steps that follow still set headers, which requires a request that has not been sent.
    if (!request->IsModifiable()) {
      throw InvalidOperationException(
          "A IWebRequestModifier may only modify a request before it is sent.");
    }
  }
  // Set after the modifier has run, so it does not see the credentials in the request it is given.
  if (definition->RequiresApiToken()) HttpRequestHelper::SetApiToken(*request, API::Token());
  if (definition->RequiresAuthorization()) {
    // The override wins even when the session has a token of its own.
    HttpRequestHelper::SetAuthorization(
        *request, overrideAccessToken.empty() ? JSMediator::Access() : overrideAccessToken);
  }
  // Applied last, after the modifier's changes and the tokens.
  for (const auto& [name, value] : defaultRequestHeaders_) request->SetRequestHeader(name, value);
  return request;
}

}  // namespace Core::Backend::Api::Tools
