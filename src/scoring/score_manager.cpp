/*
 * Routes score changes from the message bus to on-screen readouts, and draws those or a saving
 * indicator in their place. Start creates the missing readouts and registers ScoreHandler, which
 * passes a change to the readouts of its key or to the hub's storyline. Update positions the
 * readouts, lets them commit what is due and advances the indicator's text; OnGUI draws from that
 * state. These steps share the list ScoreRendrers, whose null entries they skip.
 */
#include "scoring/score_manager.h"

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/js_mediator.h"
#include "dialogs/storyline.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/gui/gui.h"
#include "scoring/score_modificator.h"
#include "scoring/score_renderer.h"

namespace Core {
namespace {

using MessageSystem::Message;
using MessageSystem::MessageListener;

// A style set in the scene changes only the members it names.
std::function<void(ScoreManager&, const nlohmann::json&)> StyleField(
    engine::ui::GuiStyle ScoreManager::*style) {
  return [style](ScoreManager& manager, const nlohmann::json& value) {
    manager.*style = engine::ui::GuiStyle::FromJson(value, manager.*style);
  };
}

// Registration is a side effect of initialising this constant, so no function has to be called for
// it.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<ScoreManager>("Core.ScoreManager")
      .Field("useCustomMapping", &ScoreManager::useCustomMapping)
      .Field("xOffset", &ScoreManager::xOffset)
      .Field("yOffsetStart", &ScoreManager::yOffsetStart)
      .Field("yOffsetPerComponent", &ScoreManager::yOffsetPerComponent)
      .Field("style2", StyleField(&ScoreManager::style2))
      .Field("style3", StyleField(&ScoreManager::style3))
      .Field("readouts", &ScoreManager::readouts);
  return true;
}();

// The indicator grows by one dot a second and starts over once it is this long.
constexpr std::size_t kLoadingMaxLength = 20;
constexpr int kHintAfterSeconds = 10;

// Senders put the change behind a shared pointer; anything else is no change.
const ScoreModificator* AsScoreModificator(const MessageSystem::MessageData& payload) {
  // The pointer form of any_cast gives null on a mismatch instead of throwing, and it matches the
  // exact type, so const and non-const need separate tries. The result is borrowed from the
  // payload and must not outlive it.
  if (const auto* shared = std::any_cast<std::shared_ptr<ScoreModificator>>(&payload))
    return shared->get();
  if (const auto* shared = std::any_cast<std::shared_ptr<const ScoreModificator>>(&payload))
    return shared->get();
  return nullptr;
}

}  // namespace

ScoreManager* ScoreManager::Instance() {
  // The reference tests false once its manager is destroyed, which makes the next call search
  // again.
  if (!s_instance) {
    ScoreManager* found = nullptr;
    if (engine::SceneObject* object = engine::Scenes::Find(kObjectName))
      found = object->GetComponent<ScoreManager>();
    if (!found) found = engine::Scenes::FindObjectOfType<ScoreManager>(false);
    s_instance = found;
    // The list a manager already holds is kept: readouts added before this lookup stay.
  }
  // Set even when the search found nothing, so a true Exists does not promise a non-null Instance.
  s_exists = true;
  return s_instance.Get();
}

int ScoreManager::ValueFor(const std::string& name) const {
  const std::shared_ptr<ScoreRenderer> renderer = RendererFor(name);
  return renderer ? renderer->ScoreModificator() : 0;
}

std::shared_ptr<ScoreRenderer> ScoreManager::RendererFor(const std::string& name) const {
  for (const auto& renderer : ScoreRendrers)
    if (renderer && renderer->Name() == name) return renderer;
  return nullptr;
}

void ScoreManager::ScoreHandler(const MessageSystem::MessageData& payload) {
  const ScoreModificator* change = AsScoreModificator(payload);
  if (!change) return;
  if (useCustomMapping) {
    BrisdalSim* hub = BrisdalSim::Exists() ? BrisdalSim::Instance() : nullptr;
    // The check for a null score comes later, so the storyline can receive a change without one.
    // With no hub or storyline the change is dropped, not handed to the readouts.
    if (hub && hub->Storyline()) hub->Storyline()->CustomScoreMapping(*change);
    return;
  }
  if (!change->Score()) return;
  const std::string& key = change->Score()->Name();
  // A copy: a readout's message may lead a listener to change the list.
  const RendererList renderers = ScoreRendrers;
  for (const auto& renderer : renderers)
    if (renderer && renderer->Name() == key) renderer->SetScoreModificator(change->Value());
}

