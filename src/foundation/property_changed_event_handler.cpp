/*
 * Keeps two separate records: the listeners held by the SceneEvent base, and subcribers_, a list
 * of component references ordered by latest subscription. Subscribe and Unsubcribe change both,
 * the operators touch the listeners alone, and the append, remove and move helpers touch the list
 * alone.
 */
#include "foundation/property_changed_event_handler.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/debug.h"

namespace Core::PropertyBindingSystem {

PropertyChangedEventHandler::PropertyChangedEventHandler()
    : lifetime_(std::make_shared<const char>(0)) {}

// A fresh token ties Lifetime() to this copy; a shared one would stay valid after the original had
// gone.
PropertyChangedEventHandler::PropertyChangedEventHandler(const PropertyChangedEventHandler& other)
    : SceneEvent(other), lifetime_(std::make_shared<const char>(0)) {}

void PropertyChangedEventHandler::Subscribe(engine::Object* source, Listener action,
                                            bool /*editorPersistent*/) {
  MoveToEnd(source);
  // Must come before the move below, which gives `action` away.
  RemoveListener(action);
  AddListener(std::move(action));
}

void PropertyChangedEventHandler::Unsubcribe(engine::Object* subscriber, const Listener& action) {
  std::erase_if(subcribers_, [](const engine::Ref<engine::Object>& s) { return !s.Alive(); });
  RemoveSubscriber(subscriber);
  RemoveListener(action);
}

PropertyChangedEventHandler& PropertyChangedEventHandler::operator+=(Listener action) {
  AddListener(std::move(action));
  return *this;
}

PropertyChangedEventHandler& PropertyChangedEventHandler::operator-=(const Listener& action) {
  RemoveListener(action);
  return *this;
}

void PropertyChangedEventHandler::AppendSubscriber(engine::Object* subscriber) {
  subcribers_.emplace_back(subscriber);
}

void PropertyChangedEventHandler::RemoveSubscriber(const engine::Object* subscriber) {
  // Erases the first match only: with [a, b, a], removing a leaves [b, a].
  auto it = std::find_if(
      subcribers_.begin(), subcribers_.end(),
      [subscriber](const engine::Ref<engine::Object>& s) { return s.Raw() == subscriber; });
  if (it != subcribers_.end()) subcribers_.erase(it);
}

void PropertyChangedEventHandler::MoveToEnd(engine::Object* subscriber) {
  RemoveSubscriber(subscriber);
  AppendSubscriber(subscriber);
}

// Reports without stopping: CreateListener still makes its handle outside play mode.
void PropertyChangedEventHandler::LogIfNotPlaying() {
  if (!engine::Application::isPlaying()) {
    engine::Debug::LogError("CreateListener should only be used during playmode please.");
  }
}

}  // namespace Core::PropertyBindingSystem
