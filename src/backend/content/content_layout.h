#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace Core::Utilities {

// Where content lies: on the content host and its mirror, in the device cache and among the
// built-in resources. Company and module come from the session context.
struct ContentLayout {
  // company + "/" + module + "/"; an unset company gives an empty first segment.
  static std::string ModuleFolder();
  // The content host's root for the session: "/data-test/" when the data address contains
  // "test", else "/data-prod/", after the host root.
  static std::string WebRoot(const std::string& hostRoot, const std::string& dataAddress);
  // `text` with every occurrence of each fragment removed.
  static std::string RemoveAll(std::string text, std::initializer_list<std::string_view> fragments);
  // True for a reply the content host gives for a missing file.
  static bool IsBlobNotFound(std::string_view body);
};

}  // namespace Core::Utilities
