/*
 * Keeps a learner's savegames, current game and high score in step, and turns the record into JSON
 * and back. The methods here hold to one rule: currentSavegame_ is null or the very object of an
 * entry in Savegames. The setters pick from the list, a new game goes into both, and FromJson
 * restores the link, which the text cannot express. Reading reports errors as values: the first
 * failure ends it, and FromJsonText adds the source's name. A missing member is no error and
 * leaves the default of a new record.
 */
#include "game/shell/tolvan_user.h"

#include <utility>

#include "engine/core/debug.h"
#include "engine/text/json.h"
#include "engine/text/json_writer.h"
#include "game/shell/tolvan_user_handler.h"

namespace {

using Chapters = ScenarioMaster::Chapters;
using LockStatus = ScenarioMaster::ChapterLockStatus;
using Json = nlohmann::json;

// A text member; null reads as none. Other kinds are an error.
engine::Status ReadText(const Json& node, const char* key, std::optional<std::string>& out) {
  const Json* member = engine::Json::Find(node, key);
  if (member == nullptr) return {};
  if (member->is_null()) {
    out.reset();
  } else if (member->is_string()) {
    out = member->get<std::string>();
  } else {
    return engine::Failure{std::string(key) + " is not a text"};
  }
  return {};
}

// Reads a number or a flag. Unlike in ReadText, null gets no special treatment: it goes to TryAs
// like any other value, and a failed conversation leaves the target as it was.
template <class T>
engine::Status ReadValue(const Json& node, const char* key, T& out) {
  const Json* member = engine::Json::Find(node, key);
  if (member == nullptr) return {};
  auto value = engine::Json::TryAs<T>(*member);
  if (!value) return engine::Failure{std::string(key) + " holds " + engine::Json::Dump(*member)};
  out = *value;
  return {};
}

}  // namespace

bool TolvanUser::HasMoreThanOneSavegames() const {
  // No savegame gives false and two or more give true; only a single one needs the look at its
  // Audit chapter below.
  if (Savegames.size() != 1) return Savegames.size() > 1;
  for (const auto& entry : Savegames.front()->ChapterData) {
    if (entry.BelongToChapter == Chapters::Audit) return entry.LockStatus == LockStatus::Finished;
  }
  return false;
}

std::shared_ptr<TolvanSavegame> TolvanUser::LastSaved() const {
  std::shared_ptr<TolvanSavegame> last;
  for (const auto& savegame : Savegames) {
    // Starting from null, an empty list returns null, and SetCurrentSavegameToLastSaved then
    // leaves no current savegame.
    if (!last || savegame->SaveDate >= last->SaveDate) last = savegame;
  }
  return last;
}

bool TolvanUser::LastSavedGameIsNotFinished() const {
  auto last = LastSaved();
  if (!last) return false;
  const Chapters open = last->GetOpenChapter();
  return open == Chapters::PreInspection || open == Chapters::JobPlanning ||
         open == Chapters::Audit;
}

void TolvanUser::SetCurrentSavegameToLastSaved() { currentSavegame_ = LastSaved(); }

void TolvanUser::SetCurrentSaveGame(const TolvanSavegame* savegame) {
  // Entries are compared by address, so a null pointer or an equal copy of a savegame leaves none
  // current.
  currentSavegame_.reset();
  for (const auto& entry : Savegames) {
    if (entry.get() == savegame) currentSavegame_ = entry;
  }
}

void TolvanUser::CreateNewSaveGameAndSetCurrent() {
  // A savegame without an open chapter has all four finished. Its results are the learner's
  // record of a whole run, so the best of them stays (the first of equal totals).
  std::shared_ptr<TolvanSavegame> kept;
  for (const auto& savegame : Savegames) {
    if (savegame->GetOpenChapter() != Chapters::None) continue;
    // Totals of 40, 70 and 70 keep the second savegame.
    if (!kept || savegame->GetTotalScore() > kept->GetTotalScore()) kept = savegame;
  }
  // The shared pointer in kept holds its savegame alive through the clear. Afterwards the list has
  // one or two entries, with the new game last.
  Savegames.clear();
  if (kept) Savegames.push_back(std::move(kept));
  auto fresh = std::make_shared<TolvanSavegame>();
  Savegames.push_back(fresh);
  currentSavegame_ = std::move(fresh);
  if (TolvanUserHandler::Exists()) {
    // Saving comes last, when the list and the current savegame already agree.
    TolvanUserHandler::Instance().SaveCurrentUser();
  } else {
    engine::Debug::LogWarning("New savegame made without a user handler; it is not stored");
  }
}

void TolvanUser::UpdateHighScore() {
  for (const auto& savegame : Savegames) {
    const std::int32_t total = savegame->GetTotalScore();
    // The score never falls here, and an equal total leaves the server flag alone. From 80, totals
    // of 60, 95 and 90 give 95.
    if (total > HighScore) {
      HighScore = total;
      HighScoreIsSavedOnServer = false;
    }
  }
}

