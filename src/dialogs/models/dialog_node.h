#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/models/dialog_node_links.h"
#include "dialogs/models/dialog_node_meta.h"
#include "dialogs/models/dialog_npc.h"
#include "dialogs/models/dialog_score.h"
#include "dialogs/models/dialog_storage.h"
#include "dialogs/models/dialog_tag.h"
#include "dialogs/models/dialog_text.h"
#include "dialogs/models/language_specification.h"
#include "dialogs/models/requirement.h"

namespace Core::Dialogs::Models {

class Dialog;

// One line of a dialog: a player's alternative or an NPC's line, with the steps that may follow.
// Nodes are shared, never copied: a tree link grafts the same node into a second dialog.
class DialogNode {
 public:
  using LanguageList = List<LanguageSpecification>;

  // A node of its own, on the heap.
  DialogNode() = default;
  // A node whose lists live in the storage of `credit` (made with std::allocate_shared and a
  // StorageOwner), its language list counted from the credit.
  explicit DialogNode(DialogStorage::Credit& credit);
  DialogNode(const DialogNode&) = delete;
  DialogNode& operator=(const DialogNode&) = delete;

  std::int32_t Id = 0;
  bool IsPlayer = false;
  DialogNPC NPC;
  List<std::shared_ptr<DialogNode>> Children;
  List<DialogScore> Scores;
  List<DialogTag> Tags;
  Models::Requirement Requirement;
  DialogNodeMeta Meta;
  // Never null. A node link makes two nodes share one list object.
  std::shared_ptr<LanguageList> LanguageSpecifications = std::make_shared<LanguageList>();
  // Only the first entry is ever used; emptied once resolved.
  List<DialogNodeLinks> Links;

  // Run-time only: the owning dialog, set by the library after loading. Weak, so a node kept
  // after its library was reloaded never points at a freed dialog.
  std::weak_ptr<Models::Dialog> Dialog;
  // Run-time only: the voice clip taken over from a linked node; empty for the node's own clip.
  DialogText AudioFileLink;

  std::shared_ptr<Models::Dialog> OwningDialog() const { return Dialog.lock(); }
  // "D<dialog id>N<node id>"; dialog id 0 before the node has an owner.
  std::string GetName() const;
  // "D<dialog id>F<node id>", or AudioFileLink when set.
  std::string GetAudioFilename() const;
  // The entry of the hub's dialog language (exact, case-sensitive); null when there is none.
  const LanguageSpecification* GetLanguageSpecification() const;
  const LanguageSpecification* GetLanguageSpecification(std::string_view language) const;
  // The phrase of that entry; empty when there is none.
  std::string GetPhrase() const;
  std::string GetPhrase(std::string_view language) const;
  bool HasTag(std::string_view t, bool caseSensitive) const;
  bool HasTagStartingWith(std::string_view t, bool caseSensitive) const;

 private:
  friend class Models::Dialog;
  std::int32_t DialogId() const;

  // The walk that last listed this node (Dialog::GetAllNodes), so a walk needs no visited set.
  mutable std::uint64_t visitMark_ = 0;
};

}  // namespace Core::Dialogs::Models
