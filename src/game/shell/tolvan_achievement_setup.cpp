/*
 * Builds achievements from a document and connects them to the scores, dialog tags and triggers
 * that a scene lists as hooks. The registration reads the hooks from scene data before Start needs
 * them. Start finds a manager, loads the document, and passes each entry through Hooked, which
 * attaches handlers for the matching hooks to a factory. From then on the handlers do the work:
 * each adds its hook's points to the achievement when its message arrives.
 */
#include "game/shell/tolvan_achievement_setup.h"

#include <any>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "app/brisdal_sim.h"
#include "app/js_mediator.h"
#include "app/message.h"
#include "dialogs/text_case.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "scoring/achievement.h"
#include "scoring/achievement_loader.h"
#include "scoring/achievement_manager.h"
#include "scoring/score.h"
#include "scoring/score_modificator.h"

namespace {

using Setup = TolvanAchievementSetup;

// {"achievement": key, "score": key, "tag": tag, "trigger": key, "points": n}; only the
// achievement is required, so a hook without it throws and the scene loader names the field.
Setup::Hook ReadHook(const nlohmann::json& j) {
  Setup::Hook hook;
  hook.achievement = j.at("achievement").get<std::string>();
  // A default covers only an absent member; one of the wrong type still throws, as "points": "ten"
  // does.
  hook.score = j.value("score", std::string());
  hook.tag = j.value("tag", std::string());
  hook.trigger = j.value("trigger", std::string());
  hook.points = j.value("points", 1.0f);
  return hook;
}

const bool kRegistered = [] {
  engine::TypeRegistry::Register<Setup>("TolvanAchievementSetup")
      .Field("hooks",
             [](Setup& setup, const nlohmann::json& j) {
               if (!j.is_array()) throw std::invalid_argument("expected a list of hooks");
               std::vector<Setup::Hook> hooks;
               for (const nlohmann::json& entry : j) hooks.push_back(ReadHook(entry));
               // Moved in only after every entry has been read, so a throw partway leaves the
               // component's hooks as they were.
               setup.hooks = std::move(hooks);
             })
      .Field("createPanels", &Setup::createPanels)
      .Field("panelsVisibleFromStart", &Setup::panelsVisibleFromStart);
  return true;
}();

constexpr const char* kWho = "TolvanAchievementSetup ~ ";

void Warn(const std::string& text) { engine::Debug::LogWarning(kWho + text); }

using Core::MessageSystem::Message;
using Core::MessageSystem::MessageData;

// The pointer form of any_cast gives null for another payload type instead of throwing, and each
// test guards the next one. The value decides only whether the hook earns: a change of 2 with 4
// points adds 4.
bool IsRewardingScore(const MessageData& payload, const std::string& key) {
  const auto* change = std::any_cast<std::shared_ptr<Core::ScoreModificator>>(&payload);
  return change && *change && (*change)->Score() && (*change)->Score()->Name() == key &&
         (*change)->Value() > 0;
}

// The key is the first element of the array; an empty array or a first element that is not a
// string matches nothing.
bool IsTriggerOf(const MessageData& payload, const std::string& key) {
  const auto* array = std::any_cast<Core::MessageSystem::ObjectArray>(&payload);
  const auto* reaction =
      array && !array->empty() ? std::any_cast<std::string>(&array->front()) : nullptr;
  return reaction && *reaction == key;
}

// The factory of one read achievement with the scene's hooks for it attached. Scores and
// triggers are heard as plain messages, which do not test the enabled state, so the handlers do.
Core::Achievement::Factory Hooked(const Core::AchievementAsset& asset,
                                  const std::vector<Setup::Hook>& hooks) {
  Core::Achievement::Factory factory = Core::Achievement::Factory::NewFromData(asset);
  // Each list of handlers is filled in step with its list of tags or kinds, so equal indexes
  // belong together. Two score hooks therefore enter SCORE twice, each with its own handler.
  std::vector<std::string> tags;
  std::vector<Core::Achievement::Handler> onTags;
  std::vector<Message::Type> kinds;
  std::vector<Core::Achievement::MessageHandler> onMessages;
  auto listen = [&](Message::Type kind, std::function<bool(const MessageData&)> heard,
                    float points) {
    kinds.push_back(kind);
    // The test and the points are held by value, because the handler is called long after this
    // function has returned.
    onMessages.push_back(
        [heard = std::move(heard), points](Core::Achievement& a, const MessageData& payload) {
          if (Core::Achievement::AchievementsEnabled() && heard(payload))
            a.SetScoreValue(a.ScoreValue() + points);
        });
  };
  for (const Setup::Hook& hook : hooks) {
    if (hook.achievement != asset.SystemName) continue;
    // Only warns; the three tests below then fail and attach nothing.
    if (hook.score.empty() && hook.tag.empty() && hook.trigger.empty()) {
      Warn("the hook of " + hook.achievement + " names no score, tag or trigger");
    }
    if (!hook.score.empty()) {
      // Looked up while the scene starts, so the score must exist by then. A missing one costs
      // only this part: a tag or trigger in the same hook is still attached.
      if (Core::Score::GetScoreForName(hook.score)) {
        listen(
            Message::Type::SCORE,
            [key = hook.score](const MessageData& payload) {
              return IsRewardingScore(payload, key);
            },
            hook.points);
      } else {
        Warn("no score is keyed " + hook.score + "; " + hook.achievement + " never hears it");
      }
    }
    if (!hook.tag.empty()) {
      const float points = hook.points;
      tags.push_back(hook.tag);
      // No test of the enabled state here, unlike in `listen`, because tags do not arrive as plain
      // messages.
      onTags.push_back(
          [points](Core::Achievement& a) { a.SetScoreValue(a.ScoreValue() + points); });
    }
    if (!hook.trigger.empty()) {
      listen(
          Message::Type::TRIGGER,
          [key = hook.trigger](const MessageData& payload) { return IsTriggerOf(payload, key); },
          hook.points);
    }
  }
  if (!tags.empty())
    factory.SetListenForTagValues(std::move(tags)).SetTagHandlers(std::move(onTags));
  if (!kinds.empty())
    factory.SetListenForMessages(std::move(kinds)).SetMessageHandlers(std::move(onMessages));
  return factory;
}

}  // namespace

