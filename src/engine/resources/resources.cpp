/*
 * Turns a resource name into a file below the content folder and reads it. LoadText goes through
 * LoadBytes to Find, while LoadAllTexts walks a folder itself; both routes pass the name through
 * SafeRelative before joining it to Root(). The content folder is held by Application, so a change
 * made with SetContentRoot applies from the next lookup. Refused names and failed reads are logged
 * as warnings; a name that matches no file gives nothing silently.
 */
#include "engine/resources/resources.h"

#include <algorithm>
#include <array>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/resources/files.h"

namespace engine {
namespace {

// The order is LoadText's priority. LoadText picks the entries by index, so a fourth one would be
// listed by LoadAllTexts but not tried by LoadText until added there.
constexpr std::array<std::string_view, 3> kTextExtensions = {".txt", ".xml", ".json"};

// The resource path as a relative path below the resources folder, or nothing
// when it would leave that folder.
std::optional<std::filesystem::path> SafeRelative(std::string_view path) {
  std::filesystem::path relative(path);
  // Joining an absolute path with "/" would discard Root() altogether.
  if (relative.has_root_path()) return std::nullopt;
  // Whole components are compared, so "a..b" passes, while "a/../b" is refused although it would
  // stay inside.
  for (const auto& part : relative) {
    if (part == "..") return std::nullopt;
  }
  return relative;
}

bool IsTextFile(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  return std::find(kTextExtensions.begin(), kTextExtensions.end(), extension) !=
         kTextExtensions.end();
}

}  // namespace

void Resources::SetContentRoot(std::filesystem::path root) {
  Application::SetContentPath(root.string());
}

std::filesystem::path Resources::ContentRoot() { return Application::contentPath(); }

std::filesystem::path Resources::Root() { return ContentRoot() / "resources"; }

std::optional<std::filesystem::path> Resources::Find(
    std::string_view path, std::initializer_list<std::string_view> extensions) {
  auto relative = SafeRelative(path);
  if (!relative) {
    Debug::LogWarning("Resources: refused the path '" + std::string(path) + "'");
    return std::nullopt;
  }
  // Without this, "" would look for a file named just ".txt" in the resources folder.
  if (path.empty()) return std::nullopt;
  std::filesystem::path base = Root() / *relative;
  for (std::string_view extension : extensions) {
    std::filesystem::path candidate = base;
    // Appends to the name instead of replacing, so "Texts.v2" becomes "Texts.v2.txt", not
    // "Texts.txt".
    candidate += extension;
    if (Files::Exists(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto bytes = LoadBytes(path, {kTextExtensions[0], kTextExtensions[1], kTextExtensions[2]});
  if (!bytes) return std::nullopt;
  return ToText(*bytes);
}

std::optional<Bytes> Resources::LoadBytes(std::string_view path,
                                          std::initializer_list<std::string_view> extensions) {
  auto file = Find(path, extensions);
  if (!file) return std::nullopt;
  auto bytes = Files::ReadAllBytes(*file);
  if (!bytes) {
    Debug::LogWarning("Resources: " + bytes.Error());
    return std::nullopt;
  }
  return std::move(bytes).Value();
}

std::vector<Resources::TextResource> Resources::LoadAllTexts(std::string_view folder) {
  std::vector<TextResource> found;
  auto relative = SafeRelative(folder);
  if (!relative) {
    Debug::LogWarning("Resources: refused the folder '" + std::string(folder) + "'");
    return found;
  }
  std::filesystem::path root = Root();
  // Unlike in Find, an empty name is accepted here and stands for the whole resources folder.
  std::filesystem::path dir = root / *relative;
  if (!Files::DirectoryExists(dir)) return found;

  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && IsTextFile(it->path())) files.push_back(it->path());
  }
  // Strings are compared, not paths: "a-b.txt" comes before "a/c.txt" because '-' sorts below '/',
  // whereas comparing paths part by part would reverse them.
  std::sort(files.begin(), files.end(), [&](const auto& a, const auto& b) {
    return a.lexically_relative(root).generic_string() <
           b.lexically_relative(root).generic_string();
  });
  for (const auto& file : files) {
    auto text = Files::ReadAllText(file);
    if (!text) {
      Debug::LogWarning("Resources: " + text.Error());
      continue;
    }
    std::filesystem::path resource = file.lexically_relative(root);
    // Drops the last extension only. Files "a.txt" and "a.xml" therefore both appear, under the
    // same path "a".
    resource.replace_extension();
    found.push_back({resource.generic_string(), std::move(text).Value()});
  }
  return found;
}

}  // namespace engine
