#include "scoring/mission.h"

#include <string_view>

#include "app/data_carrier.h"
#include "app/message.h"
#include "dialogs/storyline.h"

namespace Core {
namespace {

using MessageSystem::Message;

std::string TrimmedName(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kSpace);
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

Mission::Mission(const std::string& name, std::string raw)
    : Name(TrimmedName(name)), Raw(std::move(raw)) {}

void Mission::Begin() {
  DataCarrier::Instance().MessageBus().SendMessage(Message::Type::MISSION_START,
                                                   weak_from_this().lock());
  if (Storyline* storyline = Storyline::HubStoryline()) storyline->MissionBegin(*this);
}

void Mission::Update() {
  if (Storyline* storyline = Storyline::HubStoryline()) storyline->MissionUpdate(*this);
}

void Mission::End() {
  DataCarrier::Instance().MessageBus().SendMessage(Message::Type::MISSION_END,
                                                   weak_from_this().lock());
  if (Storyline* storyline = Storyline::HubStoryline()) storyline->MissionEnd(*this);
}

std::shared_ptr<Mission> Mission::Copy() const {
  auto copy = std::make_shared<Mission>();
  copy->Name = Name;
  copy->Raw = Raw;
  return copy;
}

}  // namespace Core
