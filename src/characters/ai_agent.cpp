#include "characters/ai_agent.h"

#include <algorithm>
#include <any>

#include "app/data_carrier.h"
#include "app/message.h"
#include "characters/character.h"
#include "characters/character_setup.h"
#include "characters/kernel_loader.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core {

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<AIAgent>("Core.AIAgent")
      .Field("brainName", &AIAgent::brainName)
      .Field("debug", &AIAgent::debug);
  return true;
}();

// Function statics: created the first time the agent type is used, never destroyed before the
// agents that may still reach them.
std::vector<AIAgent*>& Agents() {
  static auto* agents = new std::vector<AIAgent*>();
  return *agents;
}

}  // namespace

AIAgent::AIAgent() {
  Subscribe();
  Agents().push_back(this);
}

AIAgent::AIAgent(const AIAgent& other)
    : engine::Component(other),
      brainName(other.brainName),
      debug(other.debug),
      brainTicking_(true) {
  Subscribe();
  Agents().push_back(this);
}

AIAgent::~AIAgent() {
  brain_.reset();
  std::erase(Agents(), this);
}

const std::vector<AIAgent*>& AIAgent::AllAgents() { return Agents(); }

PropertyBag& AIAgent::GameProperties() {
  static auto* bag = new PropertyBag();
  return *bag;
}

void AIAgent::Subscribe() {
  // The bag is a member, so the handler never outlives the agent it points at.
  properties_.PropertyModified.Add([this](PropertyBag& sender, const PropertyModifiedEventArgs& e) {
    OnPropertyModified(sender, e);
  });
}

void AIAgent::Awake() { characterSetup_ = Owner().GetComponent<CharacterSetup>(); }

void AIAgent::Start() {
  // Taken here, not on waking, so that a kernel name set after the agent was added still counts.
  if (!brain_ && !brainName.empty()) brain_ = KernelLoader::Instance().GetKernel(brainName);
  if (!brain_) return;
  brain_->SetAgent(this);
  brain_->InitializeKernel();
  if (!brainTicking_) brain_->PauseKernel();
  brain_->StartKernel();
}

void AIAgent::Update() {
  if (!brain_) return;
  brain_->Tick();
  if (debug) debugInfo = brain_->DebugText();
}

void AIAgent::AddEventListener(const std::string& eventName, EventListener listener,
                               const void* owner) {
  listeners_[eventName].push_back({owner, std::move(listener)});
}

void AIAgent::RemoveEventListeners(const void* owner) {
  for (auto& [name, list] : listeners_)
    std::erase_if(list, [owner](const Listener& l) { return l.owner == owner; });
}

void AIAgent::FireEvent(const std::string& eventName) {
  auto found = listeners_.find(eventName);
  if (found == listeners_.end()) return;
  // A listener may add or remove listeners; this firing reaches those registered before it.
  std::vector<Listener> calls = found->second;
  for (const auto& listener : calls) listener.call(eventName);
}

CharacterSetup* AIAgent::Rig() {
  if (!characterSetup_ && HasOwner()) characterSetup_ = Owner().GetComponent<CharacterSetup>();
  return characterSetup_.Get();
}

void AIAgent::StopMoving() {
  CharacterSetup* rig = Rig();
  if (!rig) {
    engine::Debug::LogError("Need CharacterSetup to do that!", this);
    return;
  }
  rig->StopMoving();
}

void AIAgent::PauseBrain() {
  brainTicking_ = false;
  if (brain_) brain_->PauseKernel();
}

void AIAgent::ResumeBrain() {
  brainTicking_ = true;
  if (brain_) brain_->ResumeKernel();
}

void AIAgent::OnPropertyModified(PropertyBag& /*sender*/, const PropertyModifiedEventArgs& e) {
  Character* character = HasOwner() ? Owner().GetComponent<Character>() : nullptr;
  DataCarrier::Instance().MessageBus().SendMessage(
      MessageSystem::Message::Type::PROPERTY_CHANGED_NPC,
      MessageSystem::ObjectArray{std::any(character), std::any(e.Name), e.Value});
}

const PropertyBag* AIAgent::BagFor(GamePropertyType propertyType) const {
  switch (propertyType) {
    case GamePropertyType::Character:
      return &properties_;
    case GamePropertyType::Game:
      return &GameProperties();
    case GamePropertyType::Player:
      // The learner's bag is not reachable from here yet.
      return nullptr;
  }
  return nullptr;
}

PropertyBag* AIAgent::WritableBagFor(GamePropertyType propertyType, const std::string& property) {
  switch (propertyType) {
    case GamePropertyType::Character:
      return &properties_;
    case GamePropertyType::Game:
      return &GameProperties();
    case GamePropertyType::Player:
      // Say so rather than drop the write silently.
      engine::Debug::LogError("No player property bag to set " + property + " in", this);
      return nullptr;
  }
  engine::Debug::LogError("Unknown property type " + std::to_string(static_cast<int>(propertyType)),
                          this);
  return nullptr;
}

void AIAgent::SetProperty(GamePropertyType propertyType, const std::string& property,
                          const std::string& value) {
  if (PropertyBag* bag = WritableBagFor(propertyType, property)) bag->SetProperty(property, value);
}

void AIAgent::SetProperty(GamePropertyType propertyType, const std::string& property,
                          const char* value) {
  SetProperty(propertyType, property, std::string(value ? value : ""));
}

void AIAgent::SetProperty(GamePropertyType propertyType, const std::string& property, float value) {
  if (PropertyBag* bag = WritableBagFor(propertyType, property)) bag->SetProperty(property, value);
}

void AIAgent::SetProperty(GamePropertyType propertyType, const std::string& property, bool value) {
  if (PropertyBag* bag = WritableBagFor(propertyType, property)) bag->SetProperty(property, value);
}

float AIAgent::GetFloatProperty(GamePropertyType propertyType, const std::string& property) const {
  const PropertyBag* bag = BagFor(propertyType);
  return bag ? bag->GetFloat(property) : 0.0f;
}

std::string AIAgent::GetStringProperty(GamePropertyType propertyType,
                                       const std::string& property) const {
  const PropertyBag* bag = BagFor(propertyType);
  return bag ? bag->GetString(property) : std::string();
}

int AIAgent::GetIntProperty(GamePropertyType propertyType, const std::string& property) const {
  const PropertyBag* bag = BagFor(propertyType);
  return bag ? bag->GetInt(property) : 0;
}

bool AIAgent::GetBoolProperty(GamePropertyType propertyType, const std::string& property) const {
  const PropertyBag* bag = BagFor(propertyType);
  return bag ? bag->GetBool(property) : false;
}

}  // namespace Core
