#include "app/data_carrier.h"

#include "engine/core/type_registry.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<DataCarrier>("Core.DataCarrier");
  return true;
}();

}  // namespace

DataCarrier::DataCarrier() : messageBus_(std::make_shared<MessageSystem::MessageBus>()) {}

DataCarrier::DataCarrier(const DataCarrier& other)
    : Utilities::Highlander<DataCarrier>(other),
      messageBus_(std::make_shared<MessageSystem::MessageBus>()) {}

void DataCarrier::OnAwake() { messageBus_ = std::make_shared<MessageSystem::MessageBus>(); }

void DataCarrier::Update() {
  // Held for the pump, so a listener that clears the data does not pull the bus from under it.
  std::shared_ptr<MessageSystem::MessageBus> bus = messageBus_;
  bus->Update();
}

void DataCarrier::ClearData() {
  playerId = 0;
  companyId = 0;
  scheduleId = 0;
  playthroughId = 0;
  recover = false;
  employeeId.reset();
  userName.reset();
  hasPlayed_ = false;
  isCertified_ = false;
  score_ = 0;
  playTime_ = 0;
  totalTime_ = 0;
  timedOut_ = false;
  highScore_ = 0;
  scores_.clear();
  messageBus_ = std::make_shared<MessageSystem::MessageBus>();
}

}  // namespace Core
