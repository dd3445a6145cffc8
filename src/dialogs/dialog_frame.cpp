/*
 * Moves one conversation from node frame to node frame. Each Update ticks the current text or
 * selection frame and, once it reports that its next node is available, asks it for the successor,
 * shows that and hands it to Adopt, which keeps a single kind of frame current. A missing
 * successor, or a new step that offers nothing, ends the conversation through the parser, and
 * Update returns at once.
 */
#include "dialogs/dialog_frame.h"

#include "dialogs/dialog_parser.h"
#include "dialogs/models/dialog.h"
#include "dialogs/models/dialog_node.h"
#include "dialogs/select_node_frame.h"
#include "dialogs/text_node_frame.h"
#include "engine/core/debug.h"

namespace Core::Dialogs {

DialogFrame::DialogFrame(DialogParser& parser, std::shared_ptr<Models::Dialog> dialog)
    : Branch(std::move(dialog)), Parser(&parser) {}

std::shared_ptr<DialogFrame> DialogFrame::CreateFrameForDialogBranch(
    DialogParser& parser, std::shared_ptr<Models::Dialog> branch, AudioManager::FilterSet filter) {
  auto frame = std::make_shared<DialogFrame>(parser, std::move(branch));
  frame->FilterSet = filter;
  frame->ShowFirstStep();
  return frame;
}

void DialogFrame::ShowFirstStep() {
  // Both early exits leave the frame empty, so IsStalled answers true for it; only this one fills
  // ErrorMessage.
  if (!Branch || Branch->Roots.empty()) {
    ErrorMessage = "DialogFrame cannot be constructed with 0 dialog nodes";
    return;
  }
  std::unique_ptr<NodeFrame> first = NodeFrame::Factory(*Parser, Branch->Roots);
  if (!first) return;
  first->ShowFrame();
  Adopt(std::move(first));
}

void DialogFrame::Update() {
  if (IsPaused) return;
  if (textNodeFrame) {
    textNodeFrame->Update();
    // Fast mode skips the wait for a line, except for the last one, which keeps its display time.
    const bool fastAdvance =
        Parser->FastDialogs && !textNodeFrame->IsLastNode() && selectNodeFrame == nullptr;
    if (textNodeFrame->IsNextNodeAvailable() || fastAdvance) {
      // The pause comes before the successor is fetched: the finished step stays current, and with
      // the flag cleared a later Update that finds it finished moves on instead of pausing again.
      if (DoPauseAfterEnd) {
        Parser->PauseDialog();
        DoPauseAfterEnd = false;
        return;
      }
      std::unique_ptr<NodeFrame> next = textNodeFrame->GetNextNodeFrameOrNull();
      if (IsEndOfDialog(next.get())) return;
      NewNodeFrameFromText(std::move(next));
      if (EndIfStalled()) return;
    }
  }
  // Not an else: a selection adopted just above gets its first Update in the same call.
  if (selectNodeFrame) {
    selectNodeFrame->Update();
    if (selectNodeFrame->IsNextNodeAvailable()) {
      if (DoPauseAfterEnd) {
        Parser->PauseDialog();
        DoPauseAfterEnd = false;
        return;
      }
      std::unique_ptr<NodeFrame> next = selectNodeFrame->GetNextNodeFrameOrNull();
      if (IsEndOfDialog(next.get())) return;
      NewNodeFrameFromSelect(std::move(next));
      EndIfStalled();
    }
  }
}

void DialogFrame::DoResume() {
  IsPaused = false;
  if (textNodeFrame) textNodeFrame->DoResume();
  if (selectNodeFrame) selectNodeFrame->DoResume();
}

void DialogFrame::ShowFrame() {
  if (textNodeFrame) textNodeFrame->ShowFrame();
  if (selectNodeFrame) selectNodeFrame->ShowFrame();
}

void DialogFrame::SetSelectedAlternative(int index) {
  if (selectNodeFrame) selectNodeFrame->SetSelectedAlternative(index);
}

bool DialogFrame::IsEndOfDialog(const NodeFrame* nf) {
  if (nf) return false;
  Parser->EndDialog();
  return true;
}

void DialogFrame::NewNodeFrameFromText(std::unique_ptr<NodeFrame> nf) {
  nf->ShowFrame();
  Adopt(std::move(nf));
}

void DialogFrame::NewNodeFrameFromSelect(std::unique_ptr<NodeFrame> nf) {
  nf->ShowFrame();
  Adopt(std::move(nf));
}

void DialogFrame::Adopt(std::unique_ptr<NodeFrame> nf) {
  // The cast comes before release so that a frame of neither kind stays owned by nf and is
  // destroyed with it, leaving the current frames as they were.
  if (auto* text = dynamic_cast<TextNodeFrame*>(nf.get())) {
    nf.release();
    textNodeFrame.reset(text);
    selectNodeFrame.reset();
  } else if (auto* select = dynamic_cast<SelectNodeFrame*>(nf.get())) {
    nf.release();
    selectNodeFrame.reset(select);
    textNodeFrame.reset();
  }
}

bool DialogFrame::IsStalled() const {
  return IsEmpty() || (selectNodeFrame && selectNodeFrame->Shown().empty());
}

bool DialogFrame::EndIfStalled() {
  if (!IsStalled()) return false;
  engine::Debug::LogWarning("Dialog '" + (Branch ? Branch->Name : std::string()) +
                            "' offers no alternative with a phrase; ending it.");
  Parser->EndDialog();
  return true;
}

void DialogFrame::Close() {
  textNodeFrame.reset();
  selectNodeFrame.reset();
}

}  // namespace Core::Dialogs
