/*
 * Judges finished requests by their bytes, status or reply text and keeps no state. GetText uses
 * HasByteOrderMark to choose its source, and IsSuccess adds the network check to IsSuccessCode.
 */
#include "foundation/web_request_extensions.h"

#include <algorithm>
#include <cctype>

namespace Core::Extension {

namespace {

// The cast matters because isalnum is undefined for negative char values. Counting the underscore
// keeps "success_rate" from matching.
bool IsWordCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

}  // namespace

bool WebRequestExtensions::HasByteOrderMark(const std::vector<std::uint8_t>& byteArray) {
  if (byteArray.size() < Utf8ByteOrderMark.size()) return false;
  return std::equal(Utf8ByteOrderMark.begin(), Utf8ByteOrderMark.end(), byteArray.begin());
}

std::string WebRequestExtensions::GetText(const engine::LegacyWebRequest& request) {
  const std::vector<std::uint8_t>& bytes = request.Bytes();
  if (!HasByteOrderMark(bytes)) return request.Text();
  // Copies the raw bytes after the three of the mark; a reply of just the mark gives empty text.
  return std::string(bytes.begin() + Utf8ByteOrderMark.size(), bytes.end());
}

bool WebRequestExtensions::IsSuccessCode(long responseCode) {
  return responseCode >= 200 && responseCode < 300;
}

bool WebRequestExtensions::IsSuccess(const engine::WebRequest& request) {
  return !request.IsNetworkError() && IsSuccessCode(request.ResponseCode());
}

bool WebRequestExtensions::ReplyReportsSuccess(std::string_view replyText) {
  static constexpr std::string_view kWord = "success";
  if (replyText.size() < kWord.size()) return false;
  // A hit inside a longer word does not end the scan: in "unsuccessful, then success" the hit at 2
  // is rejected and the one at 19 accepted.
  for (std::size_t i = 0; i + kWord.size() <= replyText.size(); ++i) {
    bool matches = true;
    for (std::size_t k = 0; k < kWord.size() && matches; ++k) {
      matches = std::tolower(static_cast<unsigned char>(replyText[i + k])) == kWord[k];
    }
    if (!matches) continue;
    const bool startsWord = i == 0 || !IsWordCharacter(replyText[i - 1]);
    const std::size_t end = i + kWord.size();
    const bool endsWord = end == replyText.size() || !IsWordCharacter(replyText[end]);
    if (startsWord && endsWord) return true;
  }
  return false;
}

}  // namespace Core::Extension
