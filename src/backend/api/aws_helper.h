#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/web/web_form.h"
#include "engine/web/web_request.h"

namespace Core::Network {

// The older, direct way of building authenticated backend requests (sign-in screens, server-synced
// preferences, the session variant). Every builder ends with SetAuthorization. A scene component
// only by declaration; used through its static operations, no state.
class AWSHelper : public engine::Component {
 public:
  using Request = engine::WebRequest::Ptr;

  static Request Get(const std::string& url);
  static Request Post(const std::string& url, const engine::WebForm& postData);
  // UTF-8 body as "application/json", attached even when empty.
  static Request Post(const std::string& url, const std::string& jsonData);
  static Request Patch(const std::string& url, const std::string& jsonData);
  static Request Put(const std::string& url, const std::string& body);

  // "API-Token" = the session's API key; "Authorization" = "Bearer " + the session's access
  // token, only when there is one.
  static void SetAuthorization(engine::WebRequest& request);

 private:
  static Request WithJsonBody(const std::string& verb, const std::string& url,
                              const std::string& jsonData);
};

}  // namespace Core::Network
