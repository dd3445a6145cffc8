/*
 * Wraps a WebRequest so that constructing the object is what sends it. The constructors finish
 * setting up request_ before calling Send(), because its setters throw afterwards. The accessors
 * then read the reply from that same request, and the destructor aborts a transfer that is still
 * running.
 */
#include "engine/web/legacy_web_request.h"

#include "engine/core/asset_bundle.h"
#include "engine/core/debug.h"

namespace engine {

LegacyWebRequest::LegacyWebRequest(const std::string& url, WebRequestPriority priority)
    : request_(WebRequest::Get(url)) {
  request_->SetPriority(priority);
  request_->Send();
}

LegacyWebRequest::LegacyWebRequest(const std::string& url, const WebForm& form)
    : request_(WebRequest::Post(url, form)) {
  request_->Send();
}

LegacyWebRequest::LegacyWebRequest(const std::string& url, std::vector<std::uint8_t> postData,
                                   const std::vector<std::pair<std::string, std::string>>& headers)
    : request_(WebRequest::Create(url, "POST")) {
  // A Content-Type among the caller's headers replaces this default in the upload handler too, so
  // handler and header list agree.
  std::string contentType = "application/x-www-form-urlencoded";
  for (const auto& [name, value] : headers) {
    if (WebUtility::EqualsIgnoreCase(name, "Content-Type")) contentType = value;
    request_->SetRequestHeader(name, value);
  }
  request_->SetUploadHandler(UploadHandler{std::move(postData), contentType});
  // Create() attaches no download handler, and without one Text() and Bytes() would stay empty.
  request_->SetDownloadHandler(std::make_unique<DownloadHandler>());
  request_->Send();
}

LegacyWebRequest::~LegacyWebRequest() { request_->Abort(); }

WebHeaderMap LegacyWebRequest::ResponseHeaders() const {
  WebHeaderMap headers = request_->ResponseHeaders();
  // No status line arrives when the connection fails, so "STATUS" is then absent rather than
  // empty.
  if (!request_->StatusLine().empty()) headers["STATUS"] = request_->StatusLine();
  return headers;
}

std::optional<ImageSize> LegacyWebRequest::TextureSize() const {
  return ImageHeader::ReadSize(request_->Data());
}

std::shared_ptr<AssetBundle> LegacyWebRequest::LoadAssetBundle() const {
  if (!IsDone() || !Error().empty()) {
    Debug::LogWarning("LegacyWebRequest: no bundle from " + WebUtility::UrlForLog(Url()) +
                      (Error().empty() ? " (still loading)" : ": " + Error()));
    return nullptr;
  }
  return AssetBundle::LoadFromMemory(Bytes(), WebUtility::UrlForLog(Url()));
}

}  // namespace engine
