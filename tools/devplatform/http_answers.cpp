/*
 * Writes JSON, error and plain-text answers and reads numbers and form fields out of requests, so
 * that handlers share one way of doing each. Error builds its body and hands it to Json; IntParam
 * fetches the text and hands it to ParseInt. Numbers and single fields that are absent come back
 * as an empty optional, which the caller has to check.
 */
#include "devplatform/http_answers.h"

#include <httplib.h>

#include <charconv>

#include "devplatform/url_coding.h"

namespace devplatform {

void HttpAnswers::Json(httplib::Response& res, int status, const nlohmann::ordered_json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void HttpAnswers::Error(httplib::Response& res, int status, const std::string& message) {
  nlohmann::ordered_json body;
  body["success"] = false;
  body["status"] = std::to_string(status);
  body["message"] = message;
  Json(res, status, body);
}

void HttpAnswers::Text(httplib::Response& res, int status, const std::string& text) {
  res.status = status;
  res.set_content(text, "text/plain; charset=utf-8");
}

std::optional<std::string> HttpAnswers::FormField(const httplib::Request& req,
                                                  const std::string& key) {
  // A multipart part wins over a parameter of the same name. A field sent empty gives an empty
  // string, not nullopt.
  if (req.has_file(key)) return req.get_file_value(key).content;
  if (req.has_param(key)) return req.get_param_value(key);
  return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> HttpAnswers::FormFields(
    const httplib::Request& req) {
  if (req.is_multipart_form_data()) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& [name, part] : req.files) fields.emplace_back(name, part.content);
    return fields;
  }
  // Reads only the body, so parameters of the query are not among the fields.
  return UrlCoding::ParseForm(req.body);
}

std::optional<std::int64_t> HttpAnswers::ParseInt(const std::string& text) {
  std::int64_t value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  const auto result = std::from_chars(begin, end, value);
  // The whole text must be used up: "12" and "-5" parse, while "12a", "+5", " 5" and
  // 9223372036854775808, one past the largest value, give nothing.
  if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

std::optional<std::int64_t> HttpAnswers::IntParam(const httplib::Request& req,
                                                  const std::string& key) {
  if (!req.has_param(key)) return std::nullopt;
  return ParseInt(req.get_param_value(key));
}

}  // namespace devplatform
