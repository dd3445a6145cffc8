#include "scoring/achievement_loader.h"

#include <cstdint>
#include <pugixml.hpp>
#include <vector>

#include "app/js_mediator.h"
#include "engine/core/debug.h"
#include "engine/resources/files.h"
#include "engine/resources/resources.h"
#include "engine/text/ascii_case.h"
#include "engine/text/number_text.h"
#include "engine/text/xml.h"

namespace Core {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Room for the levels an achievement has in practice, so reading them moves no level.
constexpr std::size_t kUsualLevels = 3;
// Room for the elements open at once in the document's usual nesting.
constexpr std::size_t kUsualDepth = 8;

// The state of one read. It lives on the stack of Parse, so nothing of a failed read survives it.
// It takes the parsed document's element starts, texts and element ends in document order and
// stops at the first fault. The document's own walk visits the nodes (cheaper than stepping
// through them one accessor call at a time); an element ends when the walk reaches a node that
// is not inside it. Names and texts are views into the document, which outlives the read.
class AchievementsReader : public pugi::xml_tree_walker {
 public:
  AchievementsReader(std::string_view source, const std::string& language)
      : source_(source), language_(language) {
    open_.reserve(kUsualDepth);
  }

  void Read(pugi::xml_document& document) {
    document.traverse(*this);
    if (error_.empty()) CloseFrom(0);
  }

  bool for_each(pugi::xml_node& node) override {
    const pugi::xml_node_type type = node.type();
    if (type != pugi::node_element && type != pugi::node_pcdata) return true;
    const int at = depth();
    CloseFrom(at);
    if (type == pugi::node_element) {
      const std::string_view name = node.name();
      Open(name);
      open_.push_back({at, name});
    } else {
      OnText(node.value());
    }
    return error_.empty();
  }

  engine::Result<AchievementLoader::Assets> Finish() {
    if (!error_.empty()) return engine::Failure{error_};
    return std::move(result_);
  }

 private:
  void Open(std::string_view name) {
    current_ = name;
    if (name == "Achievement") {
      asset_ = AchievementAsset();
      asset_.Levels.reserve(kUsualLevels);
      inAchievement_ = true;
      levelIndex_ = -1;
    } else if (name == "Level") {
      if (!inAchievement_) return Fail("a Level outside an Achievement");
      asset_.AddLevel();
      ++levelIndex_;
    } else if (name == "Title") {
      titleMode_ = true;
      descriptionMode_ = false;
    } else if (name == "Description") {
      descriptionMode_ = true;
      titleMode_ = false;
    }
  }

  // Ends the open elements at `depth` and below, innermost first.
  void CloseFrom(int depth) {
    while (!open_.empty() && open_.back().depth >= depth && error_.empty()) {
      const std::string_view name = open_.back().name;
      open_.pop_back();
      Close(name);
    }
  }

  void Close(std::string_view name) {
    if (name == "Level") {
      titleMode_ = false;
      descriptionMode_ = false;
    } else if (name == "Achievement") {
      result_.push_back(std::move(asset_));
      asset_ = AchievementAsset();
      inAchievement_ = false;
      levelIndex_ = -1;
    }
  }

  void OnText(std::string_view text) {
    const bool isScore = current_ == "Score";
    if (current_ == "SystemName") {
      if (!inAchievement_) return Fail("a SystemName before the first Achievement");
      asset_.SystemName = std::string(text);
    } else if (isScore || current_ == "TargetScore") {
      AchievementLevelData* level = Level(current_);
      if (!level) return;
      const std::optional<std::int32_t> value = engine::ParseInteger<std::int32_t>(text);
      if (!value)
        return Fail(std::string(current_) + " \"" + std::string(text) + "\" is not a whole number");
      (isScore ? level->Score : level->TargetScore) = *value;
    }
    if (!titleMode_ && !descriptionMode_) return;
    AchievementLevelData* level = Level(titleMode_ ? "Title" : "Description");
    if (!level) return;
    // The language is the element's name in lower case.
    textLanguage_ = engine::ToLowerAscii(current_);
    const bool wanted = textLanguage_ == language_;
    // A language given twice keeps its last text, as the level's setters do.
    auto& texts = titleMode_ ? level->Titles : level->Descriptions;
    if (auto [entry, added] = texts.try_emplace(textLanguage_, text); !added)
      entry->second.assign(text);
    if (wanted) (titleMode_ ? level->Title : level->Description).assign(text);
  }

