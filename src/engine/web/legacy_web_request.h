#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/web/image_header.h"
#include "engine/web/web_form.h"
#include "engine/web/web_request.h"

namespace engine {

class AssetBundle;

// The older request style: constructing it starts a GET (or a POST with a form or raw bytes),
// and the caller polls IsDone(). Its error text carries the status of an HTTP error reply
// ("401 Unauthorized"), and its reply headers hold the status line under "STATUS".
// Destroying it, or Dispose(), stops the transfer.
class LegacyWebRequest {
 public:
  explicit LegacyWebRequest(const std::string& url,
                            WebRequestPriority priority = WebRequestPriority::Normal);
  LegacyWebRequest(const std::string& url, const WebForm& form);
  LegacyWebRequest(const std::string& url, std::vector<std::uint8_t> postData,
                   const std::vector<std::pair<std::string, std::string>>& headers = {});
  LegacyWebRequest(const LegacyWebRequest&) = delete;
  LegacyWebRequest& operator=(const LegacyWebRequest&) = delete;
  ~LegacyWebRequest();

  bool IsDone() const { return request_->IsDone(); }
  // Empty while running and on success.
  const std::string& Error() const { return request_->Error(); }
  std::string Text() const { return request_->Text(); }
  const std::vector<std::uint8_t>& Bytes() const { return request_->Data(); }
  // The final reply's headers plus "STATUS" = its status line ("HTTP/1.1 200 OK").
  WebHeaderMap ResponseHeaders() const;
  float Progress() const { return request_->Progress(); }
  const std::string& Url() const { return request_->Url(); }
  // The size of the downloaded picture, when the reply is a PNG or JPEG.
  std::optional<ImageSize> TextureSize() const;
  // The reply read as an asset bundle; null (with a log line naming the address) when the request
  // failed or the reply is not a bundle.
  std::shared_ptr<AssetBundle> LoadAssetBundle() const;
  void Dispose() { request_->Dispose(); }

  const WebRequest& Request() const { return *request_; }

 private:
  WebRequest::Ptr request_;
};

}  // namespace engine
