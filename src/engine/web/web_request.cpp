/*
 * Builds web requests and runs each as a libcurl transfer driven by WebRequestPump. A factory
 * creates the request, setters adjust it, and Send() freezes it and hands a configured easy handle
 * to the pump. During the transfer the callbacks in WebRequestTransfer fill the headers, the
 * counters and the download handler. FinishTransfer() then turns the curl code and status into one
 * result, and FireCompleted() tells the listeners. Setup errors and Abort() reach the same
 * finished state through Fail().
 */
#include "engine/web/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/debug.h"
#include "engine/web/download_handler_asset_bundle.h"
#include "engine/web/download_handler_audio_clip.h"
#include "engine/web/download_handler_file.h"
#include "engine/web/download_handler_texture.h"
#include "engine/web/web_request_pump.h"

namespace engine {
namespace {

// Schemes a request may use, and the narrower set a redirect may lead to: a server must not
// be able to send a request on to local files.
constexpr const char* kAllowedProtocols = "http,https,ftp,ftps,file";
constexpr const char* kRedirectProtocols = "http,https";

// Accepts visible ASCII except separators, so a method or header name cannot hold spaces, colons
// or line breaks that would alter the request head. "GET" passes, while "X Y", "A:B" and an empty
// text do not.
bool IsToken(const std::string& text) {
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u > 32 && u < 127 &&
           std::string_view("()<>@,;:\\\"/[]?={}").find(c) == std::string::npos;
  });
}

bool HasLineBreak(const std::string& text) {
  // The length 3 is explicit because the set contains a null, which would otherwise end it after
  // two characters. A null in a value would also cut the C string given to curl_slist_append().
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

std::string Trim(std::string_view text) {
  std::size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  std::size_t end = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(begin, end - begin + 1));
}

UploadHandler TextUpload(const std::string& body, const std::string& contentType) {
  return UploadHandler{std::vector<std::uint8_t>(body.begin(), body.end()), contentType};
}

bool ExpectsBody(const std::string& method) {
  return method == "POST" || method == "PUT" || method == "PATCH";
}

// Data() returns a reference, so a request without a download handler needs an empty vector that
// outlives the call.
const std::vector<std::uint8_t>& NoData() {
  static const std::vector<std::uint8_t> empty;
  return empty;
}

}  // namespace

long WebRequestPriorityWeight(WebRequestPriority priority) {
  // 16 is the weight a stream has when none is given.
  switch (priority) {
    case WebRequestPriority::Low:
      return 1;
    case WebRequestPriority::BelowNormal:
      return 8;
    case WebRequestPriority::Normal:
      return 16;
    case WebRequestPriority::High:
      return 256;
  }
  // Reached only for a value outside the enum, which then gets the Normal weight.
  return 16;
}

const char* WebRequestResultName(WebRequestResult result) {
  switch (result) {
    case WebRequestResult::InProgress:
      return "InProgress";
    case WebRequestResult::Success:
      return "Success";
    case WebRequestResult::ConnectionError:
      return "ConnectionError";
    case WebRequestResult::ProtocolError:
      return "ProtocolError";
    case WebRequestResult::DataProcessingError:
      return "DataProcessingError";
  }
  return "InProgress";
}

// The libcurl callbacks; they only touch the request that owns the transfer.
struct WebRequestTransfer {
  // Returning fewer bytes than were offered makes libcurl end the transfer with a write error. The
  // curl code is the same for both refusals here, so a flag records the cause for
  // FinishTransfer().
  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* request = static_cast<WebRequest*>(user);
    std::size_t length = size * count;
    // Counts the bytes as delivered, after any decompression. With a maximum of 100 and 90
    // received, a chunk of 10 passes and one of 11 is refused before the handler sees it.
    if (request->received_ + length > request->maxReplyBytes_) {
      request->replyTooLarge_ = true;
      return 0;
    }
    if (request->download_ &&
        !request->download_->ReceiveData(reinterpret_cast<const std::uint8_t*>(data), length)) {
      request->handlerRefused_ = true;
      return 0;
    }
    request->received_ += length;
    return length;
  }

  // libcurl calls this once per header line, including the blank line that ends the head; that one
  // has no colon and is passed over.
  static std::size_t Header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* request = static_cast<WebRequest*>(user);
    std::size_t length = size * count;
    std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
      // A new reply (after a redirect or an interim 100): forget the previous one's headers.
      request->statusLine_ = Trim(line);
      request->responseHeaders_.clear();
    } else if (std::size_t colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
      std::string name = Trim(line.substr(0, colon));
      std::string value = Trim(line.substr(colon + 1));
      // A repeated header is joined into one entry: "Vary: A" followed by "Vary: B" is stored as
      // "A, B".
      auto [it, inserted] = request->responseHeaders_.emplace(name, value);
      if (!inserted) it->second += ", " + value;
    }
    return length;
  }

  // A total is 0 while libcurl does not know it, which is why Progress() and UploadProgress() test
  // for that. A nonzero return would abort the transfer.
  static int Progress(void* user, curl_off_t downloadTotal, curl_off_t /*downloadNow*/,
                      curl_off_t uploadTotal, curl_off_t uploadNow) {
    auto* request = static_cast<WebRequest*>(user);
    request->downloadTotal_ = static_cast<double>(downloadTotal);
    request->uploadTotal_ = static_cast<double>(uploadTotal);
    request->uploadNow_ = static_cast<double>(uploadNow);
    return 0;
  }
};

