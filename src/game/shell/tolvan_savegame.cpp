/*
 * Keeps one player's progress as a list of chapter entries and turns it into JSON and back. A new
 * record starts with four chapters, the first one open; lookups scan the list by chapter or by
 * lock status. Changes to tags, scores or the open chapter end in Touch, which renews the date and
 * asks the user handler to save. Write and FromJson are a pair: the key names and enum numbers of
 * one must suit the other. Reading stops at the first bad value and hands back a message that
 * names its place.
 */
#include "game/shell/tolvan_savegame.h"

#include <utility>

#include "engine/core/date_text.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/text/json.h"
#include "engine/text/json_writer.h"
#include "game/shell/tolvan_user_handler.h"

namespace {

using Chapters = ScenarioMaster::Chapters;
using LockStatus = ScenarioMaster::ChapterLockStatus;
using Json = nlohmann::json;

// Stored dates carry whole seconds; keeping only those makes a record equal to its read copy.
TolvanSavegame::TimePoint Now() {
  return std::chrono::floor<std::chrono::seconds>(engine::Time::LocalNow());
}

// Builds the place named in error messages: "ChapterData[2]" and "Tags" give
// "ChapterData[2].Tags", while an empty path gives just "Tags".
std::string Where(const std::string& path, const std::string& what) {
  return path.empty() ? what : path + "." + what;
}

// One wrong element fails the whole list, so a caller never gets half of the tags.
engine::Result<std::vector<std::string>> ReadTags(const Json& node, const std::string& path) {
  if (!node.is_array()) return engine::Failure{path + " is not an array of texts"};
  std::vector<std::string> tags;
  for (const Json& tag : node) {
    if (!tag.is_string()) return engine::Failure{path + " holds a value that is not a text"};
    tags.push_back(tag.get<std::string>());
  }
  return tags;
}

// A missing or null Name, or a missing Score, leaves that field as ScoreAndName sets it up; a
// value of the wrong type fails the whole list.
engine::Result<std::vector<ChapterState::ScoreAndName>> ReadScores(const Json& node,
                                                                   const std::string& path) {
  if (!node.is_array()) return engine::Failure{path + " is not an array"};
  std::vector<ChapterState::ScoreAndName> scores;
  for (const Json& entry : node) {
    ChapterState::ScoreAndName score;
    if (!entry.is_object()) return engine::Failure{path + " holds a value that is not an object"};
    if (const Json* name = engine::Json::Find(entry, "Name")) {
      if (name->is_string()) {
        score.Name = name->get<std::string>();
      } else if (!name->is_null()) {
        return engine::Failure{path + ".Name is not a text"};
      }
    }
    if (const Json* value = engine::Json::Find(entry, "Score")) {
      auto number = engine::Json::TryAs<std::int32_t>(*value);
      if (!number) return engine::Failure{path + ".Score is not a whole number"};
      score.Score = *number;
    }
    scores.push_back(std::move(score));
  }
  return scores;
}

// The limit is inclusive, and callers pass the number of the last enumerator they accept. An
// enumerator added after that one would be refused on reading until the limit passed here is moved
// too.
template <class E>
engine::Result<E> ReadEnum(const Json& node, const std::string& path, int last) {
  auto number = engine::Json::TryAs<int>(node);
  if (!number || *number < 0 || *number > last) {
    return engine::Failure{path + " is not a known value"};
  }
  return static_cast<E>(*number);
}

engine::Result<std::int32_t> ReadInt(const Json& node, const std::string& path) {
  auto number = engine::Json::TryAs<std::int32_t>(node);
  if (!number) return engine::Failure{path + " is not a whole number"};
  return *number;
}

// Walks the keys that are present instead of asking for each one, so absent fields keep their
// defaults and unknown keys are skipped without an error.
engine::Result<TolvanSavegame::ChapterScoreAndTags> ReadChapter(const Json& node,
                                                                const std::string& path) {
  if (!node.is_object()) return engine::Failure{path + " is not an object"};
  TolvanSavegame::ChapterScoreAndTags entry;
  // "Tags" and "tags" are one list; the parsed object lists its keys in order, so the lower-case
  // key, which our writer puts second, is the one that stays.
  for (const auto& [key, value] : node.items()) {
    const std::string at = Where(path, key);
    if (key == "Tags" || key == "tags") {
      auto tags = ReadTags(value, at);
      if (!tags) return engine::Failure{tags.Error()};
      entry.tags = std::move(*tags);
    } else if (key == "BelongToChapter") {
      auto chapter = ReadEnum<Chapters>(value, at, static_cast<int>(Chapters::All));
      if (!chapter) return engine::Failure{chapter.Error()};
      entry.BelongToChapter = *chapter;
    } else if (key == "LockStatus") {
      auto status = ReadEnum<LockStatus>(value, at, static_cast<int>(LockStatus::Closed));
      if (!status) return engine::Failure{status.Error()};
      entry.LockStatus = *status;
    } else if (key == "BehaviorScores") {
      auto scores = ReadScores(value, at);
      if (!scores) return engine::Failure{scores.Error()};
      entry.BehaviorScores = std::move(*scores);
    } else if (key == "CaptainRelation" || key == "CORelation") {
      auto relation = ReadInt(value, at);
      if (!relation) return engine::Failure{relation.Error()};
      (key == "CaptainRelation" ? entry.CaptainRelation : entry.CORelation) = *relation;
    }
  }
  return entry;
}

}  // namespace

