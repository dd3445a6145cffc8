#pragma once

#include <string>
#include <utility>
#include <vector>

#include "dialogs/autonome_npc_conversation.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/models/dialog_xml.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "tests/support/story_world.h"

namespace testsupport {

// The end of the game as its scripts find it: StoryWorld with the whole crew that walks up and the
// auditor, a conversation player of the scene's own, and dialogs whose nodes a test names.
class EndingWorld : public StoryWorld {
 protected:
  void SetUp() override {
    moreCast = {"Cadet", "Lookout", "Auditor"};
    StoryWorld::SetUp();
    talk = engine::SceneObject::Create("Conversation", game)
               ->AddComponent<Core::Dialogs::AutonomeNpcConversation>();
  }

  // `idAndName` with one root line per entry {node id, speaker}.
  static void UseDialogNodes(const std::string& idAndName,
                             const std::vector<std::pair<int, std::string>>& nodes) {
    const std::string id = idAndName.substr(0, idAndName.find('_'));
    std::string xml = "<Dialog id=\"" + id + "\"><Name>" +
                      idAndName.substr(idAndName.find('_') + 1) + "</Name><Roots>";
    for (const auto& [node, speaker] : nodes) {
      xml += "<DialogNode id=\"" + std::to_string(node) + "\" player=\"false\"><NPC name=\"" +
             speaker +
             "\" gender=\"Male\"/><LanguageSpecifications><LanguageSpecification "
             "language=\"english\"><Phrase>Line " +
             std::to_string(node) + ".</Phrase></LanguageSpecification></LanguageSpecifications>" +
             "</DialogNode>";
    }
    auto parsed = Core::Dialogs::Models::DialogXml::Parse(xml + "</Roots></Dialog>", "test");
    ASSERT_TRUE(parsed) << parsed.Error();
    Core::Dialogs::DialogCache::AllDialogs.push_back(*parsed);
    Core::Dialogs::DialogCache::ResolveDialogs();
  }

  engine::Transform* LookTarget(const std::string& who) {
    return Registry().GetC(who)->FuseCharacterSetup->LookTarget();
  }
  engine::Transform* Head(const std::string& who) {
    return Registry().GetC(who)->Animator->GetBoneTransform(engine::HumanBodyBones::Head);
  }
  bool Triggered(const std::string& who, const std::string& trigger) {
    return Registry().GetC(who)->Animator->IsTriggerSet(trigger);
  }
  engine::SceneObject& Body(const std::string& who) {
    return Registry().GetC(who)->Character->Owner();
  }
  engine::Transform* Lens() const { return &camera->customCamera->GetTransform(); }
  // The id of the line the conversation player is on; -1 when none.
  int NodePlaying() const { return talk->NodeToPlay() ? talk->NodeToPlay()->Id : -1; }

  Core::Dialogs::AutonomeNpcConversation* talk = nullptr;
};

}  // namespace testsupport
