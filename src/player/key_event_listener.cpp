/*
 * Polls one key per frame and raises a scene-wired event when the chosen condition holds. Update
 * asks the developer gate first and the key condition second; when both pass, it uses up the fake
 * press, logs if asked and raises the event. The registration reads the settings from scene JSON
 * and keeps the old value where a key name, condition number or colour shape is not accepted.
 */
#include "player/key_event_listener.h"

#include <stdexcept>
#include <string>

#include "app/string_extensions.h"
#include "dialogs/storyline.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "foundation/extensions.h"

namespace Core {
namespace {

// Alpha defaults to 1, so [1, 0, 0] and {"r": 1} both give opaque red. An array of two entries is
// logged and yields the fallback.
engine::Color ColorFromJson(const nlohmann::json& j, const engine::Color& fallback) {
  if (j.is_array() && j.size() >= 3)
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
            j.size() > 3 ? j[3].get<float>() : 1.0f};
  if (j.is_object())
    return {j.value("r", 0.0f), j.value("g", 0.0f), j.value("b", 0.0f), j.value("a", 1.0f)};
  engine::Debug::LogError("KeyEventListener.debugColor: expected [r, g, b(, a)] or {r, g, b, a}");
  return fallback;
}

const bool kRegistered = [] {
  using L = KeyEventListener;
  engine::TypeRegistry::Register<KeyEventListener>("Core.KeyEventListener")
      .Field("key",
             [](L& l, const nlohmann::json& j) {
               const engine::KeyCode code = engine::KeyCodeFromName(j.get<std::string>());
               if (code == engine::KeyCode::None)
                 engine::Debug::LogError(
                     "KeyEventListener.key: unknown key '" + j.get<std::string>() + "'", &l);
               else
                 l.key = code;
             })
      .Field("keyEvent",
             [](L& l, const nlohmann::json& j) {
               const int value = j.get<int>();
               // Checked before the cast because ConditionHolds throws for other values; 7 is
               // logged and the previous condition stays.
               if (value < 0 || value > 2)
                 engine::Debug::LogError(
                     "KeyEventListener.keyEvent: " + std::to_string(value) + " is no key event",
                     &l);
               else
                 l.keyEvent = static_cast<L::EKeyEventType>(value);
             })
      .Field("event",
             [](L& l, const nlohmann::json& j) {
               l.OnKeyEvent().SetPersistentListeners(j,
                                                     l.Owner().Name() + ".KeyEventListener.event");
             })
      .Field("isDeveloperKey", &L::isDeveloperKey)
      .Field("debug", &L::debug)
      .Field("debugColor",
             [](L& l, const nlohmann::json& j) { l.debugColor = ColorFromJson(j, l.debugColor); })
      .Field("fakeKeyPress", &L::fakeKeyPress);
  return true;
}();

}  // namespace

const std::array<const char*, 3> KeyEventListener::SKeyStateNames = {"pressed", "held down",
                                                                     "released"};

// Written by hand because a unique_ptr cannot be copied, so a new setting must be added to this
// list as well. The event is cloned, which gives the copy an event object of its own; a missing
// event stays missing.
KeyEventListener::KeyEventListener(const KeyEventListener& other)
    : engine::Component(other),
      key(other.key),
      keyEvent(other.keyEvent),
      isDeveloperKey(other.isDeveloperKey),
      debug(other.debug),
      debugColor(other.debugColor),
      fakeKeyPress(other.fakeKeyPress),
      event_(other.event_ ? std::make_unique<SceneEvent<>>(*other.event_) : nullptr) {}

SceneEvent<>& KeyEventListener::OnKeyEvent() {
  if (!event_) event_ = std::make_unique<SceneEvent<>>();
  return *event_;
}

void KeyEventListener::FakeKeyPress() { Extension::Extensions::SafeInvoke(event_.get()); }

// An ordinary key passes at once. Outside the editor a developer key needs a hub storyline, and
// having none counts as closed.
bool KeyEventListener::DeveloperGateOpen() const {
  if (!isDeveloperKey || engine::Application::isEditor()) return true;
  const Storyline* storyline = Storyline::HubStoryline();
  return storyline != nullptr && storyline->UnderTest;
}

bool KeyEventListener::ConditionHolds() const {
  switch (keyEvent) {
    case EKeyEventType::OnPressed:
      return engine::Input::GetKeyDown(key) || fakeKeyPress;
    case EKeyEventType::WhileDown:
      return engine::Input::GetKey(key) || fakeKeyPress;
    case EKeyEventType::OnReleased:
      return engine::Input::GetKeyUp(key) || fakeKeyPress;
  }
  // Reached when keyEvent was given a number outside the enum, such as 9 through a cast.
  throw std::out_of_range("keyEvent: " + std::to_string(static_cast<int>(keyEvent)));
}

void KeyEventListener::Update() {
  // A closed gate returns before the condition is looked at, so a pending fakeKeyPress survives
  // until the gate opens.
  if (!DeveloperGateOpen() || !ConditionHolds()) return;
  // Cleared before the event is raised, so a listener that sets the flag again gets another firing
  // on a later frame. A real key press in the same frame shares the one firing.
  fakeKeyPress = false;
  if (debug) {
    using SE = Extension::StringExtensions;
    engine::Debug::Log(
        SE::C(std::string("InputKeyEventListener: ") + SE::B(engine::KeyCodeName(key)) + " " +
                  SKeyStateNames[static_cast<int>(keyEvent)],
              debugColor),
        this);
  }
  Extension::Extensions::SafeInvoke(event_.get());
}

}  // namespace Core
