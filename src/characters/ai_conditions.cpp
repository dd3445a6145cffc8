// What the condition states of a behaviour kernel decide. Each looks at the world once per tick
// and takes one of its exits; the kernel leaves the state at its next tick.

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

#include "app/log.h"
#include "characters/ai_agent.h"
#include "characters/ai_kernel.h"
#include "characters/character.h"
#include "engine/core/culture.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/text/ascii_case.h"
#include "player/player.h"

namespace Core {
namespace {

std::string Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return std::string(text);
}

std::optional<double> Number(const std::string& text) {
  return engine::Culture::Current().ParseNumber(Trimmed(text));
}

// Text order as people read it: letters compare without regard to case first, and only texts
// that differ in nothing else put the lower-case one first.
int CompareTexts(const std::string& a, const std::string& b) {
  const int folded = engine::ToLowerAscii(a).compare(engine::ToLowerAscii(b));
  if (folded != 0) return folded;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    return std::islower(static_cast<unsigned char>(a[i])) ? -1 : 1;
  }
  return 0;
}

template <class T>
bool Compare(const T& left, const std::string& op, const T& right) {
  if (op == "<") return left < right;
  if (op == "<=") return left <= right;
  if (op == "==") return left == right;
  if (op == ">=") return left >= right;
  if (op == ">") return left > right;
  return left != right;
}

void RemoveAll(std::string& text, const std::string& part) {
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at))
    text.erase(at, part.size());
}

// Ground-plane distance between the learner and the agent's character; infinite without either.
float GroundDistanceToPlayer(const AIAgent* agent) {
  Player* player = Player::Instance();
  if (player == nullptr || agent == nullptr || !agent->HasOwner()) {
    return std::numeric_limits<float>::infinity();
  }
  return engine::GroundDistance(player->Owner().GetTransform().position(),
                                agent->Owner().GetTransform().position());
}

Character* CharacterOf(const AIAgent* agent) {
  return agent != nullptr && agent->HasOwner() ? agent->Owner().GetComponent<Character>() : nullptr;
}

}  // namespace

// ---- Shared checks -----------------------------------------------------------------------------

void AICondition::ReportOnce(const std::string& problem, bool asWarning) {
  if (reported_) return;
  reported_ = true;
  const std::string where = "kernel '" + (Kernel != nullptr ? Kernel->Name : std::string()) +
                            "' state '" + Name + "' (" + std::to_string(Id) + "): " + problem;
  const Extension::Log::Creator creator(this);
  if (asWarning) {
    engine::Debug::LogWarning(Extension::Log::MethodWarning(creator, "CheckCondition", where));
  } else {
    engine::Debug::LogError(Extension::Log::MethodError(creator, "CheckCondition", where));
  }
}

const AIStateExit* AICondition::ExitAt(std::size_t index) {
  if (index < Exits.size()) return Exits[index].get();
  ReportOnce(Exits.empty() ? "has no exit and stays"
                           : "needs " + std::to_string(index + 1) + " exits, has " +
                                 std::to_string(Exits.size()));
  return nullptr;
}

void AICondition::RequireConditionExits() {
  const bool allConditionExits = std::all_of(Exits.begin(), Exits.end(), [](const auto& exit) {
    return dynamic_cast<const AIStateExitCondition*>(exit.get()) != nullptr;
  });
  if (!allConditionExits) ReportOnce("expects AIStateExitCondition exits only");
}

// ---- The conditions ----------------------------------------------------------------------------

void AIConditionDistance::CheckCondition() {
  RequireConditionExits();
  const float distance = GroundDistanceToPlayer(Agent);
  for (const auto& exit : Exits) {
    const std::optional<double> limit = Number(exit->Name);
    if (limit && *limit > static_cast<double>(distance)) {
      TakeExit(*exit);
      return;
    }
  }
  if (const AIStateExit* last = ExitAt(Exits.empty() ? 0 : Exits.size() - 1)) TakeExit(*last);
}

