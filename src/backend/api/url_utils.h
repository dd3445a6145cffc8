#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Core::Backend::Api {

// One segment of a request path. A segment with "{" holds a parameter: `Segment` is the name
// between the first "{" and the first "}", with the text around it kept as prefix and postfix.
struct UrlSegmentInfo {
  std::string Segment;
  bool HasPlaceholder = false;
  std::string paramPreFix;
  std::string paramPostFix;

  UrlSegmentInfo() = default;
  UrlSegmentInfo(std::string_view segment);  // NOLINT(google-explicit-constructor)
  UrlSegmentInfo(const char* segment) : UrlSegmentInfo(std::string_view(segment)) {}  // NOLINT

  // prefix + Segment + postfix
  std::string ToString() const;
};

class UrlUtils {
 public:
  // The segments of a path, one leading "/" dropped. Throws ArgumentException (parameter
  // "urlPath") for an empty segment or a segment whose braces do not pair.
  static std::vector<UrlSegmentInfo> UrlSegmentParamSplit(std::string_view urlPath);
  // Every "{" opens while no scope is open, every "}" closes an open one, none is left open.
  static bool ValidateParamScopes(std::string_view segment);
};

}  // namespace Core::Backend::Api
