/*
 * Builds the two things a conversation view test needs: parsed dialog nodes and a wired set of
 * panels to show them in. NodeList turns short text lines into one XML document and runs it
 * through the dialog parser, so the nodes are made by the parser and not by hand.
 * ConversationView::Build makes the scene objects, adds the components and links them by pointer,
 * but initialises none of the panels. A scene without a supervisor therefore calls InitSubScripts
 * on the result of Build before it uses them.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dialogs/models/dialog.h"
#include "dialogs/models/dialog_node.h"
#include "dialogs/models/dialog_xml.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "tests/support/ui_test_scene.h"
#include "ui/widgets/dialog_panel.h"
#include "ui/widgets/feedback_panel.h"
#include "ui/widgets/npc_dialog_panel.h"
#include "ui/widgets/player_dialog_panel.h"

namespace testsupport {

// Dialog nodes for view tests: each line is "P:" (player) or "N:<npc>:" followed by the phrase,
// numbered from 1 in order, all roots of one dialog kept alive by the list.
class NodeList {
 public:
  // Each line needs at least its two-character prefix, since substr(2) throws on anything shorter.
  // Names and phrases go into the XML unescaped, so characters such as & or < must already be
  // written as entities.
  explicit NodeList(const std::vector<std::string>& lines) {
    std::string roots;
    int id = 1;
    for (const std::string& line : lines) {
      const bool player = line.rfind("P:", 0) == 0;
      std::string npc = "Captain";
      std::string phrase = line.substr(2);
      if (!player) {
        // "N:Cook:Hello" leaves "Cook:Hello" here, which splits into npc "Cook" and phrase
        // "Hello". Only the first colon splits, so later ones stay in the phrase. With no second
        // colon, find gives npos and npos + 1 wraps to 0, so the whole text serves as both name
        // and phrase.
        const auto colon = phrase.find(':');
        npc = phrase.substr(0, colon);
        phrase = phrase.substr(colon + 1);
      }
      roots += "<DialogNode id=\"" + std::to_string(id++) + "\" player=\"" +
               (player ? "true" : "false") + "\"><NPC name=\"" + npc +
               "\" gender=\"Male\"/><LanguageSpecifications><LanguageSpecification "
               "language=\"english\"><Phrase>" +
               phrase + "</Phrase></LanguageSpecification></LanguageSpecifications></DialogNode>";
    }
    auto parsed = Core::Dialogs::Models::DialogXml::Parse(
        "<Dialog id=\"1\"><Name>View</Name><Roots>" + roots + "</Roots></Dialog>", "view test");
    // A failed parse marks the test as failed but does not stop it; dialog_ stays null, and the
    // accessors below must not be called.
    EXPECT_TRUE(parsed) << parsed.Error();
    if (parsed) dialog_ = *parsed;
  }
  // Counts from 0 while node ids count from 1, so [0] is the node with id 1; an index past the end
  // throws.
  const Core::Dialogs::Models::DialogNode& operator[](std::size_t i) const {
    return *dialog_->Roots.at(i);
  }
  // The pointers are borrowed from the dialog, so keep this list alive while a view still uses
  // them.
  std::vector<const Core::Dialogs::Models::DialogNode*> All() const {
    std::vector<const Core::Dialogs::Models::DialogNode*> all;
    for (const auto& node : dialog_->Roots) all.push_back(node.get());
    return all;
  }

 private:
  std::shared_ptr<Core::Dialogs::Models::Dialog> dialog_;
};

// The conversation view built in code under the canvas "DialogCanvas": the view "DialogPanel" with
// its speaker line "NPCPanel", answer panel "PlayerPanel" (two answer buttons "Answer0" and
// "Answer1") and feedback box "FeedbackPanel"; every panel is of the kind Panel.
template <class Panel>
struct ConversationView {
  Core::Gui::DialogPanel* view = nullptr;
  Core::Gui::NPCDialogPanel* npc = nullptr;
  Core::Gui::PlayerDialogPanel* answers = nullptr;
  Core::Gui::FeedbackPanel* feedback = nullptr;
  engine::ui::Text* npcText = nullptr;
  engine::ui::Text* feedbackText = nullptr;

  static ConversationView Build() {
    using testing_support::UiBuilder;
    ConversationView v;
    engine::SceneObject& canvas = UiBuilder::Canvas("DialogCanvas").Owner();
    engine::SceneObject& viewObject =
        UiBuilder::Rect("DialogPanel", canvas, {0, 0}, {800, 600}).Owner();
    viewObject.AddComponent<Panel>();
    v.view = viewObject.AddComponent<Core::Gui::DialogPanel>();

    engine::SceneObject& npcObject =
        UiBuilder::Rect("NPCPanel", viewObject, {0, 200}, {700, 80}).Owner();
    npcObject.AddComponent<Panel>();
    v.npcText = &UiBuilder::Label("Line", npcObject, "", {0, 0}, {680, 60});
    v.npc = npcObject.AddComponent<Core::Gui::NPCDialogPanel>();
    v.npc->npcText = v.npcText;

    engine::SceneObject& answersObject =
        UiBuilder::Rect("PlayerPanel", viewObject, {0, -100}, {700, 300}).Owner();
    answersObject.AddComponent<Panel>();
    v.answers = answersObject.AddComponent<Core::Gui::PlayerDialogPanel>();
    for (int i = 0; i < 2; ++i) {
      // Stacks the answers downwards: y is 100 for Answer0 and 40 for Answer1.
      engine::ui::Button& button = UiBuilder::Button("Answer" + std::to_string(i), answersObject,
                                                     "", {0, 100.0f - 60 * i}, {600, 40});
      auto* alternative = button.Owner().AddComponent<Core::Gui::PlayerDialogPanelAlternative>();
      alternative->phraseText = button.Owner().GetComponentInChildren<engine::ui::Text>(true);
      alternative->button = &button;
      v.answers->alternativeButtons.push_back(alternative);
    }

    // The feedback box is a child of the canvas, beside the view and not inside it.
    engine::SceneObject& feedbackObject =
        UiBuilder::Rect("FeedbackPanel", canvas, {250, -250}, {300, 80}).Owner();
    feedbackObject.AddComponent<Panel>();
    v.feedbackText = &UiBuilder::Label("Feedback", feedbackObject, "", {0, 0}, {280, 60});
    v.feedback = feedbackObject.AddComponent<Core::Gui::FeedbackPanel>();
    v.feedback->feedbackText = v.feedbackText;

    v.view->npcPanel = v.npc;
    v.view->playerPanel = v.answers;
    v.view->feedbackPanel = v.feedback;
    return v;
  }

  // What the supervisor does when it wakes, for scenes without one.
  void InitSubScripts() const {
    npc->Init();
    answers->Init();
    feedback->Init();
  }
};

}  // namespace testsupport
