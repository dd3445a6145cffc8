/*
 * Keeps recorded game tags and character relations, and changes the tags in answer to dialog
 * messages. OnStart registers DialogTagHandler on the carrier's bus and OnOnDestroy takes it off
 * again. The handler picks the operation by the marker in the message and passes the text after
 * the last colon to SetGameTag or RemoveGameTag, which fold its case. The relation methods share
 * one lookup by object name, which logs a miss and returns null.
 */
#include "game/shell/tolvan_score_and_tag_tracker.h"

#include <algorithm>
#include <any>

#include "app/data_carrier.h"
#include "app/message_listener.h"
#include "characters/character.h"
#include "dialogs/text_case.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"

namespace {

using Tracker = TolvanScoreAndTagTracker;

// Registration is a side effect of initialising this constant. The relation list is not among the
// registered fields.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<Tracker>("TolvanScoreAndTagTracker")
      .Field("recordedGameTags", &Tracker::recordedGameTags)
      .Field("boardingTags", &Tracker::boardingTags)
      .Field("preInspectionsTags", &Tracker::preInspectionsTags)
      .Field("jobPlanningTags", &Tracker::jobPlanningTags)
      .Field("auditTags", &Tracker::auditTags);
  return true;
}();

// Registering and unregistering each build their own listener, so removal depends on two listeners
// made from the same tracker and method counting as equal.
Core::MessageSystem::MessageListener TagListener(Tracker* tracker) {
  return Core::MessageSystem::MessageListener::Member(tracker, &Tracker::DialogTagHandler);
}

}  // namespace

// Only the argument is lower-cased, so a match needs the stored tag to be in lower case already.
// The whole tag must be equal; a part of it does not match.
bool TolvanScoreAndTagTracker::HasGameTag(const std::string& tagString) const {
  if (recordedGameTags.empty()) return false;
  const std::string lower = Core::Dialogs::ToLowerInvariant(tagString);
  return std::find(recordedGameTags.begin(), recordedGameTags.end(), lower) !=
         recordedGameTags.end();
}

void TolvanScoreAndTagTracker::SetGameTag(const std::string& tagString) {
  if (HasGameTag(tagString)) return;
  recordedGameTags.push_back(Core::Dialogs::ToLowerInvariant(tagString));
}

void TolvanScoreAndTagTracker::RemoveGameTag(const std::string& tagString) {
  const std::string lower = Core::Dialogs::ToLowerInvariant(tagString);
  if (auto it = std::find(recordedGameTags.begin(), recordedGameTags.end(), lower);
      it != recordedGameTags.end()) {
    recordedGameTags.erase(it);
  }
}

std::string TolvanScoreAndTagTracker::GetSubTag(const std::string& tag) {
  // The last colon counts: "addgametag:chapter:x" gives "x". With the colon at the end, colon + 1
  // equals the length, which substr accepts and answers with an empty text.
  const std::size_t colon = tag.rfind(':');
  return colon == std::string::npos ? tag : tag.substr(colon + 1);
}

TolvanScoreAndTagTracker::CharacterAndRealtion* TolvanScoreAndTagTracker::GetCharacterAndRealtion(
    const std::string& characterName) {
  for (auto& entry : charactersAndRealtions) {
    // The reference yields null once its character is gone, so it is tested before the owner's
    // name is read; such entries are passed over.
    if (const Core::Character* character = entry.Character.Get();
        character && character->Owner().Name() == characterName) {
      return &entry;
    }
  }
  engine::Debug::LogError("Charcter " + characterName + " not found");
  return nullptr;
}

std::optional<std::int32_t> TolvanScoreAndTagTracker::GetCharacterRelation(
    const std::string& characterName) {
  // The optional keeps a stored relation of 0 apart from a character that has no entry.
  if (const CharacterAndRealtion* entry = GetCharacterAndRealtion(characterName)) {
    return entry->Relation;
  }
  return std::nullopt;
}

void TolvanScoreAndTagTracker::ChangeCharacterRelationBy(const std::string& characterName,
                                                         std::int32_t change) {
  if (CharacterAndRealtion* entry = GetCharacterAndRealtion(characterName)) {
    entry->Relation += change;
  }
}

void TolvanScoreAndTagTracker::SetCharacterRelation(const std::string& characterName,
                                                    std::int32_t newValue) {
  if (CharacterAndRealtion* entry = GetCharacterAndRealtion(characterName)) {
    entry->Relation = newValue;
  }
}

void TolvanScoreAndTagTracker::DialogTagHandler(const Core::MessageSystem::MessageData& payload) {
  // The pointer form of any_cast returns null for another payload type, where the reference form
  // would throw.
  const std::string* tag = std::any_cast<std::string>(&payload);
  if (!tag) return;
  const std::string lower = Core::Dialogs::ToLowerInvariant(*tag);
  // The lower-cased copy serves only to find the marker; the sub-tag is cut from the original
  // text. Recording is tested first, so a tag holding both markers is recorded.
  if (lower.find("addgametag") != std::string::npos) {
    SetGameTag(GetSubTag(*tag));
  } else if (lower.find("removegametag") != std::string::npos) {
    RemoveGameTag(GetSubTag(*tag));
  }
}

void TolvanScoreAndTagTracker::OnStart() {
  Core::DataCarrier::Instance().MessageBus().Register(
      Core::MessageSystem::Message::Type::DIALOG_TAG, TagListener(this));
}

void TolvanScoreAndTagTracker::OnOnDestroy() {
  // A carrier already gone took its bus and this listener with it.
  if (Core::DataCarrier::Exists()) {
    Core::DataCarrier::Instance().MessageBus().UnRegister(
        Core::MessageSystem::Message::Type::DIALOG_TAG, TagListener(this));
  }
}
