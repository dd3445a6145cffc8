#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/highlander.h"
#include "scoring/minigame_collection.h"

namespace Core {

// The loaded quiz data. Wakes by reading the text the hosting page handed to the session context,
// or else the module's text resource "<module>/Minigames", and links every basket to its
// questions. A missing, empty or unreadable document leaves no data and a log line naming the
// source and its size; the document itself is never logged (it is content, and may be large).
class Minigames : public Utilities::Highlander<Minigames> {
 public:
  static constexpr const char* kResourceName = "/Minigames";

  void OnAwake() override;

  // The loaded data, or none.
  const std::optional<Core::MinigameCollection>& MinigameCollection() const { return data_; }

  // Reads `text` (named `source` in the log) as the quiz data, replacing what was loaded; false
  // when it could not be read, which keeps what was loaded before.
  bool Load(std::string_view text, const std::string& source);

 private:
  void Write(engine::LogLevel level, const std::string& text) const;

  std::optional<Core::MinigameCollection> data_;
};

}  // namespace Core
