#include "engine/text/json.h"

#include "engine/resources/files.h"

namespace engine {
namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] ".
std::string WithoutPrefix(const char* what) {
  std::string_view text(what);
  if (text.starts_with("[json.exception.")) {
    auto end = text.find("] ");
    if (end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

}  // namespace

Result<nlohmann::json> Json::Parse(std::string_view text, std::string_view source) {
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    return Failure{std::string(source) + ": invalid JSON: " + WithoutPrefix(e.what())};
  }
}

Result<nlohmann::json> Json::ReadFile(const std::filesystem::path& path) {
  auto text = Files::ReadAllText(path);
  if (!text) return Failure{text.Error()};
  return Parse(*text, path.string());
}

Status Json::WriteFile(const std::filesystem::path& path, const nlohmann::json& value, int indent) {
  std::string text = Dump(value, indent);
  if (indent >= 0) text += '\n';
  return Files::WriteAllTextAtomic(path, text);
}

std::string Json::Dump(const nlohmann::json& value, int indent) {
  return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

const nlohmann::json* Json::Find(const nlohmann::json& node, std::string_view key) {
  if (!node.is_object()) return nullptr;
  auto it = node.find(key);
  return it == node.end() ? nullptr : &*it;
}

}  // namespace engine
