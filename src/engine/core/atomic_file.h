#pragma once

#include <optional>
#include <string>

namespace engine {

// Writes a file so that a crash at any point leaves either the old or the new
// content: temporary file in the same folder, fsync, rename, fsync of the folder.
// Returns an error text, empty on success.
std::string WriteFileAtomically(const std::string& path, const std::string& content);
std::optional<std::string> ReadWholeFile(const std::string& path);

}  // namespace engine
