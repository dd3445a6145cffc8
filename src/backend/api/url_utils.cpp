#include "backend/api/url_utils.h"

#include "foundation/argument_exception.h"

namespace Core::Backend::Api {

UrlSegmentInfo::UrlSegmentInfo(std::string_view segment) {
  const std::size_t open = segment.find('{');
  if (open == std::string_view::npos) {
    Segment = std::string(segment);
    return;
  }
  HasPlaceholder = true;
  const std::size_t close = segment.find('}');
  paramPreFix = std::string(segment.substr(0, open));
  if (close == std::string_view::npos || close < open) {
    Segment = std::string(segment.substr(open + 1));
    return;
  }
  Segment = std::string(segment.substr(open + 1, close - open - 1));
  paramPostFix = std::string(segment.substr(close + 1));
}

std::string UrlSegmentInfo::ToString() const { return paramPreFix + Segment + paramPostFix; }

std::vector<UrlSegmentInfo> UrlUtils::UrlSegmentParamSplit(std::string_view urlPath) {
  const std::string path(urlPath);
  std::string_view rest = urlPath;
  if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  std::vector<UrlSegmentInfo> segments;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = rest.find('/', start);
    std::string_view piece =
        rest.substr(start, slash == std::string_view::npos ? rest.npos : slash - start);
    if (piece.empty()) {
      throw ArgumentException("Url-path invalid: [" + path + "] the path has empty segment",
                              "urlPath");
    }
    if (piece.find_first_of("{}") != std::string_view::npos && !ValidateParamScopes(piece)) {
      throw ArgumentException(
          "Url-path invalid: [" + path + "] invalid segment: " + std::string(piece), "urlPath");
    }
    segments.emplace_back(piece);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return segments;
}

bool UrlUtils::ValidateParamScopes(std::string_view segment) {
  bool open = false;
  for (char c : segment) {
    if (c == '{') {
      if (open) return false;
      open = true;
    } else if (c == '}') {
      if (!open) return false;
      open = false;
    }
  }
  return !open;
}

}  // namespace Core::Backend::Api