void ScoreManager::Start() {
  for (const std::string& name : readouts) {
    // RendererFor also sees the readouts added earlier in this loop, so a key listed twice gets
    // one readout.
    if (!RendererFor(name))
      ScoreRendrers.push_back(std::make_shared<ScoreRenderer>(this, name, true));
  }
  DataCarrier::Instance().MessageBus().Register(
      Message::Type::SCORE, MessageListener::Member(this, &ScoreManager::ScoreHandler));
  listening_ = true;
}

void ScoreManager::Update() {
  const float width = static_cast<float>(engine::Screen::width());
  for (std::size_t i = 0; i < ScoreRendrers.size(); ++i) {
    if (!ScoreRendrers[i]) continue;
    // The index counts null entries too, so they leave a gap. With a width of 1000 and the default
    // offsets, entry 2 sits at x = 1000 - 210 = 790 and y = 5 + 2 * 40 = 85.
    ScoreRendrers[i]->SetPosition(
        {width - static_cast<float>(xOffset),
         static_cast<float>(yOffsetStart) +
             static_cast<float>(i) * static_cast<float>(yOffsetPerComponent)});
  }
  const RendererList renderers = ScoreRendrers;
  for (const auto& renderer : renderers)
    if (renderer) renderer->Update();

  if (renderLoading_) {
    secondsTimer_ += engine::Time::deltaTime();
    // Time beyond the second is discarded by the reset below: with frames of 0.25 seconds a step
    // comes on every fifth frame, after 1.25 seconds.
    if (secondsTimer_ > 1) {
      // The limit is on the whole text: "Saving" and 14 dots make 20 characters, and the next step
      // goes back to the bare word.
      if (loading_.size() >= kLoadingMaxLength) {
        loading_ = kSaving;
      } else {
        loading_ += ".";
      }
      secondsTimer_ = 0;
      ++secondsSinceFirstSave_;
    }
  }
}

void ScoreManager::OnGUI() {
  using engine::ui::Gui;
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  if (renderLoading_) {
    Gui::SetDepth(-1);
    const engine::Color previous = Gui::contentColor();
    Gui::SetContentColor(engine::Color(0, 0, 0, 1));
    Gui::Label(engine::Rect(width * 0.5f - 160 + 2, height * 0.5f - 80 + 2, 450, 100), loading_,
               style2);
    Gui::SetContentColor(engine::Color(1, 1, 1, 1));
    Gui::Label(engine::Rect(width * 0.5f - 160, height * 0.5f - 80, 450, 100), loading_, style2);
    if (secondsSinceFirstSave_ > kHintAfterSeconds) {
      const char* hint = JSMediator::Language() == "norwegian"
                             ? "Kontroller at du er koblet til internett"
                             : "Make sure you are connected to the internet";
      Gui::Label(engine::Rect(width * 0.5f - 75, height * 0.5f, 350, 100), hint, style3);
    }
    Gui::SetContentColor(previous);
    return;
  }
  if (!scoreActive_) return;
  if (background) {
    Gui::SetDepth(100);
    // Shares its left edge with the readouts and starts 8 pixels above the first one.
    Gui::DrawTexture(
        engine::Rect(width - static_cast<float>(xOffset), static_cast<float>(yOffsetStart) - 8,
                     background->rect.width, background->rect.height),
        background->textureName.empty() ? background->name : background->textureName);
  }
  for (const auto& renderer : ScoreRendrers)
    if (renderer) renderer->Render();
}

void ScoreManager::OnDestroy() {
  // Without Start there is nothing to unregister, and the carrier may be destroyed before this
  // manager.
  if (listening_ && DataCarrier::Exists()) {
    DataCarrier::Instance().MessageBus().UnRegister(
        Message::Type::SCORE, MessageListener::Member(this, &ScoreManager::ScoreHandler));
  }
}

}  // namespace Core
