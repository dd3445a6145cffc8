#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/web/web_request.h"

namespace Core::Networking {

// Builders of the backend's web requests: JSON bodies and the two credential headers. Nothing is
// sent here; callers send the request (usually through WebRequestPromiseExtensions::Promise).
class HttpRequestHelper {
 public:
  using Request = engine::WebRequest::Ptr;
  using Table = std::map<std::string, std::string>;

  static constexpr const char* kJsonContentType = "application/json";
  static constexpr const char* kApiTokenHeader = "API-Token";
  static constexpr const char* kAuthorizationHeader = "Authorization";

  // Verb "CREATE", download buffer, the JSON body attached (AttachJsonData).
  static Request Create(const std::string& url, const std::string& jsonData);
  static Request Post(const std::string& url, const std::string& jsonData);
  // The form-encoded POST of a table of fields.
  static Request Post(const std::string& url, const Table& postData);
  static Request Get(const std::string& url);
  static Request Head(const std::string& url);
  static Request GetTexture(const std::string& uri, bool nonReadable = false);
  static Request Put(const std::string& uri, const std::string& jsonData);
  static Request Patch(const std::string& uri, const std::string& jsonData);
  static Request Delete(const std::string& uri);

  // Attaches the text's UTF-8 bytes as an "application/json" body, unless IsJsonDataEmpty.
  static void AttachJsonData(engine::WebRequest& request, const std::string& jsonData);
  // True for empty text and for "{}" with blanks, line feeds and carriage returns around it.
  static bool IsJsonDataEmpty(std::string_view jsonData);

  static void SetApiToken(engine::WebRequest& request, const std::string& apiToken);
  static void SetAuthorization(engine::WebRequest& request, const std::string& accessToken);
  // As above on a request that may be none, which passes through.
  static Request WithApiToken(Request request, const std::string& apiToken);
  static Request WithAuthToken(Request request, const std::string& authToken);
  static Request WithRequestHeaders(Request request, const Table& headers);

  // The query parameters of a URL, keys and values unescaped; a parameter without "=" has an
  // empty value. Nothing (false) without "?"; true when at least one parameter was found.
  // Throws ArgumentNullException for an empty url and ArgumentException for a repeated key.
  static bool TryGetUrlParams(const std::string& url, std::optional<Table>& parameters);

 private:
  static Request WithJson(const std::string& verb, const std::string& url,
                          const std::string& jsonData);
};

}  // namespace Core::Networking
