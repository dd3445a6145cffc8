/*
 * Builds backend requests and reads parameters out of URLs. The JSON verbs run through WithJson,
 * which creates the request, gives it a download buffer and lets AttachJsonData decide whether
 * there is a body worth sending. Credentials are not added by the builders: callers put them on
 * afterwards with the Set... functions or the chainable With... ones. TryGetUrlParams stands apart
 * and touches no request. No state is kept between calls.
 */
#include "backend/api/http_request_helper.h"

#include <algorithm>
#include <memory>

#include "engine/web/web_form.h"
#include "engine/web/web_utility.h"
#include "foundation/argument_exception.h"

namespace Core::Networking {

HttpRequestHelper::Request HttpRequestHelper::WithJson(const std::string& verb,
                                                       const std::string& url,
                                                       const std::string& jsonData) {
  Request request = engine::WebRequest::Create(url, verb);
  // Create is given only URL and verb, so the buffer that will hold the answer is set here, as in
  // Delete.
  request->SetDownloadHandler(std::make_unique<engine::DownloadHandler>());
  AttachJsonData(*request, jsonData);
  return request;
}

HttpRequestHelper::Request HttpRequestHelper::Create(const std::string& url,
                                                     const std::string& jsonData) {
  return WithJson("CREATE", url, jsonData);
}

HttpRequestHelper::Request HttpRequestHelper::Post(const std::string& url,
                                                   const std::string& jsonData) {
  return WithJson("POST", url, jsonData);
}

HttpRequestHelper::Request HttpRequestHelper::Post(const std::string& url, const Table& postData) {
  engine::WebForm form;
  // Fields are added in key order, because Table is a sorted map.
  for (const auto& [name, value] : postData) form.AddField(name, value);
  return engine::WebRequest::Post(url, form);
}

HttpRequestHelper::Request HttpRequestHelper::Get(const std::string& url) {
  return engine::WebRequest::Get(url);
}

HttpRequestHelper::Request HttpRequestHelper::Head(const std::string& url) {
  return engine::WebRequest::Head(url);
}

HttpRequestHelper::Request HttpRequestHelper::GetTexture(const std::string& uri, bool nonReadable) {
  // The engine's flag means "readable", the opposite of this parameter, hence the negation.
  return engine::WebRequest::GetTexture(uri, !nonReadable);
}

HttpRequestHelper::Request HttpRequestHelper::Put(const std::string& uri,
                                                  const std::string& jsonData) {
  return WithJson("PUT", uri, jsonData);
}

HttpRequestHelper::Request HttpRequestHelper::Patch(const std::string& uri,
                                                    const std::string& jsonData) {
  return WithJson("PATCH", uri, jsonData);
}

HttpRequestHelper::Request HttpRequestHelper::Delete(const std::string& uri) {
  Request request = engine::WebRequest::Create(uri, "DELETE");
  request->SetDownloadHandler(std::make_unique<engine::DownloadHandler>());
  return request;
}

void HttpRequestHelper::AttachJsonData(engine::WebRequest& request, const std::string& jsonData) {
  // Leaving the handler unset also leaves out the JSON content type, since the two are set
  // together.
  if (IsJsonDataEmpty(jsonData)) return;
  request.SetUploadHandler(engine::UploadHandler{
      std::vector<std::uint8_t>(jsonData.begin(), jsonData.end()), kJsonContentType});
}

bool HttpRequestHelper::IsJsonDataEmpty(std::string_view jsonData) {
  constexpr std::string_view kBlanks = " \n\r";
  const std::size_t first = jsonData.find_first_not_of(kBlanks);
  // Empty text and text made only of blanks end here; the substr below needs a real first
  // position.
  if (first == std::string_view::npos) return true;
  const std::size_t last = jsonData.find_last_not_of(kBlanks);
  // Only the outer blanks are cut: " {}\n" compares as "{}", while "{ }" keeps its inner blank and
  // counts as data.
  return jsonData.substr(first, last - first + 1) == "{}";
}

void HttpRequestHelper::SetApiToken(engine::WebRequest& request, const std::string& apiToken) {
  request.SetRequestHeader(kApiTokenHeader, apiToken);
}

void HttpRequestHelper::SetAuthorization(engine::WebRequest& request,
                                         const std::string& accessToken) {
  // The prefix is added here, so callers pass the bare token.
  request.SetRequestHeader(kAuthorizationHeader, "Bearer " + accessToken);
}

HttpRequestHelper::Request HttpRequestHelper::WithApiToken(Request request,
                                                           const std::string& apiToken) {
  if (request) SetApiToken(*request, apiToken);
  return request;
}

HttpRequestHelper::Request HttpRequestHelper::WithAuthToken(Request request,
                                                            const std::string& authToken) {
  if (request) SetAuthorization(*request, authToken);
  return request;
}

HttpRequestHelper::Request HttpRequestHelper::WithRequestHeaders(Request request,
                                                                 const Table& headers) {
  if (request) {
    for (const auto& [name, value] : headers) request->SetRequestHeader(name, value);
  }
  return request;
}

bool HttpRequestHelper::TryGetUrlParams(const std::string& url, std::optional<Table>& parameters) {
  if (url.empty()) throw ArgumentNullException("url");
  const std::size_t queryStart = url.find('?');
  if (queryStart == std::string::npos) {
    parameters.reset();
    return false;
  }
  parameters.emplace();
  std::size_t start = queryStart;
  while (start < url.size()) {
    // start rests on a separator and the search begins one past it. For "x?a=1&b", start 1 and end
    // 5 give "a=1", then start 5 and end 7 give "b", and start 7 ends the loop. A further "?"
    // separates like "&".
    const std::size_t end = std::min(url.find_first_of("?&", start + 1), url.size());
    std::string_view piece(url.data() + start + 1, end - start - 1);
    start = end;
    if (piece.empty()) continue;
    const std::size_t equals = piece.find('=');
    // Splitting comes before unescaping, so an escaped "%26" or "%3D" stays part of its key or
    // value. Without "=", equals is npos and substr takes the whole piece.
    std::string key = engine::WebUtility::UnescapeUrl(piece.substr(0, equals));
    // Only the part up to a further "=" is the value.
    std::string value;
    if (equals != std::string_view::npos) {
      std::string_view rest = piece.substr(equals + 1);
      value = engine::WebUtility::UnescapeUrl(rest.substr(0, rest.find('=')));
    }
    // The key is copied, not moved, because the message still needs it when the insertion is
    // refused. Keys are compared after unescaping, so "a" and "%61" collide.
    if (!parameters->emplace(key, std::move(value)).second) {
      throw ArgumentException("An item with the same key has already been added. Key: " + key,
                              "url");
    }
  }
  // "x?" and "x?&&" reach this point with an empty table and give false, yet parameters is set,
  // unlike for a URL without "?".
  return !parameters->empty();
}

}  // namespace Core::Networking