// Returns 0 for a chapter without scores; negative scores lower the sum.
std::int32_t TolvanSavegame::ChapterScoreAndTags::GetTotalBehaviorScore() const {
  std::int32_t total = 0;
  for (const auto& score : BehaviorScores) total += score.Score;
  return total;
}

// BelongToChapter stays, so the entry can still be found by its chapter afterwards. Nothing is
// stamped or saved here.
void TolvanSavegame::ChapterScoreAndTags::ResetTagsAndScores() {
  BehaviorScores.clear();
  tags.clear();
  CaptainRelation = 0;
  CORelation = 0;
  LockStatus = LockStatus::Closed;
}

// SaveDate is set in the initialiser list because the Id is made from it in the body. Only SignOn
// starts open, which gives GetOpenChapter a result on a new record.
TolvanSavegame::TolvanSavegame() : SaveDate(Now()) {
  Id = MakeId(SaveDate);
  for (Chapters chapter :
       {Chapters::SignOn, Chapters::PreInspection, Chapters::JobPlanning, Chapters::Audit}) {
    ChapterScoreAndTags entry(chapter);
    entry.LockStatus = chapter == Chapters::SignOn ? LockStatus::Open : LockStatus::Closed;
    ChapterData.push_back(std::move(entry));
  }
}

// Joins short date, short time and seconds without separators. The seconds are plain numbers
// without a leading zero, so second 5 adds "5", not "05". Two records made within the same second
// get the same Id.
std::string TolvanSavegame::MakeId(TimePoint when) {
  return engine::DateText::ShortDate(when) + engine::DateText::ShortTime(when) +
         std::to_string(engine::DateText::Second(when));
}

// Chapter entries are compared in list order, so the same chapters in another order make the
// records unequal.
bool TolvanSavegame::operator==(const TolvanSavegame& other) const {
  return Id == other.Id && SaveDate == other.SaveDate && ChapterData == other.ChapterData;
}

// The pointer goes into ChapterData and is valid only until that list grows, is cleared or is
// replaced. Null means no entry has this chapter; with duplicates, the first one is returned.
TolvanSavegame::ChapterScoreAndTags* TolvanSavegame::GetDataForChapter(Chapters chapter) {
  for (auto& entry : ChapterData) {
    if (entry.BelongToChapter == chapter) return &entry;
  }
  return nullptr;
}

// Returns the first open entry in list order, or null when every chapter is closed or finished.
TolvanSavegame::ChapterScoreAndTags* TolvanSavegame::GetOpenChapterData() {
  for (auto& entry : ChapterData) {
    if (entry.LockStatus == LockStatus::Open) return &entry;
  }
  return nullptr;
}

Chapters TolvanSavegame::GetOpenChapter() const {
  for (const auto& entry : ChapterData) {
    if (entry.LockStatus == LockStatus::Open) return entry.BelongToChapter;
  }
  return Chapters::None;
}

