/*
 * Turns the console argument "name;value" into a SCORE message on the DataCarrier's bus. Run
 * splits the argument, parses the value, looks the score up and only then publishes, so a failure
 * at any step returns false with nothing sent. Parts after the second are ignored.
 */
#include "app/score_command.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "app/data_carrier.h"
#include "app/message.h"
#include "engine/core/math_types.h"
#include "engine/text/number_text.h"
#include "engine/text/number_text.h"
#include "scoring/score.h"
#include "scoring/score_modificator.h"

namespace Core::ConsoleSystem {

ScoreCommand::ScoreCommand() : ConsoleCommand(kFormat, &ScoreCommand::Run) {}

// "a;;5" gives "a" and "5": the empty stretch between the separators has end equal to start and is
// skipped. A missing separator makes find return npos, which min cuts to the size; start then
// passes the size and the loop ends.
std::vector<std::string> ScoreCommand::SplitArgument(std::string_view argument) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= argument.size()) {
    const std::size_t end = std::min(argument.find(';', start), argument.size());
    if (end > start) parts.emplace_back(argument.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::optional<std::int32_t> ScoreCommand::ParseValue(std::string_view text) {
  return engine::ParseInteger<std::int32_t>(text);
}

bool ScoreCommand::Run(const std::string& argument) {
  const std::vector<std::string> parts = SplitArgument(argument);
  if (parts.size() < 2) return false;
  const std::optional<std::int32_t> value = ParseValue(parts[1]);
  if (!value) return false;
  auto score = Score::GetScoreForName(parts[0]);
  if (!score) return false;
  DataCarrier::Instance().MessageBus().SendMessage(
      MessageSystem::Message::Type::SCORE,
      MessageSystem::MessageData(
          std::make_shared<ScoreModificator>(score, *value, engine::Vector3(0, 0, 0))));
  return true;
}

}  // namespace Core::ConsoleSystem
