/*
 * Builds requests that carry the session's credentials from the start. A builder lets the engine
 * create the request, then passes it to SetAuthorization, which reads JSMediator at that moment,
 * so a token changed later does not reach a request already built. The JSON forms of Post and
 * Patch meet in WithJsonBody, while Get, Put and the form Post use the engine's own factories.
 */
#include "backend/api/aws_helper.h"

#include <memory>

#include "app/js_mediator.h"
#include "backend/api/http_request_helper.h"

namespace Core::Network {

using Core::Networking::HttpRequestHelper;

AWSHelper::Request AWSHelper::Get(const std::string& url) {
  Request request = engine::WebRequest::Get(url);
  SetAuthorization(*request);
  return request;
}

AWSHelper::Request AWSHelper::Post(const std::string& url, const engine::WebForm& postData) {
  Request request = engine::WebRequest::Post(url, postData);
  SetAuthorization(*request);
  return request;
}

AWSHelper::Request AWSHelper::WithJsonBody(const std::string& verb, const std::string& url,
                                           const std::string& jsonData) {
  Request request = engine::WebRequest::Create(url, verb);
  // Attached without the emptiness test of HttpRequestHelper::AttachJsonData, so "" and "{}" get
  // an upload handler here too.
  request->SetUploadHandler(
      engine::UploadHandler{std::vector<std::uint8_t>(jsonData.begin(), jsonData.end()),
                            HttpRequestHelper::kJsonContentType});
  request->SetDownloadHandler(std::make_unique<engine::DownloadHandler>());
  request->SetRequestHeader("Content-Type", HttpRequestHelper::kJsonContentType);
  SetAuthorization(*request);
  return request;
}

AWSHelper::Request AWSHelper::Post(const std::string& url, const std::string& jsonData) {
  return WithJsonBody("POST", url, jsonData);
}

AWSHelper::Request AWSHelper::Patch(const std::string& url, const std::string& jsonData) {
  return WithJsonBody("PATCH", url, jsonData);
}

AWSHelper::Request AWSHelper::Put(const std::string& url, const std::string& body) {
  Request request = engine::WebRequest::Put(url, body);
  SetAuthorization(*request);
  return request;
}

void AWSHelper::SetAuthorization(engine::WebRequest& request) {
  HttpRequestHelper::SetApiToken(request, JSMediator::APIToken());
  // Without this test a signed-out session would set the header to "Bearer " with no token behind
  // it.
  if (!JSMediator::Access().empty()) {
    HttpRequestHelper::SetAuthorization(request, JSMediator::Access());
  }
}

}  // namespace Core::Network