void AIConditionRandom::CheckCondition() {
  if (ExitAt(0) == nullptr) return;
  std::vector<float> weights;
  float sum = 0;
  for (const auto& exit : Exits) {
    std::string text = Trimmed(exit->Name);
    RemoveAll(text, "%");
    const float weight = static_cast<float>(Number(text).value_or(0.0));
    weights.push_back(weight);
    sum += weight;
  }
  const float r = engine::Random::Range(0.0f, sum);
  float running = 0;
  for (std::size_t i = 0; i < Exits.size(); ++i) {
    running += weights[i];
    if (r <= running) {
      TakeExit(*Exits[i]);
      return;
    }
  }
  // Rounding can leave r a hair above the last sum.
  TakeExit(*Exits.back());
}

void AIConditionAnd::CheckCondition() {
  // Decides nothing: the state holds its branch until another state keeps only itself or the
  // kernel is replaced. Said once, so that a kernel waiting here is not a silent hang.
  ReportOnce("holds until another state stops it", true);
}

void AIConditionOr::CheckCondition() {
  if (const AIStateExit* first = ExitAt(0)) TakeExit(*first);
}

void AIConditionTag::CheckCondition() {
  RequireConditionExits();
  if (Character* character = CharacterOf(Agent)) {
    for (const auto& exit : Exits) {
      if (character->HasTag(exit->Name)) {
        TakeExit(*exit);
        return;
      }
    }
  }
  if (const AIStateExit* last = ExitAt(Exits.empty() ? 0 : Exits.size() - 1)) TakeExit(*last);
}

void AIConditionProperty::CheckCondition() {
  RequireConditionExits();
  for (const auto& exit : Exits) {
    if (Holds(Agent, PropertyType, exit->Name)) {
      TakeExit(*exit);
      return;
    }
  }
  if (const AIStateExit* last = ExitAt(Exits.empty() ? 0 : Exits.size() - 1)) TakeExit(*last);
}

void AIConditionPlayerInConversation::CheckCondition() {
  Player* player = Player::Instance();
  const bool talking = player != nullptr && player->IsTalking();
  if (const AIStateExit* exit = ExitAt(talking ? 0 : 1)) TakeExit(*exit);
}

void AIConditionPlayerCanInteract::CheckCondition() {
  Player* player = Player::Instance();
  const bool canInteract = player != nullptr && player->CanInteract();
  if (const AIStateExit* exit = ExitAt(canInteract ? 0 : 1)) TakeExit(*exit);
}

// ---- Condition texts ---------------------------------------------------------------------------

bool AIConditionProperty::Holds(const AIAgent* agent, GamePropertyType type,
                                const std::string& text) {
  // "<name> <operator> <value>". Only the leading name is taken off: the same letters may stand
  // in the value ("Mood == Moody").
  const std::size_t blank = text.find(' ');
  const std::string property = text.substr(0, blank);
  const std::string rest = blank == std::string::npos ? std::string() : text.substr(blank);
  static const char* const kOperators[] = {"<", "<=", "==", ">=", ">", "!="};
  std::string op;
  for (const char* candidate : kOperators) {
    if (rest.find(std::string(candidate) + " ") != std::string::npos) {
      op = candidate;
      break;
    }
  }
  if (op.empty()) return false;
  std::string valueText = rest;
  RemoveAll(valueText, op);
  valueText = Trimmed(valueText);

  const PropertyBag* bag = agent != nullptr ? agent->BagFor(type) : nullptr;
  if (const std::optional<double> number = Number(valueText)) {
    // Dialog scores and announced changes write whole numbers; a decimal of the name wins.
    double value = 0;
    if (bag != nullptr && bag->HasFloat(property)) {
      value = bag->GetFloat(property);
    } else if (bag != nullptr) {
      value = bag->GetInt(property);
    }
    return Compare(value, op, static_cast<double>(static_cast<float>(*number)));
  }
  if (op == "==" || op == "!=") {
    if (const std::optional<bool> flag = engine::ReadFlag(valueText)) {
      const bool value = bag != nullptr && bag->GetBool(property);
      return Compare(value, op, *flag);
    }
    const std::string value = bag != nullptr ? bag->GetString(property) : std::string();
    return Compare(value, op, valueText);
  }
  const std::string value = bag != nullptr ? bag->GetString(property) : std::string();
  return Compare(CompareTexts(value, valueText), op, 0);
}

}  // namespace Core
