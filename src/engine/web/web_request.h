#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/web/download_handler.h"
#include "engine/web/upload_handler.h"
#include "engine/web/web_form.h"
#include "engine/web/web_request_async_operation.h"
#include "engine/web/web_utility.h"

namespace engine {

enum class WebRequestResult {
  InProgress,
  Success,
  ConnectionError,      // no connection, name resolution, time-out, truncated reply, aborted
  ProtocolError,        // the server answered with an HTTP error status (400 and above)
  DataProcessingError,  // the reply arrived but could not be taken (too large, bad picture, disk)
};

const char* WebRequestResultName(WebRequestResult result);

// How much of a shared connection a request may claim. On HTTP/2 it becomes the stream's weight,
// so a high one (a picture on screen, a bundle the learner waits for) gets its bytes first; on
// HTTP/1.1 each request has its own connection and it changes nothing.
enum class WebRequestPriority { Low, BelowNormal, Normal, High };

// The stream weight (1 to 256) that stands for a priority.
long WebRequestPriorityWeight(WebRequestPriority priority);

// One HTTP(S) request, sent through the frame-polled pump (no threads of its own). Build it with
// a factory, adjust it, Send() it, then read the result once IsDone(). Settings can only change
// before sending; changing them afterwards is a programming error (std::logic_error).
// The pump keeps a request alive while it is in flight, so a caller may drop its reference.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  using Ptr = std::shared_ptr<WebRequest>;
  using CompletedHandler = WebRequestAsyncOperation::CompletedHandler;

  static constexpr std::size_t kDefaultMaxReplyBytes = std::size_t{64} << 20;
  static constexpr int kDefaultRedirectLimit = 32;

  // A request with the given verb and no handlers.
  static Ptr Create(std::string url, std::string method = "GET");
  // The factories below attach an in-memory download buffer unless they say otherwise.
  static Ptr Get(std::string url);
  static Ptr Post(std::string url, const WebForm& form);
  static Ptr Post(std::string url, const std::string& body, const std::string& contentType);
  static Ptr Put(std::string url, const std::string& body, const std::string& contentType = {});
  static Ptr Patch(std::string url, const std::string& body, const std::string& contentType = {});
  static Ptr Delete(std::string url);
  static Ptr Head(std::string url);  // no download handler
  // Any verb; the body is attached only when not empty.
  static Ptr Custom(std::string verb, std::string url, const std::string& body = {},
                    const std::string& contentType = {});
  static Ptr GetTexture(std::string url, bool readable = true);
  static Ptr GetFile(std::string url, std::string path);
  static Ptr GetAudioClip(std::string url, std::string audioType);
  static Ptr GetAssetBundle(std::string url, std::uint32_t version = 0);

  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest();

  // --- Settings (before Send) ---
  const std::string& Url() const { return url_; }
  void SetUrl(std::string url);
  const std::string& Method() const { return method_; }
  void SetMethod(std::string method);
  // Replaces an earlier value of the same header (names compare without case). Names and values
  // holding line breaks are refused (std::invalid_argument): they would forge headers.
  void SetRequestHeader(const std::string& name, const std::string& value);
  std::string GetRequestHeader(const std::string& name) const;
  // Whole-transfer limit in seconds; 0 (the default) means none.
  int Timeout() const { return timeoutSeconds_; }
  void SetTimeout(int seconds);
  // 0 answers redirects as they are instead of following them.
  int RedirectLimit() const { return redirectLimit_; }
  void SetRedirectLimit(int limit);
  WebRequestPriority Priority() const { return priority_; }
  void SetPriority(WebRequestPriority priority);
  std::size_t MaxReplyBytes() const { return maxReplyBytes_; }
  void SetMaxReplyBytes(std::size_t bytes);
  const UploadHandler* GetUploadHandler() const { return upload_ ? &*upload_ : nullptr; }
  void SetUploadHandler(UploadHandler upload);
  DownloadHandler* GetDownloadHandler() const { return download_.get(); }
  template <class T>
  T* GetDownloadHandler() const {
    return dynamic_cast<T*>(download_.get());
  }
  void SetDownloadHandler(std::unique_ptr<DownloadHandler> handler);
  // False once the request was sent (or aborted).
  bool IsModifiable() const { return !sent_; }

  // --- Life ---
  WebRequestAsyncOperation Send();
  // Stops the transfer; safe at any time and more than once. A request in flight ends with a
  // connection error "Request aborted"; its completion listeners run at the next Poll().
  void Abort();
  // Abort() and release the bodies; the result and headers stay readable.
  void Dispose();

  // --- Result ---
  bool IsDone() const { return done_; }
  WebRequestResult Result() const { return result_; }
  // Transport failures and replies that could not be taken.
  bool IsNetworkError() const {
    return result_ == WebRequestResult::ConnectionError ||
           result_ == WebRequestResult::DataProcessingError;
  }
  bool IsHttpError() const { return result_ == WebRequestResult::ProtocolError; }
  // Empty on success; the transport's text for a network error ("Timeout was reached ...");
  // "404 Not Found" for an HTTP error status.
  const std::string& Error() const { return error_; }
  long ResponseCode() const { return responseCode_; }
  // The status line of the final reply ("HTTP/1.1 200 OK"); empty when none arrived.
  const std::string& StatusLine() const { return statusLine_; }
  std::string GetResponseHeader(const std::string& name) const;
  const WebHeaderMap& ResponseHeaders() const { return responseHeaders_; }
  // The download handler's body (empty without a handler).
  std::string Text() const;
  std::string TextWithoutBom() const;
  const std::vector<std::uint8_t>& Data() const;
  float Progress() const;
  float UploadProgress() const;
  std::uint64_t DownloadedBytes() const { return received_; }

  int AddCompletedListener(CompletedHandler handler);
  void RemoveCompletedListener(int id);

 private:
  friend class WebRequestPump;
  friend struct WebRequestTransfer;

  WebRequest(std::string url, std::string method);
  void RequireModifiable() const;
  // Builds the transfer; false (with the request failed) when that is not possible.
  bool StartTransfer();
  void FinishTransfer(int curlCode);
  void Fail(WebRequestResult result, std::string error);
  void ReleaseTransfer();
  void FireCompleted();

  std::string url_;
  std::string method_;
  std::vector<std::pair<std::string, std::string>> requestHeaders_;
  int timeoutSeconds_ = 0;
  int redirectLimit_ = kDefaultRedirectLimit;
  std::size_t maxReplyBytes_ = kDefaultMaxReplyBytes;
  WebRequestPriority priority_ = WebRequestPriority::Normal;
  std::optional<UploadHandler> upload_;
  std::unique_ptr<DownloadHandler> download_;

  bool sent_ = false;
  bool done_ = false;
  bool aborted_ = false;
  WebRequestResult result_ = WebRequestResult::InProgress;
  std::string error_;
  long responseCode_ = 0;
  std::string statusLine_;
  WebHeaderMap responseHeaders_;
  std::uint64_t received_ = 0;
  double downloadTotal_ = 0;
  double uploadNow_ = 0;
  double uploadTotal_ = 0;
  bool replyTooLarge_ = false;
  bool handlerRefused_ = false;
  bool completionFired_ = false;

  void* easy_ = nullptr;        // the transfer while in flight
  void* headerList_ = nullptr;  // its header list
  std::array<char, 256> transferError_{};

  std::vector<std::pair<int, CompletedHandler>> completed_;
  int nextListenerId_ = 1;
};

}  // namespace engine
