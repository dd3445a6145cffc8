#pragma once

#include <string>
#include <utility>
#include <vector>

namespace devplatform {

// Text codings the server needs when it writes addresses and pages.
class UrlCoding {
 public:
  // Percent-encodes every byte except the unreserved characters (letters, digits, "-._~").
  static std::string PercentEncode(const std::string& text);
  // Appends key=value pairs (both percent-encoded) to an address, after "?" when it has no
  // query yet, else after "&". A fragment ("#...") stays at the end.
  static std::string AppendQuery(const std::string& url,
                                 const std::vector<std::pair<std::string, std::string>>& params);
  // Decodes "%XX" escapes and, in form values, "+" as a blank; a broken escape stays as it is.
  static std::string PercentDecode(const std::string& text, bool plusIsSpace);
  // The key=value pairs of a URL-encoded form body or query text, in their order.
  static std::vector<std::pair<std::string, std::string>> ParseForm(const std::string& text);
  // Escapes the five characters that are special in HTML text and attribute values.
  static std::string HtmlEscape(const std::string& text);
};

}  // namespace devplatform