WebRequest::WebRequest(std::string url, std::string method)
    : url_(std::move(url)), method_(std::move(method)) {}

WebRequest::~WebRequest() {
  // Only reached when the pump no longer holds the request, so no transfer is registered.
  ReleaseTransfer();
}

// The other factories come through here, directly or by way of Put(), so the method check covers
// them. No download handler is attached, so a caller that wants the reply's bytes must set one.
WebRequest::Ptr WebRequest::Create(std::string url, std::string method) {
  if (!IsToken(method)) throw std::invalid_argument("Invalid HTTP method: '" + method + "'");
  return Ptr(new WebRequest(std::move(url), std::move(method)));
}

WebRequest::Ptr WebRequest::Get(std::string url) {
  auto request = Create(std::move(url), "GET");
  request->download_ = std::make_unique<DownloadHandler>();
  return request;
}

WebRequest::Ptr WebRequest::Post(std::string url, const WebForm& form) {
  auto request = Create(std::move(url), "POST");
  request->upload_ = form.Encode();
  request->download_ = std::make_unique<DownloadHandler>();
  return request;
}

WebRequest::Ptr WebRequest::Post(std::string url, const std::string& body,
                                 const std::string& contentType) {
  auto request = Create(std::move(url), "POST");
  request->upload_ = TextUpload(body, contentType);
  request->download_ = std::make_unique<DownloadHandler>();
  return request;
}

WebRequest::Ptr WebRequest::Put(std::string url, const std::string& body,
                                const std::string& contentType) {
  auto request = Create(std::move(url), "PUT");
  request->upload_ = TextUpload(body, contentType);
  request->download_ = std::make_unique<DownloadHandler>();
  return request;
}

WebRequest::Ptr WebRequest::Patch(std::string url, const std::string& body,
                                  const std::string& contentType) {
  auto request = Put(std::move(url), body, contentType);
  request->method_ = "PATCH";
  return request;
}

WebRequest::Ptr WebRequest::Delete(std::string url) {
  auto request = Create(std::move(url), "DELETE");
  request->download_ = std::make_unique<DownloadHandler>();
  return request;
}

// A HEAD reply has no body, so there is no download handler and Data() returns an empty vector.
WebRequest::Ptr WebRequest::Head(std::string url) { return Create(std::move(url), "HEAD"); }

WebRequest::Ptr WebRequest::Custom(std::string verb, std::string url, const std::string& body,
                                   const std::string& contentType) {
  auto request = Create(std::move(url), std::move(verb));
  // An empty body leaves upload_ unset, so no content type is sent. Post() and Put() differ: they
  // set an upload even for empty text.
  if (!body.empty()) request->upload_ = TextUpload(body, contentType);
  request->download_ = std::make_unique<DownloadHandler>();
  return request;
}

WebRequest::Ptr WebRequest::GetTexture(std::string url, bool readable) {
  auto request = Create(std::move(url), "GET");
  request->download_ = std::make_unique<DownloadHandlerTexture>(readable);
  return request;
}

WebRequest::Ptr WebRequest::GetFile(std::string url, std::string path) {
  auto request = Create(std::move(url), "GET");
  request->download_ = std::make_unique<DownloadHandlerFile>(std::move(path));
  return request;
}

WebRequest::Ptr WebRequest::GetAudioClip(std::string url, std::string audioType) {
  // The address is copied rather than moved because the audio handler needs it on the next line.
  auto request = Create(url, "GET");
  request->download_ = std::make_unique<DownloadHandlerAudioClip>(url, std::move(audioType));
  return request;
}

