#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class LayoutElement;
class RectTransform;
}  // namespace engine::ui

namespace Core::Gui {

// Copies chosen layout values of another UI rectangle onto its own: on waking, on the first
// frame, every frame or never.
class RectTransformLink : public engine::Component {
 public:
  enum class SyncType { OnWake = 0, OnFirstFrame = 1, EveryFrame = 2, Never = 3 };
  // Flags; all bits set (-1) means everything.
  enum SyncData : int {
    Nothing = 1,
    Pivot = 2,
    Anchors = 4,
    Size = 8,
    AnchoredPosition = 16,
    Everything = -1
  };
  enum class TraceLevel { Off = 0, Error = 1, Warning = 2, Info = 3, Verbose = 4 };

  // Scene settings.
  bool useWorldSpacePosition = false;
  engine::Ref<engine::ui::RectTransform> source;
  SyncType syncType = SyncType::OnWake;
  int data = Pivot | Anchors | Size | AnchoredPosition;
  bool sync = false;
  TraceLevel traceLevel = TraceLevel::Info;
  // Receives the source's size as its preferred size.
  engine::Ref<engine::ui::LayoutElement> layoutElement;

  // One copy; nothing without a source or when it cannot be snapshotted.
  void SyncValue();
  // The own rectangle; "NULL!!" is logged when there is none.
  virtual engine::ui::RectTransform* RectTransform();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::ui::RectTransform> rectTransform_;
};

}  // namespace Core::Gui
