/*
 * Text helpers for HTTP and URLs: ASCII comparison without regard to case, percent encoding and
 * decoding, status phrases, and splitting or resolving addresses. The functions keep no state and
 * report failure through an empty or unchanged result, not by throwing errors of their own. Both
 * escaping functions share one routine, and the status functions draw on one table. ResolveUrl
 * leaves the parsing to libcurl's URL interface.
 */
#include "engine/web/web_utility.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace engine {
namespace {

// Leaves bytes outside A to Z alone, so the result does not depend on the locale and UTF-8 text is
// not altered.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsUnreserved(unsigned char c) {
  return std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.' || c == '~';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Escape(std::string_view text, bool plusForSpace) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // The unsigned value matters: a negative char shifted right would index before the start of
    // kHex. Byte 0xC3 gives 12 and 3, hence "%C3".
    auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      out += ch;
    } else if (plusForSpace && c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

// The size must equal the number of rows. A larger one would add entries with code 0 and a null
// phrase, from which HttpStatusReason(0) would build a string.
constexpr std::array<std::pair<long, const char*>, 45> kReasons{{
    {100, "Continue"},
    {101, "Switching Protocols"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Payload Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {422, "Unprocessable Entity"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
}};

}  // namespace

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
  // Names that differ only in case count as equivalent here, so an ordered container using this
  // comparison keeps one entry for them.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return LowerAscii(x) < LowerAscii(y); });
}

bool WebUtility::EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

std::string WebUtility::EscapeUrl(std::string_view text) { return Escape(text, false); }

std::string WebUtility::EscapeFormComponent(std::string_view text) { return Escape(text, true); }

std::string WebUtility::UnescapeUrl(std::string_view text, bool plusAsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Both digits must lie inside the text. A cut-off or malformed escape such as "%4" or "%zz" is
    // copied as it stands.
    if (c == '%' && i + 2 < text.size()) {
      int high = HexValue(text[i + 1]);
      int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        // Together with the loop's own step this passes all three characters. The output is not
        // decoded again: "%2541" becomes "%41", not "A".
        i += 2;
        continue;
      }
    }
    out += (plusAsSpace && c == '+') ? ' ' : c;
  }
  return out;
}

std::string WebUtility::HttpStatusReason(long code) {
  for (const auto& [value, reason] : kReasons) {
    if (value == code) return reason;
  }
  return {};
}

std::string WebUtility::HttpStatusName(long code) {
  std::string reason = HttpStatusReason(code);
  // A code without a phrase is named by its number, so the result is never empty.
  if (reason.empty()) return std::to_string(code);
  // Turns the phrase into one word: "Non-Authoritative Information" becomes
  // "NonAuthoritativeInformation".
  std::erase_if(reason, [](char c) { return c == ' ' || c == '-'; });
  return reason;
}

std::string WebUtility::HttpStatusLine(long code) {
  std::string reason = HttpStatusReason(code);
  return reason.empty() ? std::to_string(code) : std::to_string(code) + " " + reason;
}

std::string WebUtility::ResolveUrl(const std::string& base, const std::string& reference) {
  // A reference with a scheme is already absolute and is returned without being checked.
  if (!UrlScheme(reference).empty()) return reference;
  CURLU* handle = curl_url();
  if (handle == nullptr) return {};
  std::string resolved;
  if (curl_url_set(handle, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
      curl_url_set(handle, CURLUPART_URL, reference.c_str(), 0) == CURLUE_OK) {
    char* full = nullptr;
    if (curl_url_get(handle, CURLUPART_URL, &full, 0) == CURLUE_OK) {
      resolved = full;
      // libcurl allocated this string, so it has to be released with curl_free after the copy.
      curl_free(full);
    }
  }
  curl_url_cleanup(handle);
  return resolved;
}

std::string WebUtility::UrlScheme(std::string_view url) {
  // RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
  if (url.empty() || std::isalpha(static_cast<unsigned char>(url[0])) == 0) return {};
  for (std::size_t i = 1; i < url.size(); ++i) {
    auto c = static_cast<unsigned char>(url[i]);
    if (c == ':') {
      std::string scheme(url.substr(0, i));
      std::transform(scheme.begin(), scheme.end(), scheme.begin(), LowerAscii);
      return scheme;
    }
    // A character not allowed in a scheme before any colon means there is none, as with the slash
    // in "a/b:c".
    if (std::isalnum(c) == 0 && c != '+' && c != '-' && c != '.') return {};
  }
  return {};
}

std::string WebUtility::UrlForLog(std::string_view url) {
  // find returns npos, the largest value, for a missing character, so the minimum is the first of
  // the two present, or the whole text if neither is.
  std::string out(url.substr(0, std::min(url.find('?'), url.find('#'))));
  // Drop "user:password@" from the authority.
  std::size_t authority = out.find("://");
  if (authority != std::string::npos) {
    authority += 3;
    std::size_t end = out.find('/', authority);
    std::size_t at = out.rfind('@', end == std::string::npos ? out.size() : end);
    if (at != std::string::npos && at >= authority) out.erase(authority, at + 1 - authority);
  }
  return out;
}

}  // namespace engine
