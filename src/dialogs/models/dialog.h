#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/models/dialog_meta.h"
#include "dialogs/models/dialog_node.h"
#include "dialogs/models/dialog_npc.h"
#include "dialogs/models/requirement.h"

namespace Core {
class Score;
}

namespace Core::Dialogs::Models {

// One branching conversation, loaded once per session and shared by everything that reads it.
class Dialog : public std::enable_shared_from_this<Dialog> {
 public:
  using NodeList = List<std::shared_ptr<DialogNode>>;

  static constexpr const char* kFullName = "Core.Dialogs.Models.Dialog";
  // Trees deeper than this below a root add nothing to GetMaxScore.
  static constexpr int kMaxScoreDepth = 20;

  // A dialog of its own, on the heap.
  Dialog() = default;
  // A dialog whose lists live in `storage` (made with std::allocate_shared and a StorageOwner,
  // so its texts may view the storage too).
  explicit Dialog(DialogStorage& storage) : NPCs(&storage), Roots(&storage) {}

  std::int32_t Id = 0;
  std::string Name;
  std::string Description;
  List<DialogNPC> NPCs;
  Models::Requirement Requirement;
  NodeList Roots;
  DialogMeta Meta;
  // Run-time only: set by the dialog choice.
  std::int32_t BaseWeight = 0;
  std::int32_t Weight = 0;
  // Run-time only: raised each time the runner starts this dialog afresh.
  std::int32_t SelectedCount = 0;
  // Category names separated by ";" or ",".
  std::string Category;

  // Trimmed, non-empty pieces of Category.
  std::vector<std::string> Categories() const;
  // Every node reachable from Roots once, depth-first pre-order; grafted trees included, cycles
  // cut.
  NodeList GetAllNodes() const;
  // Unless includeExternalTreelinks, a grafted node owned by another dialog is skipped.
  std::shared_ptr<DialogNode> GetNodeForId(std::int32_t nodeId,
                                           bool includeExternalTreelinks) const;
  std::shared_ptr<DialogNode> GetParent(const DialogNode& node) const;
  // The largest sum of that score along a root-to-leaf path; never below 0.
  std::int32_t GetMaxScore(const Core::Score& score) const;
  std::int32_t GetMaxScore(const std::string& scoreName) const;
  // What resolving links asks of the library around the dialog. Resolve() asks the library
  // itself (DialogCache::GetNodeFor) and walks the trees; a loader that knows the documents it
  // has just read answers from what it noted while reading.
  class LinkContext {
   public:
    virtual ~LinkContext() = default;
    // The nodes to resolve, in GetAllNodes order.
    virtual std::span<DialogNode* const> NodesOf(const Dialog& dialog) = 0;
    virtual std::shared_ptr<DialogNode> FindNode(std::string_view reference) = 0;
    // The first node of the dialog's tree holding `node` as a child; null for a root.
    virtual DialogNode* ParentOf(const Dialog& dialog, const DialogNode& node) = 0;
    // `node` was given another owning dialog.
    virtual void OwnerChanged(const DialogNode& node) = 0;
    // The children of `parent` (null: the roots of `dialog`) changed.
    virtual void ListChanged(const Dialog& dialog, const DialogNode* parent) = 0;
  };

  // The context of Resolve(): the library's own lookups, and walks of the trees.
  class TreeLinks : public LinkContext {
   public:
    std::span<DialogNode* const> NodesOf(const Dialog& dialog) override;
    std::shared_ptr<DialogNode> FindNode(std::string_view reference) override;
    DialogNode* ParentOf(const Dialog& dialog, const DialogNode& node) override;
    // Nothing to note: every lookup here walks the trees as they are now.
    void OwnerChanged(const DialogNode&) override {}
    void ListChanged(const Dialog&, const DialogNode*) override {}

   private:
    NodeList held_;
    std::vector<DialogNode*> nodes_;
  };

  // Resolves this dialog's node and tree links against the dialog library.
  void Resolve();
  void Resolve(LinkContext& context);

 private:
  // Calls visit with each node reachable from Roots once, in GetAllNodes order, until it returns
  // true; lookups use it so they copy no node list.
  template <class Visit>
  void VisitNodes(Visit&& visit) const;

  // Main thread only, like every use of the library.
  static inline std::uint64_t s_walks = 0;
};

}  // namespace Core::Dialogs::Models
