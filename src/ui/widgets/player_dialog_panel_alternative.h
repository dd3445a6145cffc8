#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/copy_tracker.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/widgets/interaction_graphic_colorizer.h"

namespace Core::Dialogs::Models {
class DialogNode;
}

namespace Core::Gui {

// One answer button of the answer panel. The first click on it raises AlternativeSelected; the
// answer panel then recolours every button (chosen: highlighted, others: disabled).
class PlayerDialogPanelAlternative : public engine::Component {
 public:
  using DialogNode = Dialogs::Models::DialogNode;
  using ColorizerData = InteractionGraphicColorizer::Data;

  PlayerDialogPanelAlternative() = default;
  // A clone points at its own text, rectangle and button.
  PlayerDialogPanelAlternative(const PlayerDialogPanelAlternative& other);

  engine::Ref<engine::ui::Text> phraseText;
  engine::Ref<engine::ui::RectTransform> rect;
  engine::Ref<engine::ui::Button> button;
  // One entry per colorizer to configure; empty: the colorizers keep their own settings.
  std::vector<std::shared_ptr<ColorizerData>> graphics;

  engine::ui::Text* PhraseText() const { return phraseText.Get(); }
  void SetPhraseText(engine::ui::Text* text) { phraseText = text; }
  engine::ui::RectTransform* RectTransform() const { return rect.Get(); }
  engine::ui::Button* Button() const { return button.Get(); }

  // Raised with this button on its first click.
  engine::Event<PlayerDialogPanelAlternative*> AlternativeSelected;
  int Index = 0;
  bool IsVisible() const { return isVisible_; }
  bool IsSelected() const { return isSelected_; }
  // The list of answers the button was last filled for (the panel's count of lists).
  int Generation = 0;

  virtual void AssignAndShowAlternative(const DialogNode& node, int index);
  virtual void Clicked();
  void SetSelected(bool selected);
  void SetVisibility(bool visible);
  void Hide() { SetVisibility(false); }

  // The answer's phrase without stage directions: square-bracket parts cut out, curly braces
  // turned into spaces with their contents kept.
  static std::string AnswerText(const DialogNode& node);

 protected:
  void Awake() override;

 private:
  engine::ui::CopyTracker copy_{this};
  bool isSelected_ = false;
  bool isVisible_ = false;
  int clickSubscription_ = -1;
};

}  // namespace Core::Gui