WebRequest::Ptr WebRequest::GetAssetBundle(std::string url, std::uint32_t version) {
  auto request = Create(std::move(url), "GET");
  request->download_ = std::make_unique<DownloadHandlerAssetBundle>(version);
  return request;
}

// The setters call this first. During a transfer libcurl reads the upload buffer in place and its
// callbacks use the download handler, so replacing either would leave it with freed memory.
void WebRequest::RequireModifiable() const {
  if (sent_) {
    throw std::logic_error("A web request can no longer be modified once it was sent (" + method_ +
                           " " + WebUtility::UrlForLog(url_) + ")");
  }
}

void WebRequest::SetUrl(std::string url) {
  RequireModifiable();
  url_ = std::move(url);
}

void WebRequest::SetMethod(std::string method) {
  RequireModifiable();
  if (!IsToken(method)) throw std::invalid_argument("Invalid HTTP method: '" + method + "'");
  method_ = std::move(method);
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  RequireModifiable();
  if (!IsToken(name)) throw std::invalid_argument("Invalid header name: '" + name + "'");
  if (HasLineBreak(value)) {
    throw std::invalid_argument("The value of header '" + name + "' holds a line break");
  }
  // Keeps one entry per name regardless of case: setting "accept" after "Accept" replaces the
  // value but keeps the first spelling and position.
  for (auto& [key, existing] : requestHeaders_) {
    if (WebUtility::EqualsIgnoreCase(key, name)) {
      existing = value;
      return;
    }
  }
  requestHeaders_.emplace_back(name, value);
}

std::string WebRequest::GetRequestHeader(const std::string& name) const {
  for (const auto& [key, value] : requestHeaders_) {
    if (WebUtility::EqualsIgnoreCase(key, name)) return value;
  }
  return {};
}

void WebRequest::SetTimeout(int seconds) {
  RequireModifiable();
  // A negative value becomes 0, which StartTransfer() treats as no time limit.
  timeoutSeconds_ = std::max(0, seconds);
}

void WebRequest::SetPriority(WebRequestPriority priority) {
  RequireModifiable();
  priority_ = priority;
}

void WebRequest::SetRedirectLimit(int limit) {
  RequireModifiable();
  // With 0, redirects are not followed at all, so a 302 is itself the final reply and, being below
  // 400, counts as a success.
  redirectLimit_ = std::max(0, limit);
}

void WebRequest::SetMaxReplyBytes(std::size_t bytes) {
  RequireModifiable();
  maxReplyBytes_ = bytes;
}

void WebRequest::SetUploadHandler(UploadHandler upload) {
  RequireModifiable();
  upload_ = std::move(upload);
}

void WebRequest::SetDownloadHandler(std::unique_ptr<DownloadHandler> handler) {
  RequireModifiable();
  download_ = std::move(handler);
}

// Setup failures do not throw. They finish the request with an error and queue its completion, so
// a listener added after Send() returns still hears of it. A second call throws, unless the
// request was aborted, in which case the finished operation is returned.
WebRequestAsyncOperation WebRequest::Send() {
  auto self = shared_from_this();
  if (aborted_) return WebRequestAsyncOperation(self);  // aborted before it was sent
  RequireModifiable();
  sent_ = true;
  WebRequestPump::Initialize();
  if (!StartTransfer()) {
    WebRequestPump::QueueCompletion(self);
  } else if (!WebRequestPump::Add(self)) {
    // Add() did not take the handle, so it is freed here; Fail() would leave it allocated.
    ReleaseTransfer();
    Fail(WebRequestResult::ConnectionError, "Cannot start the transfer");
    WebRequestPump::QueueCompletion(self);
  }
  return WebRequestAsyncOperation(self);
}

