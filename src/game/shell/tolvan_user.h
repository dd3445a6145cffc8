#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/text/result.h"
#include "game/shell/tolvan_savegame.h"

// Everything the game keeps about one learner between sessions, stored as one JSON document per
// user in the server-synced preferences. Savegames are held by shared pointer because the current
// savegame is one of the list's entries, the very object, not a copy of it.
class TolvanUser {
 public:
  TolvanUser() = default;
  // Copies would share the savegame objects with the original; nothing needs one.
  TolvanUser(const TolvanUser&) = delete;
  TolvanUser& operator=(const TolvanUser&) = delete;
  TolvanUser(TolvanUser&&) = default;
  TolvanUser& operator=(TolvanUser&&) = default;

  std::string LocalUserID = "nul";
  std::int64_t BrisdalUserId = 0;
  std::optional<std::string> FirstName;
  std::optional<std::string> LastName;
  std::optional<std::string> EmailAddress;
  std::int32_t HighScore = 0;
  bool HighScoreIsSavedOnServer = true;
  std::int32_t NumberOfLogins = 0;
  std::vector<std::shared_ptr<TolvanSavegame>> Savegames;

  TolvanSavegame* CurrentSavegame() const { return currentSavegame_.get(); }

  bool CurrentUserHasSaveGame() const { return !Savegames.empty(); }
  // More than one, or a single savegame whose last chapter is finished.
  bool HasMoreThanOneSavegames() const;
  // Whether the latest saved savegame stopped in a chapter after the first one.
  bool LastSavedGameIsNotFinished() const;
  void SetCurrentSavegameToLastSaved();
  // The entry of Savegames that is this very object; none for any other.
  void SetCurrentSaveGame(const TolvanSavegame* savegame);
  // Starts a new game and saves the user. The best finished savegame is kept in front of it;
  // every unfinished one goes.
  void CreateNewSaveGameAndSetCurrent();
  // Raises HighScore to the best savegame total, marking it unsent when it rose.
  void UpdateHighScore();
  std::int32_t GetHighScoreFromDisk() const { return HighScore; }

  // The stored document, compact; a text that is not valid UTF-8 is written with U+FFFD in place.
  std::string ToJsonText() const;
  // The same document as a tree, read from that text.
  nlohmann::ordered_json ToJson() const;
  // A record from its document. The current savegame is joined to the list entry that has its
  // Id and SaveDate, so later changes reach both; one that matches no entry joins the list.
  static engine::Result<TolvanUser> FromJson(const nlohmann::json& node);
  static engine::Result<TolvanUser> FromJsonText(const std::string& text,
                                                 const std::string& source);

 private:
  // The latest SaveDate; among equal dates the last in list order.
  std::shared_ptr<TolvanSavegame> LastSaved() const;

  std::shared_ptr<TolvanSavegame> currentSavegame_;
};
