/*
 * Offers the player's alternatives and makes the chosen node the frame's current one. The
 * constructor shuffles the selection, ShowFrame filters it and hands it to the view, and
 * SetSelectedAlternative reads its index against that filtered list. ShowFrame must therefore run
 * before a choice, or every index is refused. After the choice, the chosen node's children make up
 * the next frame.
 */
#include "dialogs/select_node_frame.h"

#include <algorithm>
#include <utility>

#include "dialogs/dialog_parser.h"
#include "dialogs/models/dialog_node.h"
#include "dialogs/timeline_player.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "ui/widgets/i_dialog_panel.h"

namespace Core::Dialogs {

namespace {

// Uniform order: every node gets a fresh random key and the list is sorted by it.
NodeFrame::NodeList Shuffled(const NodeFrame::NodeList& nodes) {
  // The keys are drawn before sorting because a comparator that drew random numbers itself would
  // give inconsistent answers, which std::stable_sort does not allow.
  std::vector<std::pair<float, NodeFrame::NodePtr>> keyed;
  keyed.reserve(nodes.size());
  for (const NodeFrame::NodePtr& node : nodes) keyed.emplace_back(engine::Random::value(), node);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  NodeFrame::NodeList result;
  result.reserve(keyed.size());
  for (auto& entry : keyed) result.push_back(std::move(entry.second));
  return result;
}

}  // namespace

SelectNodeFrame::SelectNodeFrame(DialogParser& parser, const NodeList& selection)
    : NodeFrame(parser) {
  Show = true;
  if (!selection.empty() && selection.front()) parser.SetCurrentNpcTo(selection.front()->NPC.Name);
  SetSelection(selection);
}

void SelectNodeFrame::SetSelection(const NodeList& value) {
  if (value.size() == 1 && value.front() && !value.front()->Children.empty()) {
    selection_ = value;
    // Deliberately in the shared model: the lone alternative's answers come in a new order.
    value.front()->Children = Shuffled(value.front()->Children);
    return;
  }
  selection_ = Shuffled(value);
}

void SelectNodeFrame::ShowFrame() {
  if (!selection_.empty() && selection_.front()) {
    Parser->SetCurrentNpcTo(selection_.front()->NPC.Name);
  }
  // Both lists are rebuilt together so that index i means the same node in each; `shown_` also
  // shares ownership of the nodes behind the view's raw pointers.
  shown_.clear();
  viewList_.clear();
  for (const NodePtr& node : selection_) {
    if (!node) continue;
    if (!node->GetLanguageSpecification()) {
      engine::Debug::LogWarning("Node without Phrase object: " + std::to_string(node->Id));
      continue;
    }
    shown_.push_back(node);
    viewList_.push_back(node.get());
  }
  // Null nodes and nodes without a phrase leave the selection too, so a later ShowFrame does not
  // warn about them again.
  selection_ = shown_;
  if (Gui::IDialogPanel* view = Parser->View()) view->SetAlternatives(viewList_);
}

void SelectNodeFrame::SetSelectedAlternative(int selectedIndex) {
  if (selectedIndex < 0 || selectedNode_) return;
  if (static_cast<std::size_t>(selectedIndex) >= shown_.size()) {
    // Choosing the first line for an index the view never offered would put words in the
    // learner's mouth; the choice stays open.
    engine::Debug::LogWarning("Refused alternative " + std::to_string(selectedIndex) + " of " +
                              std::to_string(shown_.size()) + " offered");
    return;
  }
  const NodePtr node = shown_[static_cast<std::size_t>(selectedIndex)];
  if (node->Meta.Timeline) TimelinePlayer::Initialize(*node->Meta.Timeline, *Parser);
  createdAt = engine::Time::time();
  Active = true;
  TTL = node->Meta.OverrideTime;
  dialogNode = node;
  // Set before the parser is called, so a second choice made from within those calls is already
  // refused.
  selectedNode_ = node;
  Parser->ProcessFor(node);
  Parser->FireSelectNodeFrameSelection(node);
}

bool SelectNodeFrame::IsNextNodeAvailable() const {
  // Waits for three things: a choice, the end of the dialog audio and the base frame's own
  // conditions.
  return selectedNode_ && !IsDialogAudioPlaying() && NodeFrame::IsNextNodeAvailable();
}

std::unique_ptr<NodeFrame> SelectNodeFrame::GetNextNodeFrameOrNull() {
  Close();
  // No choice means no next frame; a chosen node without children still goes to Factory, with an
  // empty list.
  if (!selectedNode_) return nullptr;
  const NodeList children = selectedNode_->Children;
  return Factory(*Parser, children);
}

}  // namespace Core::Dialogs
