/*
 * Collects the mess items of a room, hides them and shows them again on a schedule of running
 * time. Start fills the list and sets the first spawn time; Update advances the clock and, when a
 * spawn is due, takes an item from ChooseItem and hands it to EnableDisorder. EnableDisorders uses
 * the same two steps without touching the clock, and both paths record the last item so that the
 * next choice can avoid it. What is showing is not stored but read from the items' components at
 * each query.
 */
#include "player/disorder.h"

#include <algorithm>
#include <string>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message.h"
#include "app/settings.h"
#include "dialogs/storyline.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "foundation/texts.h"
#include "player/disorder_reaction.h"
#include "ui/widgets/info_box_manager.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<Disorder>("Disorder")
      .Field("showInfoBox", &Disorder::showInfoBox)
      .Field("isMainDisorder", &Disorder::isMainDisorder)
      .Field("spawnDisorderRate", &Disorder::spawnDisorderRate)
      .Field("debug", &Disorder::debug);
  return true;
}();

// Null when there is no hub, so callers must check before using it.
BrisdalSim* Hub() { return BrisdalSim::Exists() ? BrisdalSim::Instance() : nullptr; }

}  // namespace

Disorder::Disorder(const Disorder& other)
    : engine::Component(other),
      showInfoBox(other.showInfoBox),
      isMainDisorder(other.isMainDisorder),
      spawnDisorderRate(other.spawnDisorderRate),
      debug(other.debug) {}

float Disorder::SpawnInterval() const {
  return spawnDisorderRate > 0 ? spawnDisorderRate : Settings::Instance().SpawnDisorderInterval;
}

std::vector<engine::Renderer*> Disorder::Mess() const {
  std::vector<engine::Renderer*> items;
  items.reserve(mess.size());
  for (const auto& item : mess) items.push_back(item.Get());
  return items;
}

void Disorder::Start() {
  if (isMainDisorder) {
    if (BrisdalSim* hub = Hub()) hub->SetDisorderManager(this);
  }
  mess.clear();
  if (engine::SceneObject* container = Owner().ChildCount() > 0 ? Owner().GetChild(0) : nullptr) {
    for (const auto& slot : container->Children()) {
      engine::SceneObject* item = slot->ChildCount() > 0 ? slot->GetChild(0) : nullptr;
      auto* renderer = item ? item->GetComponent<engine::Renderer>() : nullptr;
      if (!renderer) {
        engine::Debug::LogWarning("Mess slot " + slot->Name() + " holds no item with a renderer",
                                  this);
        // Skipped slots leave no gap in the list, so an item's index can differ from its slot's
        // number.
        continue;
      }
      mess.emplace_back(renderer);
    }
  }
  if (debug) engine::Debug::Log("Found " + std::to_string(mess.size()) + " mess items", this);
  // This covers every renderer found below the spawner, not just the listed items; a collider is
  // switched off only where it shares an object with a renderer.
  for (engine::Renderer* renderer : Owner().GetComponentsInChildren<engine::Renderer>(true)) {
    renderer->SetEnabled(false);
    if (auto* collider = renderer->Owner().GetComponent<engine::Collider>())
      collider->SetEnabled(false);
  }
  // The clock starts at 0, so with an interval of 30 the first item is due once running time has
  // passed 30.
  nextDisorderShowTime += SpawnInterval();
  rnd = mess.empty() ? 0 : engine::Random::Range(0, static_cast<int>(mess.size()));
  firstItem = true;
}

void Disorder::Update() {
  const BrisdalSim* hub = Hub();
  if (!hub || !hub->IsRunning() || !ShouldSpawnMess) return;
  // Time is added before the lock is checked, so a locked storyline delays the spawn but does not
  // stop the clock.
  runTime += engine::Time::deltaTime();
  if (!(nextDisorderShowTime < runTime)) return;
  // Returning here leaves the spawn due, so it happens on the first running frame after the lock.
  if (Storyline* storyline = Storyline::HubStoryline(); storyline && storyline->IsLocked()) return;

  engine::Renderer* item = ChooseItem();
  if (item) {
    EnableDisorder(item);
    lastMess = item;
  }
  // A schedule that fell a whole interval behind (a storyline lock, a long frame) goes on from
  // now instead of showing one item per frame until it has caught up.
  nextDisorderShowTime += SpawnInterval();
  // With an interval of 10, a spawn due at 20 but held until 47 would next be due at 30, already
  // past, so it is set to 57. A spawn only slightly late keeps the regular step from 20 to 30.
  if (nextDisorderShowTime <= runTime) nextDisorderShowTime = runTime + SpawnInterval();

  if (item && firstItem && isMainDisorder && showInfoBox) {
    // Spent at the first timed spawn that passes the check, even if there is no info box to show
    // the bubble. EnableDisorders leaves it alone.
    firstItem = false;
    if (InfoBoxManager* infoBox = hub->InfoBoxManager().Get())
      infoBox->CreateInfoBubble(Utilities::Texts::Instance().GetText(kFirstSpawnText, this));
  }
}

