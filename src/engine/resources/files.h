#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "engine/text/bytes.h"
#include "engine/text/result.h"

namespace engine {

// File access for everything the app keeps on disk. Writes are atomic: the
// data goes to a temporary file in the same folder, is flushed to the disk and
// then renamed over the target, so a crash leaves either the old or the new
// file, never a torn one. Missing parent folders are created. New files are
// readable by the user only; a replaced file keeps its mode. A writer killed
// before the rename leaves its temporary file ("<name>.tmp-<pid>-<n>"); the next
// write, read or delete of that file removes such leftovers of writers that are
// gone, never one that a running process may still be writing.
class Files {
 public:
  static bool Exists(const std::filesystem::path& path);
  static bool DirectoryExists(const std::filesystem::path& path);

  static Result<std::string> ReadAllText(const std::filesystem::path& path);
  static Result<Bytes> ReadAllBytes(const std::filesystem::path& path);

  static Status WriteAllTextAtomic(const std::filesystem::path& path, std::string_view text);
  static Status WriteAllBytesAtomic(const std::filesystem::path& path,
                                    std::span<const std::uint8_t> bytes);

  // Deleting a file that is not there succeeds.
  static Status Delete(const std::filesystem::path& path);
  static Status CreateDirectories(const std::filesystem::path& path);
};

}  // namespace engine
