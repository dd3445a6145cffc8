#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

// Orders header names the way HTTP compares them: without regard to ASCII case.
struct CaseInsensitiveLess {
  bool operator()(std::string_view a, std::string_view b) const;
  using is_transparent = void;
};

using WebHeaderMap = std::map<std::string, std::string, CaseInsensitiveLess>;

// Percent-encoding and small HTTP text helpers shared by the request types.
class WebUtility {
 public:
  // Percent-encodes everything but the unreserved characters (letters, digits, "-._~"), so the
  // result is safe inside a path segment, a query key or a query value.
  static std::string EscapeUrl(std::string_view text);
  // Form encoding (application/x-www-form-urlencoded): like EscapeUrl, but a blank becomes "+".
  static std::string EscapeFormComponent(std::string_view text);
  // Decodes "%XX" sequences; a "%" not followed by two hex digits stays as it is.
  static std::string UnescapeUrl(std::string_view text, bool plusAsSpace = false);

  // The standard reason phrase of a status code ("Not Found"), or empty text when it has none.
  static std::string HttpStatusReason(long code);
  // The reason phrase as one word ("NotFound"); a code without a phrase gives its number.
  static std::string HttpStatusName(long code);
  // "404 Not Found"; the number alone for a code without a phrase.
  static std::string HttpStatusLine(long code);

  // The scheme of an absolute address in lower case ("https"), or empty text for a relative one.
  static std::string UrlScheme(std::string_view url);
  // Resolves a reference (a Location header, a link, a form's action) against the address that
  // gave it. Absolute references are taken verbatim, so a callback address reaches its reader
  // exactly as the server wrote it; empty text when the two do not make an address.
  static std::string ResolveUrl(const std::string& base, const std::string& reference);
  // The address without user info, query and fragment: what log lines may show, since those
  // parts carry passwords and tokens.
  static std::string UrlForLog(std::string_view url);

  static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
};

}  // namespace engine
