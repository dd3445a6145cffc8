#pragma once

#include "dialogs/node_frame.h"

namespace Core::Dialogs {

// A line shown for a while: an NPC line, a lone player line or a reflection. The node is processed
// when the frame is made.
class TextNodeFrame : public NodeFrame {
 public:
  TextNodeFrame(DialogParser& parser, NodePtr node);

  bool IsNextNodeAvailable() const override;
  void ShowFrame() override;
  void Close() override {}

  bool IsReflection = false;
};

}  // namespace Core::Dialogs
