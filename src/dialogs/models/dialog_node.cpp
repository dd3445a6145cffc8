/*
 * Builds a node's names from its own id and its dialog's, and finds its phrase and tags by linear
 * search, where the first match wins. The owner is locked and the hub asked for its language anew
 * on each call, so results follow later changes to either. Phrases go through
 * GetLanguageSpecification, where a missing hub, list or entry gives null and so an empty phrase.
 */
#include "dialogs/models/dialog_node.h"

#include "app/brisdal_sim.h"
#include "dialogs/models/dialog.h"
#include "dialogs/text_case.h"

namespace Core::Dialogs::Models {

// The language list is allocated as an object of its own, with its own hold on the storage, since
// a node link may let it outlive this node.
DialogNode::DialogNode(DialogStorage::Credit& credit)
    : Children(&credit.Storage()),
      Scores(&credit.Storage()),
      Tags(&credit.Storage()),
      LanguageSpecifications(std::allocate_shared<LanguageList>(StorageOwner<LanguageList>(credit),
                                                                &credit.Storage())),
      Links(&credit.Storage()) {}

std::int32_t DialogNode::DialogId() const {
  auto owner = Dialog.lock();
  return owner ? owner->Id : 0;
}

std::string DialogNode::GetName() const {
  return "D" + std::to_string(DialogId()) + "N" + std::to_string(Id);
}

std::string DialogNode::GetAudioFilename() const {
  if (!AudioFileLink.empty()) return AudioFileLink.Str();
  return "D" + std::to_string(DialogId()) + "F" + std::to_string(Id);
}

const LanguageSpecification* DialogNode::GetLanguageSpecification() const {
  BrisdalSim* hub = BrisdalSim::Instance();
  if (!hub) return nullptr;
  return GetLanguageSpecification(hub->DialogLanguage());
}

const LanguageSpecification* DialogNode::GetLanguageSpecification(std::string_view language) const {
  if (!LanguageSpecifications) return nullptr;
  for (const auto& specification : *LanguageSpecifications) {
    if (specification.Language == language) return &specification;
  }
  return nullptr;
}

std::string DialogNode::GetPhrase() const {
  const LanguageSpecification* specification = GetLanguageSpecification();
  return specification ? specification->Phrase.Str() : std::string();
}

std::string DialogNode::GetPhrase(std::string_view language) const {
  const LanguageSpecification* specification = GetLanguageSpecification(language);
  return specification ? specification->Phrase.Str() : std::string();
}

bool DialogNode::HasTag(std::string_view t, bool caseSensitive) const {
  for (const auto& tag : Tags) {
    if (caseSensitive ? tag.Name == t : EqualsIgnoreCase(tag.Name, t)) return true;
  }
  return false;
}

bool DialogNode::HasTagStartingWith(std::string_view t, bool caseSensitive) const {
  for (const auto& tag : Tags) {
    // In the case-sensitive test an empty t matches any tag, so the result is then whether the
    // node has tags.
    if (caseSensitive ? tag.Name.starts_with(t) : StartsWithIgnoreCase(tag.Name, t)) {
      return true;
    }
  }
  return false;
}

}  // namespace Core::Dialogs::Models