// Lets getters that return a reference answer even when the chapter has no entry: it logs the
// failed operation and returns a stand-by entry outside ChapterData. Whatever is written there is
// never saved, and the next call clears it for everyone still holding the reference.
TolvanSavegame::ChapterScoreAndTags& TolvanSavegame::MissingEntry(Chapters chapter,
                                                                  const char* operation) {
  engine::Debug::LogError(std::string("TolvanSavegame.") + operation + ": no entry for chapter " +
                          std::to_string(static_cast<int>(chapter)));
  // Handed out empty each time, so what a caller put in it last time is not seen again.
  missing_ = ChapterScoreAndTags(chapter);
  return missing_;
}

// Hands out the live list, so edits through the reference change the record at once but neither
// renew SaveDate nor trigger a save.
std::vector<std::string>& TolvanSavegame::GetTagsForChapter(Chapters chapter) {
  if (auto* entry = GetDataForChapter(chapter)) return entry->tags;
  return MissingEntry(chapter, "GetTagsForChapter").tags;
}

std::vector<ChapterState::ScoreAndName>& TolvanSavegame::GetScoresForChapter(Chapters chapter) {
  if (auto* entry = GetDataForChapter(chapter)) return entry->BehaviorScores;
  return MissingEntry(chapter, "GetScoresForChapter").BehaviorScores;
}

// Searches by itself because GetDataForChapter is not const. A missing chapter gives 0 without a
// log entry, so it looks the same as a relation of 0.
std::int32_t TolvanSavegame::GetCaptainRelationForChapter(Chapters chapter) const {
  for (const auto& entry : ChapterData) {
    if (entry.BelongToChapter == chapter) return entry.CaptainRelation;
  }
  return 0;
}

std::int32_t TolvanSavegame::GetCoRelationForChapter(Chapters chapter) const {
  for (const auto& entry : ChapterData) {
    if (entry.BelongToChapter == chapter) return entry.CORelation;
  }
  return 0;
}

// Changes the value in memory only; unlike the tag and score setters it does not call Touch.
void TolvanSavegame::SetCaptainRelationForChapter(std::int32_t relation, Chapters chapter) {
  if (auto* entry = GetDataForChapter(chapter)) {
    entry->CaptainRelation = relation;
  } else {
    MissingEntry(chapter, "SetCaptainRelationForChapter");
  }
}

void TolvanSavegame::SetCoRelationForChapter(std::int32_t relation, Chapters chapter) {
  if (auto* entry = GetDataForChapter(chapter)) {
    entry->CORelation = relation;
  } else {
    MissingEntry(chapter, "SetCoRelationForChapter");
  }
}

// Appends to the tags already held instead of replacing them, and keeps duplicates: "a" added to a
// list with "a" gives two.
void TolvanSavegame::SetTagsForChapter(const std::vector<std::string>& tagList, Chapters chapter) {
  if (auto* entry = GetDataForChapter(chapter)) {
    // A copy first: the caller may hand in this entry's own list.
    std::vector<std::string> added = tagList;
    entry->tags.insert(entry->tags.end(), added.begin(), added.end());
  } else {
    MissingEntry(chapter, "SetTagsForChapter");
  }
  Touch();
}

// Adds only scores whose name is not held yet; the first score under a name wins. With "A" at 3
// held, giving "A" at 5 and "B" at 2 leaves "A" at 3 and adds "B".
void TolvanSavegame::SetBehaviorScoresForChapter(
    const std::vector<ChapterState::ScoreAndName>& scoreList, Chapters chapter) {
  if (auto* entry = GetDataForChapter(chapter)) {
    std::vector<ChapterState::ScoreAndName> given = scoreList;
    for (const auto& score : given) {
      bool present = false;
      // The held list is scanned afresh for each score, so a name repeated within the given list
      // is also added only once.
      for (const auto& held : entry->BehaviorScores) present = present || held.Name == score.Name;
      if (!present) entry->BehaviorScores.push_back(score);
    }
  } else {
    MissingEntry(chapter, "SetBehaviorScoresForChapter");
  }
  Touch();
}

void TolvanSavegame::OpenNextChapter(Chapters chapterToOpen) {
  // The old chapter must be finished before the new one is opened, since GetOpenChapterData
  // returns the first open entry and could otherwise pick the new one. Reopening the chapter
  // already open passes through Finished and ends as Open.
  if (auto* open = GetOpenChapterData()) open->LockStatus = LockStatus::Finished;
  if (auto* next = GetDataForChapter(chapterToOpen)) {
    next->LockStatus = LockStatus::Open;
  } else {
    MissingEntry(chapterToOpen, "OpenNextChapter");
  }
  Touch();
}

