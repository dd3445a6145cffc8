#include "backend/api/web_request_exception.h"

#include "engine/web/web_utility.h"

namespace Core::Networking {

WebRequestException::WebRequestException(engine::WebRequest::Ptr request)
    : std::runtime_error(request ? MakeMessage(*request) : std::string("web request failed")),
      request_(std::move(request)),
      statusCode_(!request_ || request_->IsNetworkError()
                      ? -1
                      : static_cast<int>(request_->ResponseCode())),
      message_(what()) {}

std::string WebRequestException::StatusCodeToString(int code) {
  return std::to_string(code) + " " + engine::WebUtility::HttpStatusName(code);
}

std::string WebRequestException::MakeMessage(const engine::WebRequest& request) {
  std::string first;
  std::string extra;
  if (request.IsNetworkError()) {
    first = request.Error();
    const engine::UploadHandler* upload = request.GetUploadHandler();
    if (upload != nullptr) extra = upload->contentType;
  } else {
    first = StatusCodeToString(static_cast<int>(request.ResponseCode()));
    extra = request.Text();
  }
  std::string message = "[" + first + ", (" + request.Method() + ")] ~> " + request.Url() + " ";
  if (!extra.empty()) message += "|=> " + extra;
  return message;
}

}  // namespace Core::Networking
