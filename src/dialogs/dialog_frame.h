#pragma once

#include <memory>
#include <string>

#include "dialogs/audio/audio_manager.h"
#include "dialogs/node_frame.h"
#include "dialogs/select_node_frame.h"
#include "dialogs/text_node_frame.h"

namespace Core::Dialogs {

class DialogParser;
namespace Models {
class Dialog;
}

// One running conversation: the current text or selection frame of a dialog. It outlives a pause
// in the NPCs that keep it, so starting a dialog with one of them alone resumes it.
class DialogFrame {
 public:
  DialogFrame(DialogParser& parser, std::shared_ptr<Models::Dialog> dialog);
  DialogFrame(const DialogFrame&) = delete;
  DialogFrame& operator=(const DialogFrame&) = delete;

  static std::shared_ptr<DialogFrame> CreateFrameForDialogBranch(
      DialogParser& parser, std::shared_ptr<Models::Dialog> branch, AudioManager::FilterSet filter);

  // Builds and shows the first step from the dialog's roots; with no roots, records why in
  // ErrorMessage and builds nothing.
  void ShowFirstStep();
  void Update();
  // Holds the conversation still without ending or detaching it.
  void Pause() { IsPaused = true; }
  // The current frame's display time runs again from the start.
  void DoResume();
  void ShowFrame();
  void SetSelectedAlternative(int index);
  // With no next frame, ends the conversation and answers true.
  bool IsEndOfDialog(const NodeFrame* nf);
  void NewNodeFrameFromText(std::unique_ptr<NodeFrame> nf);
  void NewNodeFrameFromSelect(std::unique_ptr<NodeFrame> nf);
  void Close();
  // Neither a text nor a selection frame is current.
  bool IsEmpty() const { return !textNodeFrame && !selectNodeFrame; }
  // Nothing can advance: no node frame, or a choice with no alternative to offer.
  bool IsStalled() const;

  std::unique_ptr<TextNodeFrame> textNodeFrame;
  std::unique_ptr<SelectNodeFrame> selectNodeFrame;
  std::shared_ptr<Models::Dialog> Branch;
  bool DoPauseAfterEnd = false;
  bool IsPaused = false;
  std::string ErrorMessage;
  DialogParser* Parser = nullptr;
  AudioManager::FilterSet FilterSet = AudioManager::FilterSet::None;

 private:
  // Takes over a new frame of either kind and clears the other kind.
  void Adopt(std::unique_ptr<NodeFrame> nf);
  // Ends a conversation whose new step offers nothing; true when it did.
  bool EndIfStalled();
};

}  // namespace Core::Dialogs
