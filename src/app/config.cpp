/*
 * Turns the configuration text into settings in two passes: the XML walk only collects pairs of
 * element name and text, and the pairs are assigned once the whole document has parsed. Each text
 * is filed under the latest element started, so the root's name and the nesting do not matter, and
 * of two pairs for one element the later wins. A single function-local instance holds the result
 * for the whole process.
 */
#include "app/config.h"

#include <string_view>
#include <utility>
#include <vector>

#include "app/log.h"
#include "engine/core/debug.h"
#include "engine/text/xml_reader.h"

namespace Core {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Reset assigns defaults over the one object instead of replacing it, so references from
// Instance() stay valid and see the change.
Config& Storage(bool reset) {
  static Config instance;
  if (reset) instance = Config();
  return instance;
}

}  // namespace

Config& Config::Instance() { return Storage(false); }

void Config::Reset() { Storage(true); }

void Config::SetConfigResource(std::optional<std::string> text) {
  configResource_ = std::move(text);
  LoadConfig();
}

void Config::LoadConfig() {
  if (!configResource_ || configResource_->empty()) return;
  std::string_view text = *configResource_;
  // Only the view skips the mark; configResource_ keeps the text as it was given.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  // Set before the walk, so a malformed document counts as loaded too, while a missing or empty
  // text leaves the flag alone.
  loaded_ = true;

  // Collected first, so a document that turns out malformed changes nothing.
  std::vector<std::pair<std::string, std::string>> assignments;
  std::string lastElement;
  engine::Status status =
      engine::XmlReader::Walk(text, "configuration", [&](const engine::XmlEvent& e) {
        if (e.kind == engine::XmlEvent::Kind::ElementStart) {
          lastElement = e.name;
        } else if (e.kind == engine::XmlEvent::Kind::Text) {
          assignments.emplace_back(lastElement, e.text);
        }
      });
  if (!status) {
    engine::Debug::LogError(Extension::Log::MethodError(Extension::Log::Creator("Core.Config"),
                                                        "LoadConfig", status.Error()));
    return;
  }
  for (const auto& [element, value] : assignments) Assign(element, value);
}

bool Config::Assign(const std::string& element, const std::string& text) {
  if (element == "SceneName") {
    sceneName_ = text;
  } else if (element == "RequiredFinishedSchedule") {
    requiredFinishedSchedule_ = text;
  } else if (element == "SurveyLink") {
    surveyLink_ = text;
  } else if (element == "AlternativeSurveyLink") {
    alternativeSurveyLink_ = text;
  } else if (element == "SupportsFullscreen") {
    supportsFullscreen_ = text == "true";
  } else if (element == "ForceFullscreen") {
    forceFullscreen_ = text == "true";
  } else if (element == "SupportsRecovery") {
    supportsRecovery_ = text == "true";
  } else {
    return false;
  }
  return true;
}

}  // namespace Core
