#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/persistent_call.h"
#include "app/scene_action.h"
#include "engine/core/debug.h"
#include "engine/core/value.h"

namespace Core {

// The event type that components expose for wiring: the listeners set in the
// scene file (persistent) run first, in their order, then the listeners added
// by code (runtime), in the order they were added.
//
// Invocation works on a snapshot, so listeners may add or remove listeners
// (themselves included) while it runs: one removed meanwhile is not called, one
// added meanwhile waits for the next invocation. A listener's exception is not
// caught; it ends the invocation and reaches the caller.
//
// A copy carries the persistent listeners only, as a copied component does.
template <class... Args>
class SceneEvent {
 public:
  using Action = SceneAction<Args...>;

  SceneEvent() : lists_(std::make_shared<Lists>()) {}
  SceneEvent(const SceneEvent& other) : lists_(std::make_shared<Lists>()) {
    for (const auto& p : other.lists_->persistent) {
      lists_->persistent.push_back(std::make_shared<PersistentEntry>(p->call));
    }
  }
  SceneEvent& operator=(const SceneEvent&) = delete;
  virtual ~SceneEvent() = default;

  void AddListener(Action listener) {
    lists_->runtime.push_back(std::make_shared<Entry>(std::move(listener)));
  }
  // Removes every runtime listener equal to `listener` (same target and method).
  void RemoveListener(const Action& listener) { Lists::Remove(lists_->runtime, listener); }
  // Runtime listeners only; the wired ones stay.
  void RemoveAllListeners() { Lists::Clear(lists_->runtime); }

  int GetPersistentEventCount() const { return static_cast<int>(lists_->persistent.size()); }
  int RuntimeListenerCount() const { return static_cast<int>(lists_->runtime.size()); }

  void AddPersistentListener(PersistentCall call) {
    lists_->persistent.push_back(std::make_shared<PersistentEntry>(std::move(call)));
  }
  // Replaces the wired listeners with those of a scene-file list (see PersistentCall).
  void SetPersistentListeners(const nlohmann::json& entries, const std::string& where) {
    Lists::Clear(lists_->persistent);
    if (!entries.is_array()) {
      engine::Debug::LogError(where + ": wired listeners must be a JSON list");
      return;
    }
    for (const auto& entry : entries) AddPersistentListener(PersistentCall::FromJson(entry, where));
  }

  // Adds a listener that runs `listener` on the next invocation and then
  // removes itself. If `listener` throws, the wrapper stays for the next one.
  void AddOneTimeListener(Action listener) {
    // The token's address gives the wrapper an identity of its own.
    auto token = std::make_shared<char>(0);
    const void* key = token.get();
    std::weak_ptr<Lists> lists = lists_;
    AddListener(Action(key, kOneTimeMethod, [lists, key, token, listener](Args... args) {
      if (listener) listener(args...);
      if (auto owner = lists.lock()) {
        Lists::Remove(owner->runtime, Action(key, kOneTimeMethod, nullptr));
      }
    }));
  }

  void Invoke(Args... args) const {
    auto lists = lists_;  // keeps the lists alive while listeners run
    if (lists->persistent.empty() && lists->runtime.empty()) return;
    // Snapshots of shared entries: an entry removed meanwhile is marked, so
    // it is skipped without searching the live list.
    if (!lists->persistent.empty()) {
      auto persistent = lists->persistent;
      const engine::Value argument = FirstArgumentValue(args...);
      for (const auto& entry : persistent) {
        if (!entry->removed) entry->call.Invoke(argument);
      }
    }
    // A snapshot of a few listeners stays on the stack: an event raised every frame or second
    // does not touch the heap.
    auto run = [&args...](const std::shared_ptr<Entry>* first, const std::shared_ptr<Entry>* last) {
      for (; first != last; ++first) {
        const Entry& entry = **first;
        if (entry.removed || !entry.action || !entry.action.TargetAlive()) continue;
        entry.action(args...);
      }
    };
    const auto& live = lists->runtime;
    const std::size_t count = live.size();
    if (count <= kInlineSnapshot) {
      std::array<std::shared_ptr<Entry>, kInlineSnapshot> runtime;
      std::copy(live.begin(), live.end(), runtime.begin());
      run(runtime.data(), runtime.data() + count);
    } else {
      const std::vector<std::shared_ptr<Entry>> runtime = live;
      run(runtime.data(), runtime.data() + runtime.size());
    }
  }

 private:
  struct Entry {
    explicit Entry(Action a) : action(std::move(a)) {}
    Action action;
    bool removed = false;
  };
  struct PersistentEntry {
    explicit PersistentEntry(PersistentCall c) : call(std::move(c)) {}
    PersistentCall call;
    bool removed = false;
  };
  struct Lists {
    std::vector<std::shared_ptr<PersistentEntry>> persistent;
    std::vector<std::shared_ptr<Entry>> runtime;

    static void Remove(std::vector<std::shared_ptr<Entry>>& list, const Action& listener) {
      std::erase_if(list, [&](const std::shared_ptr<Entry>& e) {
        if (!(e->action == listener)) return false;
        e->removed = true;
        return true;
      });
    }
    template <class E>
    static void Clear(std::vector<std::shared_ptr<E>>& list) {
      for (auto& e : list) e->removed = true;
      list.clear();
    }
  };
  static constexpr const char* kOneTimeMethod = "OneTimeListener";
  static constexpr std::size_t kInlineSnapshot = 8;

  // What a wired listener without a fixed argument receives.
  template <class... A>
  static engine::Value FirstArgumentValue(const A&... args) {
    if constexpr (sizeof...(A) == 0) {
      return {};
    } else {
      return ToValue(args...);
    }
  }
  template <class First, class... Rest>
  static engine::Value ToValue(const First& first, const Rest&...) {
    if constexpr (std::is_constructible_v<engine::Value, const First&>) {
      return engine::Value(first);
    } else {
      return {};
    }
  }

  std::shared_ptr<Lists> lists_;
};

}  // namespace Core
