/*
 * Reads text with uniform line ends, writes files whole, and builds the resource folder's path and
 * plain file names. Reading and writing report failure through their result, and a failed write is
 * also logged.
 */
#include "app/file_helper.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/resources/files.h"

namespace Core {

engine::Result<std::string> FileHelper::ReadAllText(const std::filesystem::path& file) {
  auto raw = engine::Files::ReadAllText(file);
  if (!raw) return engine::Failure{raw.Error()};
  std::string_view text = *raw;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

  std::string joined;
  // One byte more than the input is enough: line ends never grow, and at most one "\n" is added at
  // the end.
  joined.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      joined += '\n';
      // Skips the "\n" of a "\r\n" pair, which would otherwise count as a second, empty line.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      joined += c;
    }
  }
  if (!joined.empty() && joined.back() != '\n') joined += '\n';
  return joined;
}

std::string FileHelper::AbsoluteResourceFolderPath() {
  std::string path = engine::Application::contentPath();
  std::replace(path.begin(), path.end(), '\\', '/');
  // An empty content path gets no slash, as "/Resources/" would point at the root.
  if (!path.empty() && path.back() != '/') path += '/';
  return path + "Resources/";
}

std::string FileHelper::ToPlainFileName(std::string_view name) {
  std::string plain;
  plain.reserve(name.size());
  for (char c : name) {
    // Where char is signed, the bytes of letters beyond ASCII are negative and would pass for
    // control characters without this cast.
    const auto u = static_cast<unsigned char>(c);
    plain += (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) ? '_' : c;
  }
  // Runs after the separators are replaced: "../a" is first ".._a", then "__a". The inserted "_"
  // cannot form a new pair with a dot beside it.
  for (std::size_t at = plain.find(".."); at != std::string::npos; at = plain.find("..", at))
    plain.replace(at, 2, "_");
  if (plain.empty() || std::all_of(plain.begin(), plain.end(), [](char c) { return c == '.'; }))
    plain = "_";
  return plain;
}

engine::Status FileHelper::WriteAllText(const std::filesystem::path& file, std::string_view text) {
  engine::Status status = engine::Files::WriteAllTextAtomic(file, text);
  if (!status)
    engine::Debug::LogError("FileHelper: cannot write " + file.string() + ": " + status.Error());
  return status;
}

}  // namespace Core
