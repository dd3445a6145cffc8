#include "characters/mindsets.h"

#include "dialogs/text_case.h"
#include "engine/core/type_registry.h"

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

void Mindsets::AddMindset(std::unique_ptr<Mindset> dialogBasedMindset) {
  if (!dialogBasedMindset) return;
  dialogBasedMindset->OnStart();
  mindsetList.push_back(std::move(dialogBasedMindset));
}

void Mindsets::Start() {
  for (const auto& name : mindsets) AddMindset(std::make_unique<DialogBasedMindset>(name));
}

}  // namespace Core