// Creates and configures the easy handle; network traffic begins only when the pump drives it.
// libcurl keeps pointers to this object, its error buffer, its upload data and the header list, so
// they must stay in place until ReleaseTransfer().
bool WebRequest::StartTransfer() {
  CURL* easy = curl_easy_init();
  if (easy == nullptr) {
    Fail(WebRequestResult::ConnectionError, "Cannot create a transfer");
    return false;
  }
  easy_ = easy;
  // FinishTransfer() reads this buffer as a string, so it must hold a valid empty one in case
  // libcurl writes nothing.
  transferError_[0] = '\0';
  curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
  // Leads from the easy handle back to the request for code that holds only the handle, as
  // libcurl's completion messages do.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<char*>(this));
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transferError_.data());
  // Keeps libcurl from using signals for timeouts, which would affect the whole process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kRedirectProtocols);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, redirectLimit_ > 0 ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(redirectLimit_));
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  // Stops a reply early when its announced length is over the limit. Write() catches replies that
  // announce no length or grow when decompressed.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxReplyBytes_));
  curl_easy_setopt(easy, CURLOPT_STREAM_WEIGHT, WebRequestPriorityWeight(priority_));
  // This limits the whole transfer, connecting included, not just the silence between bytes.
  if (timeoutSeconds_ > 0) {
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds_) * 1000L);
  }
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequestTransfer::Write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequestTransfer::Header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &WebRequestTransfer::Progress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
  // The progress callback is off by default; without this line the totals would stay unset and
  // progress would not move until the end.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

  // HEAD is tested first because NOBODY tells libcurl not to wait for a body even if the reply
  // announces a length. An upload set on such a request is not sent.
  if (method_ == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (upload_) {
    // The body stays owned by the request, which outlives the transfer.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(upload_->data.size()));
    // An empty vector may return null from data(), and a null POSTFIELDS makes libcurl take the
    // body from its read callback, so an empty body still needs a real pointer.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                     upload_->data.empty() ? "" : reinterpret_cast<char*>(upload_->data.data()));
    // POSTFIELDS turns the request into a POST, so other verbs such as PUT must be written over
    // it.
    if (method_ != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method_.c_str());
  } else if (method_ == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method_.c_str());
  }

  curl_slist* headers = nullptr;
  bool hasContentType = false;
  bool hasContentLength = false;
  for (const auto& [name, value] : requestHeaders_) {
    hasContentType = hasContentType || WebUtility::EqualsIgnoreCase(name, "Content-Type");
    hasContentLength = hasContentLength || WebUtility::EqualsIgnoreCase(name, "Content-Length");
    // "Name;" is how libcurl sends a header with an empty value.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    headers = curl_slist_append(headers, line.c_str());
  }
  // A Content-Type set as a request header wins over the upload's own. Sending one explicitly also
  // keeps libcurl from adding its form default.
  if (upload_ && !hasContentType) {
    std::string type =
        upload_->contentType.empty() ? "application/octet-stream" : upload_->contentType;
    headers = curl_slist_append(headers, ("Content-Type: " + type).c_str());
  }
  // These verbs promise a body; without a length an HTTP/1.1 server waits for one that never
  // comes and then refuses the request.
  if (!upload_ && !hasContentLength && ExpectsBody(method_)) {
    headers = curl_slist_append(headers, "Content-Length: 0");
  }
  // No "Expect: 100-continue" round trip before larger bodies.
  headers = curl_slist_append(headers, "Expect:");
  // libcurl does not copy the list, so the request keeps it until ReleaseTransfer().
  headerList_ = headers;
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  return true;
}

// Turns the end of a transfer into the request's result. The status must be read first, because
// ReleaseTransfer() destroys the handle that holds it.
void WebRequest::FinishTransfer(int curlCode) {
  auto code = static_cast<CURLcode>(curlCode);
  long status = 0;
  curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &status);
  responseCode_ = status;
  std::string detail = transferError_.data();
  ReleaseTransfer();

  // The flags are tested before the curl code, because a refusal in Write() also appears as a curl
  // error and would otherwise be reported as a connection failure.
  if (replyTooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
    Fail(WebRequestResult::DataProcessingError,
         "The reply exceeds the maximum size of " + std::to_string(maxReplyBytes_) + " bytes");
  } else if (handlerRefused_) {
    std::string why = download_ ? download_->Error() : std::string();
    Fail(WebRequestResult::DataProcessingError,
         why.empty() ? "The download handler refused the reply" : why);
  } else if (code != CURLE_OK) {
    std::string text = curl_easy_strerror(code);
    // The detail is added only when it says more than libcurl's general text for the code.
    if (!detail.empty() && detail != text) text += " (" + detail + ")";
    Fail(WebRequestResult::ConnectionError, text);
  } else {
    std::string scheme = WebUtility::UrlScheme(url_);
    bool http = scheme == "http" || scheme == "https";
    // CURLE_OK says only that the transfer ran, so a 404 gets here too and becomes an error, while
    // 399 and below succeed. Other schemes have no HTTP status to judge.
    if (http && status >= 400) {
      Fail(WebRequestResult::ProtocolError, WebUtility::HttpStatusLine(status));
    } else {
      // The handler may still reject the complete reply in Finish(true), so its error is read
      // afterwards. Fail() then calls Finish(false) as well, so a handler must cope with both
      // calls.
      if (download_) download_->Finish(true);
      if (download_ && !download_->Error().empty()) {
        Fail(WebRequestResult::DataProcessingError, download_->Error());
      } else {
        result_ = WebRequestResult::Success;
        done_ = true;
      }
      return;
    }
  }
}

