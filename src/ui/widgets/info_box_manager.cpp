#include "ui/widgets/info_box_manager.h"

#include "foundation/user_message_provider.h"

#include "app/brisdal_sim.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<InfoBoxManager>("Core.InfoBoxManager");
  return true;
}();

}  // namespace

void InfoBoxManager::Awake() {
  if (BrisdalSim* hub = BrisdalSim::Instance()) hub->SetInfoBoxManager(this);
}

void InfoBoxManager::Clear() {
  engine::Debug::Log("Clearing message boxes!", this);
  if (Utilities::UserMessageProvider::Exists()) Utilities::UserMessageProvider::Instance().StopAllMessages();
  // The feedback box of the bound dialog view and the narrator voice are cleared here as those
  // services join the scene.
}

}  // namespace Core
