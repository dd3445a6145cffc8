#include "backend/content/content_mirror_settings.h"

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/resources/files.h"
#include "engine/text/json.h"
#include "engine/web/web_utility.h"

namespace Core::Utilities {
namespace {

void ReadText(const nlohmann::json& document, const char* key, std::string& target,
              std::string_view source) {
  const nlohmann::json* member = engine::Json::Find(document, key);
  if (!member) return;
  if (member->is_string()) {
    target = member->get<std::string>();
  } else {
    engine::Debug::LogWarning("Content mirror settings: " + std::string(source) + " member \"" +
                              key + "\" is not a text; ignored");
  }
}

}  // namespace

std::string ContentMirrorSettings::RootUrl() const {
  if (host.empty()) return {};
  return "ftp://" + engine::WebUtility::EscapeUrl(user) + ":" +
         engine::WebUtility::EscapeUrl(password) + "@" + host + ":" + std::to_string(kPort) + "/";
}

ContentMirrorSettings ContentMirrorSettings::Load() {
  const std::filesystem::path path =
      std::filesystem::path(engine::Application::ConfigFile(kRelativePath));
  if (!engine::Files::Exists(path)) return {};
  auto text = engine::Files::ReadAllText(path);
  if (!text) {
    engine::Debug::LogWarning("Content mirror settings: cannot read " + path.string() + " (" +
                              text.Error() + "); no mirror");
    return {};
  }
  return Parse(*text, path.string());
}

ContentMirrorSettings ContentMirrorSettings::Parse(std::string_view json, std::string_view source) {
  ContentMirrorSettings settings;
  auto document = engine::Json::Parse(json, source);
  if (!document || !document->is_object()) {
    engine::Debug::LogWarning(
        "Content mirror settings: " +
        (document ? std::string(source) + " is not an object" : document.Error()) + "; no mirror");
    return settings;
  }
  ReadText(*document, "host", settings.host, source);
  ReadText(*document, "user", settings.user, source);
  ReadText(*document, "password", settings.password, source);
  return settings;
}

}  // namespace Core::Utilities