// Marks the request as finished but frees no handle and calls no listener; those steps belong to
// the caller. The text is taken by value, as it may come from the handler that is notified at the
// end.
void WebRequest::Fail(WebRequestResult result, std::string error) {
  result_ = result;
  error_ = std::move(error);
  done_ = true;
  if (download_) download_->Finish(false);
}

// The easy handle goes first because it still points to the header list. Clearing both pointers
// lets the destructor call this again without freeing anything twice.
void WebRequest::ReleaseTransfer() {
  if (easy_ != nullptr) {
    curl_easy_cleanup(static_cast<CURL*>(easy_));
    easy_ = nullptr;
  }
  if (headerList_ != nullptr) {
    curl_slist_free_all(static_cast<curl_slist*>(headerList_));
    headerList_ = nullptr;
  }
}

void WebRequest::Abort() {
  // A finished request keeps its result; aborting it changes nothing.
  if (done_) return;
  aborted_ = true;
  bool inFlight = easy_ != nullptr;
  // Set even if the request never went out, so the setters refuse it from now on, while aborted_
  // makes a later Send() return instead of throwing.
  sent_ = true;
  Fail(WebRequestResult::ConnectionError, "Request aborted");
  if (inFlight) {
    WebRequestPump::Remove(*this);  // queues the completion listeners for the next poll
    // Must follow Remove(), since a handle has to leave libcurl's multi interface before it is
    // cleaned up.
    ReleaseTransfer();
  } else {
    completionFired_ = true;  // never sent: nothing will fire later
  }
}

void WebRequest::Dispose() {
  // Comes first so that no transfer is still reading the upload or feeding the handler when their
  // data is released.
  Abort();
  if (download_) download_->ReleaseData();
  upload_.reset();
}

std::string WebRequest::GetResponseHeader(const std::string& name) const {
  auto it = responseHeaders_.find(name);
  return it == responseHeaders_.end() ? std::string() : it->second;
}

std::string WebRequest::Text() const { return download_ ? download_->Text() : std::string(); }

std::string WebRequest::TextWithoutBom() const {
  return download_ ? download_->TextWithoutBom() : std::string();
}

const std::vector<std::uint8_t>& WebRequest::Data() const {
  return download_ ? download_->Data() : NoData();
}

float WebRequest::Progress() const {
  // A failed or aborted request also reports 1, so this shows that work has ended, not that it
  // succeeded.
  if (done_) return 1.0f;
  if (downloadTotal_ <= 0) return 0.0f;
  // received_ counts decompressed bytes while the total is the size on the wire, so the ratio can
  // pass 1: 300 bytes from a 200-byte transfer would give 1.5 and are capped.
  return static_cast<float>(std::min(1.0, static_cast<double>(received_) / downloadTotal_));
}

float WebRequest::UploadProgress() const {
  if (done_) return 1.0f;
  if (uploadTotal_ <= 0) return 0.0f;
  return static_cast<float>(std::min(1.0, uploadNow_ / uploadTotal_));
}

// Returns the id that RemoveCompletedListener() takes, or 0 when nothing was stored because the
// handler was empty or has already run.
int WebRequest::AddCompletedListener(CompletedHandler handler) {
  if (!handler) return 0;
  if (completionFired_) {
    // Already complete: a late subscriber runs at once instead of waiting forever.
    try {
      handler(*this);
    } catch (...) {
      Debug::LogCurrentException("web request completion listener");
    }
    return 0;
  }
  int id = nextListenerId_++;
  completed_.emplace_back(id, std::move(handler));
  return id;
}

void WebRequest::RemoveCompletedListener(int id) {
  std::erase_if(completed_, [id](const auto& entry) { return entry.first == id; });
}

void WebRequest::FireCompleted() {
  // Set before the listeners run, so that one added by a listener is called at once instead of
  // landing in a list that will not be fired again.
  completionFired_ = true;
  // Each listener runs once; listeners may add or remove others, or drop the last reference
  // to this request, so work on a local copy and a local owner.
  auto self = shared_from_this();
  auto listeners = std::move(completed_);
  completed_.clear();
  for (auto& [id, handler] : listeners) {
    // An exception is logged here so that the remaining listeners still get their call.
    try {
      handler(*this);
    } catch (...) {
      Debug::LogCurrentException("web request completion listener");
    }
  }
}

}  // namespace engine
