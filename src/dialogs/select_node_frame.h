#pragma once

#include <vector>

#include "dialogs/node_frame.h"

namespace Core::Dialogs {

// The player's choice among the step's player lines, offered in shuffled order.
class SelectNodeFrame : public NodeFrame {
 public:
  SelectNodeFrame(DialogParser& parser, const NodeList& selection);

  bool IsNextNodeAvailable() const override;
  void ShowFrame() override;
  std::unique_ptr<NodeFrame> GetNextNodeFrameOrNull() override;
  void Close() override {}

  // An index into the list last shown; a negative one, one past the end or a second choice is
  // refused.
  void SetSelectedAlternative(int selectedIndex);

  const NodeList& Selection() const { return selection_; }
  // Shuffles: one alternative with children keeps its place and has its children shuffled in the
  // shared model; otherwise the list is copied in random order.
  void SetSelection(const NodeList& value);
  // What the view was given, in its order.
  const NodeList& Shown() const { return shown_; }
  const NodePtr& SelectedNode() const { return selectedNode_; }

 private:
  NodePtr selectedNode_;
  NodeList selection_;
  NodeList shown_;
  std::vector<const Models::DialogNode*> viewList_;
};

}  // namespace Core::Dialogs
