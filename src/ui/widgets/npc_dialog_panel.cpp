/*
 * Writes the current dialog line as speaker and phrase, and shows or hides the panel that carries
 * it. Init finds the supervised panel on the same object and has to run before SetText or Hide can
 * use it. When there is none, both methods switch the scene object itself on and off instead.
 */
#include "ui/widgets/npc_dialog_panel.h"

#include "app/brisdal_sim.h"
#include "app/log.h"
#include "dialogs/models/dialog_node.h"
#include "dialogs/node_frame.h"
#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core::Gui {
namespace {

using BracketType = Dialogs::NodeFrame::BracketType;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<NPCDialogPanel>("Core.Gui.NPCDialogPanel")
      .Field("npcText", [](NPCDialogPanel& p, const nlohmann::json& j) {
        if (engine::SceneObject* o = engine::SceneFile::ResolveRef(j))
          p.npcText = o->GetComponent<engine::ui::Text>();
      });
  return true;
}();

}  // namespace

PanelSupervision::ISupervisedPanel* NPCDialogPanel::Panel() const {
  // Casting null yields null, so callers take the fallback path when Init found no panel.
  return dynamic_cast<PanelSupervision::ISupervisedPanel*>(panel_.Get());
}

void NPCDialogPanel::Init() {
  auto* panel = GetComponent<PanelSupervision::ISupervisedPanel>();
  // The reference holds a component, so the interface is cast across here and back again in
  // Panel().
  panel_ = dynamic_cast<engine::Component*>(panel);
  isVisible_ = false;
  if (!panel) {
    engine::Debug::LogWarning(
        "Missing required component: Core.Gui.PanelSupervision.ISupervisedPanel", this);
    Owner().SetActive(false);
  }
}

std::string NPCDialogPanel::SpeakerOf(const DialogNode& node) {
  std::string speaker = node.IsPlayer ? std::string("Player") : node.NPC.Name.Str();
  // The match is exact and case-sensitive: "chcook" is left as it is.
  if (speaker == "ChCook") speaker = "Cook";
  return speaker;
}

std::string NPCDialogPanel::PhraseOf(const DialogNode& node) {
  return Dialogs::NodeFrame::RemoveBrackets(node.GetPhrase(), BracketType::SquareBrackets, true);
}

void NPCDialogPanel::SetText(const DialogNode* node) {
  // A null node leaves the text and the visibility as they were.
  if (!node) {
    engine::Debug::Log("1", this);
    return;
  }
  // A missing text object is only logged; the panel is still shown below.
  if (!npcText) {
    engine::Debug::Log("3", this);
    engine::Debug::Log("3", this);
  }
  engine::Debug::Log("==================", this);
  engine::Debug::Log("node: " + node->GetName(), this);
  engine::Debug::Log("node id : " + std::to_string(node->Id), this);
  engine::Debug::Log("node GetName : " + node->GetName(), this);
  engine::Debug::Log("==================", this);
  BrisdalSim* hub = BrisdalSim::Instance();
  engine::Debug::Log(hub ? hub->DialogLanguage() : std::string(), this);
  engine::Debug::Log("==================", this);
  // The specification serves the log alone. An empty phrase does not stop the line from being
  // shown.
  const auto* spec = node->GetLanguageSpecification();
  engine::Debug::Log("node spec: " + (spec ? spec->Phrase.Str() : std::string("null")), this);
  if (!spec || spec->Phrase.empty()) engine::Debug::Log("4", this);

  if (npcText) npcText->SetText(SpeakerOf(*node) + ": " + PhraseOf(*node));
  if (auto* panel = Panel()) {
    panel->Show();
  } else {
    Owner().SetActive(true);
  }
  isVisible_ = true;
}

void NPCDialogPanel::Hide(bool snap) {
  engine::Debug::Log(Extension::Log::Method(this, "Hide"), this);
  // Cleared before the panel is told to hide, so IsVisible reports the last request, not the end
  // of a transition.
  isVisible_ = false;
  if (auto* panel = Panel()) {
    panel->Hide(nullptr, snap);
  } else {
    Owner().SetActive(false);
  }
}

}  // namespace Core::Gui
