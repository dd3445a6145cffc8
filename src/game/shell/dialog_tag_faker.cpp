/*
 * Registers the component and gathers player tag names from the loaded dialogs. The scan goes from
 * the hub's interaction manager through dialogs and nodes to their tags, and adds its finds to
 * potentialPlayerTags, which a scene can also fill.
 */
#include "game/shell/dialog_tag_faker.h"

#include <algorithm>

#include "app/brisdal_sim.h"
#include "app/persistent_call.h"
#include "dialogs/game_interaction_manager.h"
#include "dialogs/models/dialog.h"
#include "dialogs/models/dialog_node.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<DialogTagFaker>("DialogTagFaker")
      .Field("potentialPlayerTags", &DialogTagFaker::potentialPlayerTags);
  // Lets a persistent call reach the method by name; the value passed along is ignored.
  Core::PersistentCall::RegisterMethod<DialogTagFaker>(
      "GetAllPlayerTags", [](DialogTagFaker& f, const engine::Value&) { f.GetAllPlayerTags(); });
  return true;
}();

}  // namespace

void DialogTagFaker::GetAllPlayerTags() {
  Core::BrisdalSim* hub = Core::BrisdalSim::Instance();
  const auto* interactions = hub ? hub->GameInteractionManager().get() : nullptr;
  if (!interactions) {
    engine::Debug::LogWarning("DialogTagFaker: no game interaction manager holds dialogs", this);
    return;
  }
  for (const auto& dialog : interactions->GetDialogs()) {
    if (!dialog) continue;
    for (const auto& node : dialog->GetAllNodes()) {
      if (!node) continue;
      for (const auto& tag : node->Tags) {
        const std::string_view name = tag.Name.View();
        // The search is case-sensitive and accepts the word anywhere in the tag name.
        if (name.find("addplayertag") == std::string_view::npos) continue;
        const auto first = name.find(':');
        if (first == std::string_view::npos) {
          // Without a colon the tag names no player tag.
          engine::Debug::LogWarning(
              "DialogTagFaker: \"" + std::string(name) + "\" names no player tag", this);
          continue;
        }
        // In "addplayertag:leader:2" the colons are at 12 and 19, so 6 characters from 13 give
        // "leader". Without a second colon the rest of the name is taken.
        const auto second = name.find(':', first + 1);
        const std::string playerTag(name.substr(first + 1, second == std::string_view::npos
                                                               ? std::string_view::npos
                                                               : second - first - 1));
        // The list is not cleared between runs, so this check also covers entries from the scene
        // or an earlier run.
        if (std::find(potentialPlayerTags.begin(), potentialPlayerTags.end(), playerTag) ==
            potentialPlayerTags.end())
          potentialPlayerTags.push_back(playerTag);
      }
    }
  }
}
