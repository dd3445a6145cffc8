#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/text/result.h"

namespace Core {

// Small file operations of the framework.
class FileHelper {
 public:
  // The file's lines, each followed by "\n": line ends of any kind ("\r\n", "\r", "\n") become
  // "\n" and a last line without an end gets one. A leading UTF-8 byte-order mark is not text. A
  // file that cannot be read gives the file system's error.
  static engine::Result<std::string> ReadAllText(const std::filesystem::path& file);

  // The content folder's "Resources" folder, with a trailing separator.
  static std::string AbsoluteResourceFolderPath();

  // `name` made safe to use as one file name in a known folder: path separators, control
  // characters and ".." become "_", so outside input (a company name) cannot point the file
  // elsewhere. An empty or all-dots result becomes "_".
  static std::string ToPlainFileName(std::string_view name);

  // Writes the whole file atomically (temporary file, flush, rename): a crash leaves the old or the
  // new content. Failures are logged and returned.
  static engine::Status WriteAllText(const std::filesystem::path& file, std::string_view text);
};

}  // namespace Core