// A manager on the same object wins over the hub's; the result is null when neither is there.
Core::AchievementManager* TolvanAchievementSetup::FindManager() const {
  if (auto* own = Owner().GetComponent<Core::AchievementManager>()) return own;
  Core::BrisdalSim* hub = Core::BrisdalSim::Instance();
  return hub ? hub->AchievementManager().Get() : nullptr;
}

void TolvanAchievementSetup::Start() {
  Core::AchievementManager* manager = FindManager();
  if (!manager) {
    engine::Debug::LogError(std::string(kWho) +
                            "no achievement manager in the scene; it runs without achievements");
    return;
  }
  // The language is lowered to match the document's element names, so "Norwegian" selects
  // <norwegian>.
  const auto assets = Core::AchievementLoader::LoadAchievements(
      Core::Dialogs::ToLowerInvariant(Core::JSMediator::Language()));
  if (!assets) {
    // The loader has named the document and what was wrong with it.
    engine::Debug::LogError(std::string(kWho) +
                            "the achievements document could not be read; the scene runs "
                            "without achievements");
    return;
  }
  std::set<std::string> built;
  for (const Core::AchievementAsset& asset : *assets) {
    manager->AddAchievement(Hooked(asset, hooks).Create(), createPanels, panelsVisibleFromStart);
    built.insert(asset.SystemName);
  }
  // Hooked sees only hooks that match an achievement in the document, so a misspelt key would go
  // unnoticed without this second pass.
  for (const Hook& hook : hooks) {
    if (!built.count(hook.achievement)) {
      Warn("the achievements document has no achievement " + hook.achievement);
    }
  }
}