std::string TolvanUser::ToJsonText() const {
  // Written straight as text: the record is saved after every change of a chapter, and a tree
  // of twenty savegames costs several times the writing of it.
  engine::JsonWriter out;
  out.BeginObject().Key("CurrentSavegame");
  // The current savegame is written in full here and again in the list; FromJson joins the two.
  if (currentSavegame_) {
    currentSavegame_->Write(out);
  } else {
    out.Null();
  }
  out.Key("LocalUserID").Value(LocalUserID).Key("BrisdalUserId").Value(BrisdalUserId);
  // The pairs hold pointers to the optionals, so the names are not copied: *text is the optional
  // and **text its string.
  for (const auto& [key, text] :
       {std::pair{"FirstName", &FirstName}, std::pair{"LastName", &LastName},
        std::pair{"EmailAddress", &EmailAddress}}) {
    out.Key(key);
    if (*text) {
      out.Value(**text);
    } else {
      out.Null();
    }
  }
  out.Key("HighScore").Value(HighScore);
  out.Key("HighScoreIsSavedOnServer").Value(HighScoreIsSavedOnServer);
  out.Key("NumberOfLogins").Value(NumberOfLogins);
  out.Key("Savegames").BeginArray();
  for (const auto& savegame : Savegames) savegame->Write(out);
  out.EndArray().EndObject();
  return out.Take();
}

nlohmann::ordered_json TolvanUser::ToJson() const {
  // The ordered type keeps the members in the order in which they were written.
  return nlohmann::ordered_json::parse(ToJsonText());
}

engine::Result<TolvanUser> TolvanUser::FromJson(const nlohmann::json& node) {
  if (!node.is_object()) return engine::Failure{"the user record is not an object"};
  TolvanUser user;
  // Starts from the default, so a missing id stays "nul", while an explicit null empties the
  // optional and becomes "" below.
  std::optional<std::string> localId = user.LocalUserID;
  // All eight reads run before the loop looks at a result. If both FirstName and HighScore are
  // wrong, the error names FirstName, which comes first in the list.
  for (auto status :
       {ReadText(node, "LocalUserID", localId), ReadText(node, "FirstName", user.FirstName),
        ReadText(node, "LastName", user.LastName),
        ReadText(node, "EmailAddress", user.EmailAddress),
        ReadValue(node, "BrisdalUserId", user.BrisdalUserId),
        ReadValue(node, "HighScore", user.HighScore),
        ReadValue(node, "HighScoreIsSavedOnServer", user.HighScoreIsSavedOnServer),
        ReadValue(node, "NumberOfLogins", user.NumberOfLogins)}) {
    if (!status) return engine::Failure{status.Error()};
  }
  user.LocalUserID = localId.value_or("");
  if (const Json* list = engine::Json::Find(node, "Savegames"); list && !list->is_null()) {
    if (!list->is_array()) return engine::Failure{"Savegames is not an array"};
    for (std::size_t i = 0; i < list->size(); ++i) {
      auto savegame = TolvanSavegame::FromJson((*list)[i]);
      if (!savegame) {
        // One bad savegame rejects the whole record; the index tells which, as in "Savegames[2]: "
        // for the third.
        return engine::Failure{"Savegames[" + std::to_string(i) + "]: " + savegame.Error()};
      }
      user.Savegames.push_back(std::make_shared<TolvanSavegame>(std::move(*savegame)));
    }
  }
  if (const Json* current = engine::Json::Find(node, "CurrentSavegame");
      current && !current->is_null()) {
    auto savegame = TolvanSavegame::FromJson(*current);
    if (!savegame) return engine::Failure{"CurrentSavegame: " + savegame.Error()};
    // The document holds the current savegame a second time; joining it to its entry keeps one
    // object, so a change made through either is stored once and not overwritten by the other.
    for (const auto& entry : user.Savegames) {
      // Both must match. The loop does not stop at a match, so the last matching entry wins.
      if (entry->Id == savegame->Id && entry->SaveDate == savegame->SaveDate) {
        user.currentSavegame_ = entry;
      }
    }
    if (!user.currentSavegame_) {
      engine::Debug::LogWarning("The user record's current savegame " + savegame->Id +
                                " is not among its savegames; it is added to them");
      // Moved only after the warning has used its Id. The same pointer then goes into the list, so
      // both still share one object.
      user.currentSavegame_ = std::make_shared<TolvanSavegame>(std::move(*savegame));
      user.Savegames.push_back(user.currentSavegame_);
    }
  }
  return user;
}

engine::Result<TolvanUser> TolvanUser::FromJsonText(const std::string& text,
                                                    const std::string& source) {
  auto doc = engine::Json::Parse(text, source);
  if (!doc) return engine::Failure{doc.Error()};
  auto user = FromJson(*doc);
  // FromJson does not know where its tree came from, so the source is put in front of its message
  // here; a parse error is passed on unchanged.
  if (!user) return engine::Failure{source + ": " + user.Error()};
  return user;
}