// Finishes the open chapter without opening another; with no chapter open, only the date and the
// save remain.
void TolvanSavegame::CloseLastChapter() {
  if (auto* open = GetOpenChapterData()) open->LockStatus = LockStatus::Finished;
  Touch();
}

// Counts every entry whatever its lock status, so scores of the chapter in progress are included.
std::int32_t TolvanSavegame::GetTotalScore() const {
  std::int32_t total = 0;
  for (const auto& entry : ChapterData) total += entry.GetTotalBehaviorScore();
  return total;
}

// The Id keeps its first value, so the record can be recognised after its date moves on. Without a
// user handler only the date changes.
void TolvanSavegame::Touch() {
  SaveDate = Now();
  if (TolvanUserHandler::Exists()) TolvanUserHandler::Instance().SaveCurrentUser();
}

// Enums go out as their numbers, so renumbering Chapters or ChapterLockStatus would change the
// meaning of saves already stored.
void TolvanSavegame::Write(engine::JsonWriter& out) const {
  out.BeginObject()
      .Key("Id")
      .Value(Id)
      .Key("SaveDate")
      .Value(engine::DateText::Invariant(SaveDate));
  out.Key("ChapterData").BeginArray();
  for (const auto& entry : ChapterData) {
    // The same list is written twice, under "Tags" and under "tags"; sharing one lambda keeps both
    // copies equal.
    auto tags = [&out, &entry] {
      out.BeginArray();
      for (const auto& tag : entry.tags) out.Value(tag);
      out.EndArray();
    };
    out.BeginObject().Key("Tags");
    tags();
    out.Key("BelongToChapter").Value(static_cast<std::int32_t>(entry.BelongToChapter));
    out.Key("LockStatus").Value(static_cast<std::int32_t>(entry.LockStatus));
    out.Key("BehaviorScores").BeginArray();
    for (const auto& score : entry.BehaviorScores) {
      out.BeginObject().Key("Name").Value(score.Name).Key("Score").Value(score.Score).EndObject();
    }
    out.EndArray().Key("tags");
    tags();
    out.Key("CaptainRelation").Value(entry.CaptainRelation);
    out.Key("CORelation").Value(entry.CORelation).EndObject();
  }
  out.EndArray().EndObject();
}

// Goes through the text made by Write, so the key layout is defined in one place; ordered_json
// keeps the keys in the written order.
nlohmann::ordered_json TolvanSavegame::ToJson() const {
  engine::JsonWriter out;
  Write(out);
  return nlohmann::ordered_json::parse(out.Take());
}

// Starts from a new record, so a missing field keeps its fresh value: without an Id, the one made
// from the current time stays, not one made from the stored SaveDate.
engine::Result<TolvanSavegame> TolvanSavegame::FromJson(const nlohmann::json& node) {
  if (!node.is_object()) return engine::Failure{"a savegame is not an object"};
  TolvanSavegame savegame;
  if (const Json* id = engine::Json::Find(node, "Id")) {
    if (id->is_string()) {
      savegame.Id = id->get<std::string>();
    } else if (!id->is_null()) {
      return engine::Failure{"Id is not a text"};
    }
  }
  if (const Json* date = engine::Json::Find(node, "SaveDate")) {
    auto when = date->is_string() ? engine::DateText::ParseInvariant(date->get<std::string>())
                                  : std::nullopt;
    if (!when) return engine::Failure{"SaveDate is not a date " + engine::Json::Dump(*date)};
    savegame.SaveDate = *when;
  }
  if (const Json* chapters = engine::Json::Find(node, "ChapterData")) {
    if (!chapters->is_array()) return engine::Failure{"ChapterData is not an array"};
    // The four starting chapters must go first, or the entries read would follow them and lookups
    // would find the starting ones. An empty array therefore leaves no chapters at all.
    savegame.ChapterData.clear();
    for (std::size_t i = 0; i < chapters->size(); ++i) {
      auto entry = ReadChapter((*chapters)[i], "ChapterData[" + std::to_string(i) + "]");
      if (!entry) return engine::Failure{entry.Error()};
      savegame.ChapterData.push_back(std::move(*entry));
    }
  }
  return savegame;
}
