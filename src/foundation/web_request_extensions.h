#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/web/legacy_web_request.h"
#include "engine/web/web_request.h"

namespace Core::Extension {

// Reading finished web requests: text without a leading UTF-8 byte-order mark, and whether a
// request succeeded. Stateless.
class WebRequestExtensions {
 public:
  static constexpr std::array<std::uint8_t, 3> Utf8ByteOrderMark{0xEF, 0xBB, 0xBF};

  // True exactly when the bytes begin with the UTF-8 byte-order mark.
  static bool HasByteOrderMark(const std::vector<std::uint8_t>& byteArray);

  // The reply text of a finished older request, without a leading byte-order mark.
  static std::string GetText(const engine::LegacyWebRequest& request);

  // A finished newer request succeeded when no network error was reported and the reply's status
  // is 2xx. A redirect that was not followed (3xx) carries no result, so it is not success.
  static bool IsSuccess(const engine::WebRequest& request);
  static bool IsSuccessCode(long responseCode);

  // Whether a reply text reports success: the word "success" standing on its own (not part of a
  // longer word such as "unsuccessful" or "successive"), in any letter case. Servers of the older
  // score service answer with texts like "success" or "{"status":"success"}".
  static bool ReplyReportsSuccess(std::string_view replyText);
};

}  // namespace Core::Extension
