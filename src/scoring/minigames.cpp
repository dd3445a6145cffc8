/*
 * Picks the quiz document from one of two sources, parses it and keeps the result. OnAwake prefers
 * the page's text and turns to the module resource only when that text is empty; both routes end
 * in Load, which alone replaces data_ and then links baskets to the question pool. Failures are
 * logged through Write and leave data_ as it was.
 */
#include "scoring/minigames.h"

#include "app/js_mediator.h"
#include "app/log.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/resources/resources.h"
#include "scoring/level_log.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<Minigames>("Core.Minigames");
  return true;
}();

// Changes ASCII letters only, so the resource name doesn't depend on the locale and other bytes
// pass through untouched.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string Sized(const std::string& source, std::size_t size) {
  return source + " (" + std::to_string(size) + " bytes)";
}

}  // namespace

void Minigames::OnAwake() {
  const std::string& handedIn = JSMediator::Minigames();
  if (handedIn.empty()) {
    const std::string resource = Lower(JSMediator::ModuleName()) + kResourceName;
    const auto text = engine::Resources::LoadText(resource);
    if (!text) {
      Write(engine::LogLevel::Error, "Minigame datafile not found");
      return;
    }
    Load(*text, resource);
    return;
  }
  Write(engine::LogLevel::Message,
        "Minigames from JSMEDIATOR: " + Sized("the hosting page's text", handedIn.size()));
  std::string_view text = handedIn;
  // A byte-order mark (or other lead) before the document.
  if (text.front() != '<') text.remove_prefix(1);
  Load(text, "the hosting page's minigames");
}

bool Minigames::Load(std::string_view text, const std::string& source) {
  if (text.empty()) {
    Write(engine::LogLevel::Error, "Minigame-data is empty");
    return false;
  }
  auto read = Core::MinigameCollection::Read(text, source);
  if (!read) {
    Write(engine::LogLevel::Error, "Couldn't deserialize minigame-data: \n" +
                                       Sized(source, text.size()) + ": " + read.Error());
    return false;
  }
  // Reached only after a successful read, so a failed reload can't disturb the data already held.
  data_ = std::move(*read);
  Write(engine::LogLevel::Message, "Minigames loaded");
  if (data_->MultipleChoiceBasketContainer) {
    // Resolve comes after the move because the pool pointer must refer to the collection held in
    // data_; it is null when the document has no pool.
    data_->MultipleChoiceBasketContainer->Resolve(
        data_->MultipleChoiceCollection ? &*data_->MultipleChoiceCollection : nullptr);
  }
  return true;
}

void Minigames::Write(engine::LogLevel level, const std::string& text) const {
  LogAtLevel(level, Extension::Log::Message(this, text, level), this);
}

}  // namespace Core
