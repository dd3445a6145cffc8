/*
 * Makes one mindset per configured name at start, then passes each dialog tag and frame update to
 * the whole list and answers lookups by name. The list owns the mindsets, while the view holds a
 * bare pointer into it, which OnDestroy clears before the list goes. IsMindset and GetMindset
 * lower-case the stored name, but MindsetClassChanged compares it unchanged.
 */
#include "characters/mindsets.h"

#include "characters/mindset_view.h"
#include "dialogs/text_case.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "player/player.h"
#include "player/player_control.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<Mindsets>("Core.Mindsets").Field("mindsets", &Mindsets::mindsets);
  return true;
}();

}  // namespace

const MindsetClassifier& Mindsets::Classifier() {
  static const ThreePartsClassifier kClassifier;
  return kClassifier;
}

void Mindsets::ProcessDialogTag(const std::string& tag) {
  for (auto& mindset : mindsetList) mindset->ProcessDialogTag(tag);
}

bool Mindsets::IsMindset(const std::string& mindsetName, int classification) const {
  for (const auto& mindset : mindsetList) {
    // A name match of another class does not end the search, so with duplicate names one entry in
    // the asked class is enough.
    if (Dialogs::ToLowerInvariant(mindset->Name) == mindsetName &&
        mindset->GetClass() == classification)
      return true;
  }
  return false;
}

Mindset* Mindsets::GetMindset(const std::string& mindsetName) const {
  for (const auto& mindset : mindsetList) {
    if (Dialogs::ToLowerInvariant(mindset->Name) == mindsetName) return mindset.get();
  }
  return nullptr;
}

bool Mindsets::MindsetClassChanged(const std::string& mindsetName) {
  for (auto& mindset : mindsetList) {
    if (mindset->Name == mindsetName) return mindset->DidChange();
  }
  return false;
}

void Mindsets::AddMindset(std::unique_ptr<Mindset> dialogBasedMindset) {
  if (!dialogBasedMindset) return;
  // Started here because Start may already have run; the view keeps showing the mindset it had.
  dialogBasedMindset->OnStart();
  mindsetList.push_back(std::move(dialogBasedMindset));
}

void Mindsets::Start() {
  view_ = Owner().GetComponentInChildren<MindsetView>(true);
  for (const auto& name : mindsets) {
    mindsetList.push_back(std::make_unique<DialogBasedMindset>(name));
    // The list may reallocate on a later push_back, but the mindset stays where it is on the heap,
    // so this pointer holds.
    if (MindsetView* view = view_.Get()) view->SetMindset(mindsetList.back().get());
    mindsetList.back()->OnStart();
  }
}

void Mindsets::Update() {
  if (Player* player = Player::Instance()) {
    if (PlayerControl* control = player->CameraControl()) {
      Owner().GetTransform().LookAt(control->Owner().GetTransform().position());
    }
  }
  for (auto& mindset : mindsetList) mindset->OnUpdate();
}

void Mindsets::OnDestroy() {
  // The view may outlive the list it points into.
  MindsetView* view = view_.Get();
  if (!view) return;
  for (const auto& mindset : mindsetList) {
    if (view->GetMindset() == mindset.get()) view->SetMindset(nullptr);
  }
}

}  // namespace Core
