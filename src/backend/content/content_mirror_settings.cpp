#include "backend/content/content_mirror_settings.h"

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/text/json.h"
#include "engine/web/web_utility.h"

namespace Core::Utilities {
namespace {

const engine::JsonSettings::Reporting kReporting{"Content mirror settings", "no mirror",
                                                 engine::JsonSettings::MissingFile::Quiet,
                                                 engine::LogLevel::Warning};

void ReadText(const engine::JsonSettings& file, const char* key, std::string& target) {
  if (auto text = file.Text(key, "ignored")) target = std::move(*text);
}

// The settings of a read file, else the defaults. The password never reaches the log.
ContentMirrorSettings From(const std::optional<engine::JsonSettings>& file) {
  ContentMirrorSettings settings;
  if (!file) return settings;
  ReadText(*file, "host", settings.host);
  ReadText(*file, "user", settings.user);
  ReadText(*file, "password", settings.password);
  return settings;
}

}  // namespace

std::string ContentMirrorSettings::RootUrl() const {
  if (host.empty()) return {};
  return "ftp://" + engine::WebUtility::EscapeUrl(user) + ":" +
         engine::WebUtility::EscapeUrl(password) + "@" + host + ":" + std::to_string(kPort) + "/";
}

ContentMirrorSettings ContentMirrorSettings::Load() {
  return From(engine::JsonSettings::Load(
      std::filesystem::path(engine::Application::ConfigFile(kRelativePath)), kReporting));
}

ContentMirrorSettings ContentMirrorSettings::Parse(std::string_view json, std::string_view source) {
  return From(engine::JsonSettings::Parse(json, source, kReporting));
}

}  // namespace Core::Utilities
