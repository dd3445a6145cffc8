#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace devplatform {

// Small helpers shared by the resources for writing answers and reading requests.
class HttpAnswers {
 public:
  static void Json(httplib::Response& res, int status, const nlohmann::ordered_json& body);
  // {"success": false, "status": "<status>", "message": message}
  static void Error(httplib::Response& res, int status, const std::string& message);
  static void Text(httplib::Response& res, int status, const std::string& text);

  // A form field: from a URL-encoded body or query (the parsed parameters) or a multipart part.
  static std::optional<std::string> FormField(const httplib::Request& req, const std::string& key);
  // Every field of a form body in the order sent (URL-encoded), or of a multipart body.
  static std::vector<std::pair<std::string, std::string>> FormFields(const httplib::Request& req);

  // A query or form value parsed as a whole decimal integer; nothing when absent or not one.
  static std::optional<std::int64_t> IntParam(const httplib::Request& req, const std::string& key);
  static std::optional<std::int64_t> ParseInt(const std::string& text);
};

}  // namespace devplatform
