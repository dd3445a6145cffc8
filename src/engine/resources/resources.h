#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/bytes.h"

namespace engine {

// Resources built into the application: files below "resources/" in the
// content folder, addressed by a path with "/" separators and without
// extension ("Texts", "module/Texts"). The content folder is the
// application's (Application::contentPath: the build's content folder unless
// the --content option or a test sets another).
class Resources {
 public:
  struct TextResource {
    std::string path;  // resource path, without extension
    std::string text;
  };

  static void SetContentRoot(std::filesystem::path root);
  static std::filesystem::path ContentRoot();
  // ContentRoot() / "resources".
  static std::filesystem::path Root();

  // The file for `path` with the first of `extensions` (each with its dot)
  // that exists. Absolute paths and ".." steps are refused, so a resource name
  // taken from outside input cannot reach files beyond the resources folder.
  static std::optional<std::filesystem::path> Find(
      std::string_view path, std::initializer_list<std::string_view> extensions);

  // A text resource: path + ".txt", ".xml" or ".json", the first that exists.
  // Nothing when there is none.
  static std::optional<std::string> LoadText(std::string_view path);
  static std::optional<Bytes> LoadBytes(std::string_view path,
                                        std::initializer_list<std::string_view> extensions);
  // Every text resource in the folder and its sub-folders, sorted by path
  // (byte order), so the order is the same on every machine.
  static std::vector<TextResource> LoadAllTexts(std::string_view folder);
};

}  // namespace engine
