#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/physics/collider_press.h"
#include "engine/tween/tweener_handle.h"
#include "player/i_touch_input_handler.h"

namespace engine {
class Renderer;
class SceneObject;
}  // namespace engine

namespace Core::Dialogs {
class AutonomeNpcConversation;
}

// An easter egg in a room: while switched on it glows softly, and a click outside a conversation
// makes the characters around say something amusing, plays a sound and may spin an object.
class FunnyItem : public engine::Component,
                  public engine::ColliderPressHandler,
                  public Core::ITouchInputHandler {
 public:
  static constexpr const char* kEmissionProperty = "_EmissionColor";
  static constexpr float kGlowSeconds = 2.0f;
  static constexpr float kSpinDegrees = 2000.0f;
  static constexpr float kSpinSeconds = 6.0f;
  static constexpr float kHidePanelSeconds = 3.0f;
  static constexpr const char* kDialogPanel = "DialogPanel";
  static engine::Color GlowColor() { return engine::Color(0.5f, 0.5f, 0.5f, 1); }

  // --- scene settings
  engine::Ref<engine::Renderer> meshRendererToBlink;  // the item's own renderer when unset
  std::string dialogName;
  int rootNode = 0;
  bool loopAtEnd = false;
  engine::Ref<engine::SceneObject> tweenObject;
  std::string audioClipName;
  bool activateOnStart = true;

  // --- run-time state
  bool activated = false;
  bool firstClick = false;
  engine::Ref<Core::Dialogs::AutonomeNpcConversation> autoConv;
  std::vector<engine::TweenerHandle<engine::Color>> materialTweens;
  engine::TweenerHandle<engine::Vector3> funnyTween;

  // Switches the item on (glowing, clickable) or off.
  void Activate();
  void DeActivate();
  // A click: ignored while off or while a conversation runs.
  void DoClickAction();

  void Start() override;
  // A press on the item's collider, and a tap on it, are clicks.
  void OnMouseDown() override { DoClickAction(); }
  // Listed as pressable while a click would do something.
  bool PressArmed() const override;
  void OnTap() override { DoClickAction(); }
  // Only a finished tap counts; landing, lifting and dragging a finger mean nothing to the item.
  void OnTouchStart() override {}
  void OnTouchEnd() override {}
  bool OnStartDrag() override { return false; }
  void OnEndDrag() override {}

 private:
  void StartGlow();
  void StopGlow();
  void Spin();
  static bool InDialog();
};