  // The level being read; null with the error set when the achievement has none yet.
  AchievementLevelData* Level(std::string_view what) {
    if (!inAchievement_ || levelIndex_ < 0) {
      Fail("a " + std::string(what) + " before the first Level of achievement \"" +
           asset_.SystemName + "\"");
      return nullptr;
    }
    return &asset_.Levels[static_cast<std::size_t>(levelIndex_)];
  }

  void Fail(const std::string& what) {
    if (error_.empty()) error_ = std::string(source_) + ": " + what;
  }

  std::string_view source_;
  const std::string& language_;
  AchievementLoader::Assets result_;
  AchievementAsset asset_;
  bool inAchievement_ = false;
  int levelIndex_ = -1;
  bool titleMode_ = false;
  bool descriptionMode_ = false;
  // The element opened last: texts belong to it.
  std::string_view current_;
  struct OpenElement {
    int depth;
    std::string_view name;
  };
  std::vector<OpenElement> open_;
  std::string textLanguage_;
  std::string error_;
};

std::optional<AchievementLoader::Assets> LoggedParse(std::string_view text, std::string_view source,
                                                     const std::string& language) {
  engine::Result<AchievementLoader::Assets> assets =
      AchievementLoader::Parse(text, source, language);
  if (!assets) {
    engine::Debug::LogError("The achievements are not loaded: " + assets.Error());
    return std::nullopt;
  }
  return std::move(assets).ToOptional();
}

}  // namespace

void AchievementLevelData::AddTitle(const std::string& language, std::string text) {
  Titles[engine::ToLowerAscii(language)] = std::move(text);
}

void AchievementLevelData::AddDescription(const std::string& language, std::string text) {
  Descriptions[engine::ToLowerAscii(language)] = std::move(text);
}

AchievementLevelData& AchievementAsset::AddLevel() { return Levels.emplace_back(); }

engine::Result<AchievementLoader::Assets> AchievementLoader::Parse(std::string_view text,
                                                                   std::string_view source,
                                                                   const std::string& language) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  auto parsed = engine::Xml::Parse(text, source);
  if (!parsed) return engine::Failure{parsed.Error()};
  AchievementsReader reader(source, language);
  reader.Read(**parsed);
  return reader.Finish();
}

std::optional<AchievementLoader::Assets> AchievementLoader::LoadAchievements(
    const std::string& language) {
  if (const std::optional<std::string>& hosted = JSMediator::Achievements()) {
    // The size only: the document is the company's content, not a diagnostic.
    engine::Debug::Log("Achievements from JSMEDIATOR: " + std::to_string(hosted->size()) +
                       " bytes");
    return LoggedParse(*hosted, "the session's achievements", language);
  }
  const std::string path = engine::ToLowerAscii(JSMediator::ModuleName()) + "/Achievements";
  const std::optional<std::string> resource = engine::Resources::LoadText(path);
  if (!resource) {
    engine::Debug::LogError("ERROR!\nCould not load Achievements");
    return std::nullopt;
  }
  return LoggedParse(*resource, "resource " + path, language);
}

std::optional<AchievementLoader::Assets> AchievementLoader::LoadFile(
    const std::filesystem::path& path, const std::string& language) {
  engine::Result<std::string> text = engine::Files::ReadAllText(path);
  if (!text) {
    engine::Debug::LogWarning("Could not load achievements at " + path.string() + ": " +
                              text.Error());
    return std::nullopt;
  }
  engine::Result<Assets> assets = Parse(*text, path.string(), language);
  if (!assets) {
    engine::Debug::LogWarning("Could not load achievements at " + path.string() + ": " +
                              assets.Error());
    return std::nullopt;
  }
  return std::move(assets).ToOptional();
}

}  // namespace Core