engine::Renderer* Disorder::ChooseItem() {
  const auto alive = [](const engine::Ref<engine::Renderer>& item) { return item.Alive(); };
  // Living items other than the last one shown; destroyed ones stay in the list and must not be
  // counted.
  const auto others = std::count_if(mess.begin(), mess.end(), [&](const auto& item) {
    return item.Alive() && item.Get() != lastMess.Get();
  });
  if (others == 0 && std::none_of(mess.begin(), mess.end(), alive)) return nullptr;
  // The last item again only when it is the only one left; the draw ends because a fit exists.
  const auto fits = [&](int index) {
    // The index from the previous draw is tried first. With three items and rnd at 1, the first
    // call returns item 1; the next finds it was shown last and draws until it gets 0 or 2.
    if (index < 0 || index >= static_cast<int>(mess.size())) return false;
    const engine::Ref<engine::Renderer>& item = mess[static_cast<std::size_t>(index)];
    return item.Alive() && (others == 0 || item.Get() != lastMess.Get());
  };
  while (!fits(rnd)) rnd = engine::Random::Range(0, static_cast<int>(mess.size()));
  return mess[static_cast<std::size_t>(rnd)].Get();
}

void Disorder::EnableDisorders(int count) {
  // Only the item shown last is held back, so two items and a count of 3 give one, the other, then
  // the first again. A count of 0 or less shows nothing.
  for (int i = 0; i < count; ++i) {
    engine::Renderer* item = ChooseItem();
    if (!item) return;
    EnableDisorder(item);
    lastMess = item;
  }
}

void Disorder::EnableDisorder(engine::Renderer* obj) {
  if (!obj) {
    engine::Debug::LogWarning("EnableDisorder called without a mess item", this);
    return;
  }
  engine::SceneObject& item = obj->Owner();
  // Sent before anything on the item is switched on, so a receiver called during the send may
  // still find it hidden.
  DataCarrier::Instance().MessageBus().SendMessage(MessageSystem::Message::Type::DISORDER_SHOW,
                                                   &item);
  for (engine::Renderer* renderer : item.GetComponentsInChildren<engine::Renderer>(true))
    renderer->SetEnabled(true);
  auto* reaction = item.GetComponent<DisorderReaction>();
  // An item can be shown many times; a reaction left from an earlier showing is used again instead
  // of adding a second.
  if (reaction) {
    reaction->SetEnabled(true);
  } else {
    reaction = item.AddComponent<DisorderReaction>();
  }
  // IsShowing needs an enabled collider, so without this step the item would be visible but not
  // counted.
  DisorderReaction::EnableOrAddCollider(item);
  reaction->Enable();
}

bool Disorder::IsShowing(const engine::Renderer& item) const {
  const auto* collider = item.Owner().GetComponent<engine::Collider>();
  // The reaction alone does not prove that an item is showing, as it can remain while the collider
  // is off.
  return item.Owner().GetComponent<DisorderReaction>() && collider && collider->enabled();
}

int Disorder::GetNumberOfDisorder() const {
  return static_cast<int>(std::count_if(mess.begin(), mess.end(), [&](const auto& item) {
    // The Alive check must come first, because IsShowing takes a reference to the item.
    return item.Alive() && IsShowing(*item.Get());
  }));
}

std::vector<engine::Vector3> Disorder::GetPosForDisorders() const {
  std::vector<engine::Vector3> positions;
  for (const auto& item : mess) {
    if (item.Alive() && IsShowing(*item.Get()))
      positions.push_back(item.Get()->GetTransform().position());
  }
  return positions;
}

}  // namespace Core
