#pragma once

#include <stdexcept>
#include <string>

#include "engine/web/web_request.h"

namespace Core::Networking {

// What a failed web request becomes: the request, its status (-1 for a network error) and a
// message naming the failure, verb and URL, and the server's answer or the body's content type:
// "[404 NotFound, (GET)] ~> https://host/x |=> answer".
class WebRequestException : public std::runtime_error {
 public:
  explicit WebRequestException(engine::WebRequest::Ptr request);

  const engine::WebRequest::Ptr& Request() const { return request_; }
  int StatusCode() const { return statusCode_; }
  const std::string& Message() const { return message_; }

  // "404 NotFound"; a code without a name gives its number twice.
  static std::string StatusCodeToString(int code);

 private:
  static std::string MakeMessage(const engine::WebRequest& request);

  engine::WebRequest::Ptr request_;
  int statusCode_;
  std::string message_;
};

}  // namespace Core::Networking
