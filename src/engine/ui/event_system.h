#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_data.h"

namespace engine::ui {

class BaseInputModule;

// Routes input to the UI: it keeps the selected object, runs the active input
// module every frame and answers pointer raycasts.
class EventSystem : public Component {
 public:
  using Raycaster = std::function<void(const PointerEventData&, std::vector<RaycastResult>&)>;

  // The most recently enabled event system that is still enabled.
  static EventSystem* current();

  Ref<SceneObject> firstSelectedGameObject;
  bool sendNavigationEvents = true;
  int pixelDragThreshold = 10;

  SceneObject* currentSelectedGameObject() const { return selected_.Get(); }
  bool alreadySelecting() const { return selecting_; }
  // Sends deselect to the old and select to the new object.
  void SetSelectedGameObject(SceneObject* selected);
  BaseInputModule* currentInputModule() const { return currentModule_.Get(); }
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // Chooses the active module and lets it process input (runs in Update).
  void Tick();

  // Every hit at the pointer's position, top-most first: UI graphics in
  // drawing order (canvas order, then hierarchy order; the last drawn is on
  // top) together with the hits of the added raycasters.
  static std::vector<RaycastResult> RaycastAll(const PointerEventData& data);
  static std::vector<RaycastResult> RaycastAll(const Vector2& screenPosition);
  // Another source of hits (world objects with colliders); returns an id.
  static int AddRaycaster(Raycaster raycaster);
  static void RemoveRaycaster(int id);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override { Tick(); }

 private:
  Ref<SceneObject> selected_;
  Ref<BaseInputModule> currentModule_;
  bool selecting_ = false;
};

}  // namespace engine::ui
