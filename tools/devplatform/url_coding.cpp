/*
 * Converts text between its plain form and the forms used in URLs, form bodies and HTML.
 * AppendQuery builds on PercentEncode, and ParseForm on PercentDecode with plus read as a space.
 * The functions keep no state, and malformed escapes are passed through instead of being reported.
 */
#include "devplatform/url_coding.h"

#include <algorithm>

namespace devplatform {

std::string UrlCoding::PercentEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Reading bytes as unsigned keeps the table index within 0 to 15. Byte 0xC3 gives indices 12 and
  // 3, hence "%C3"; a signed char could give a negative index.
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0f]);
    }
  }
  return out;
}

std::string UrlCoding::AppendQuery(const std::string& url,
                                   const std::vector<std::pair<std::string, std::string>>& params) {
  std::string base = url;
  std::string fragment;
  // The fragment is set aside because a query must stand before it. Adding b = "2 3" to
  // "/a?x=1#top" gives "/a?x=1&b=2%203#top".
  if (const auto hash = base.find('#'); hash != std::string::npos) {
    fragment = base.substr(hash);
    base.resize(hash);
  }
  bool hasQuery = base.find('?') != std::string::npos;
  for (const auto& [key, value] : params) {
    // Only the first parameter can need the '?'. A URL already ending in '?' or '&' gets no second
    // separator.
    if (!hasQuery) {
      base.push_back('?');
      hasQuery = true;
    } else if (base.back() != '?' && base.back() != '&') {
      base.push_back('&');
    }
    base += PercentEncode(key) + "=" + PercentEncode(value);
  }
  return base + fragment;
}

std::string UrlCoding::PercentDecode(const std::string& text, bool plusIsSpace) {
  const auto hexValue = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Both digits must exist and be hexadecimal, otherwise the '%' is copied as it stands: "%41"
    // becomes 4 * 16 + 1 = 65, 'A', while "%4" and "%zz" stay unchanged.
    if (c == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    // An encoded plus, "%2B", was handled above, so it remains a plus even when plusIsSpace is
    // set.
    out.push_back(plusIsSpace && c == '+' ? ' ' : c);
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> UrlCoding::ParseForm(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> fields;
  std::size_t start = 0;
  while (start <= text.size()) {
    // Without a further '&' the piece runs to the end of the text, and start then passes the size,
    // which ends the loop. Empty pieces are skipped: "a=1&&b" gives ("a", "1") and ("b", "").
    const std::size_t end = std::min(text.find('&', start), text.size());
    const std::string piece = text.substr(start, end - start);
    if (!piece.empty()) {
      // Splitting at the first '=' and before decoding keeps separators inside values: "a=b=c"
      // gives the value "b=c", and an encoded '&' cannot split a field.
      const auto eq = piece.find('=');
      const std::string key = piece.substr(0, eq);
      const std::string value = eq == std::string::npos ? std::string() : piece.substr(eq + 1);
      fields.emplace_back(PercentDecode(key, true), PercentDecode(value, true));
    }
    start = end + 1;
  }
  return fields;
}

// Works in one pass over the input, so the ampersands it writes are not escaped again. Text that
// is already escaped would be escaped a second time. Both quote characters are covered, so the
// result also fits inside a quoted attribute.
std::string UrlCoding::HtmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

}  // namespace devplatform
