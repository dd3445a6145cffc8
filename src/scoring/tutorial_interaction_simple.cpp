/*
 * Turns a clickable scene object into one tutorial task. The object hides when it wakes; asking
 * for its registration finds a click listener and builds a task whose handlers bring the object
 * back. Activation shows the object, and the task's message becoming visible switches on click
 * events and the tooltip stem. A click then sets isComplete, which the task's test reads, and
 * updates the task so that it completes.
 */
#include "scoring/tutorial_interaction_simple.h"

#include <string>

#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/ui/rect_transform.h"
#include "foundation/extensions.h"
#include "foundation/user_message_provider.h"
#include "player/pointer_interaction_listener.h"
#include "player/pointer_interaction_listener_base.h"
#include "scoring/user_task.h"
#include "ui/widgets/bind_ui_element_to_world_object.h"
#include "ui/widgets/message_view_model.h"
#include "ui/widgets/tooltip_stem.h"

namespace Core {
namespace {

using J = nlohmann::json;

// The flag exists only so that its initializer runs at static initialization and registers the
// type and its scene fields.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<TutorialInteractionSimple>("Core.TutorialInteractionSimple")
      .Field("title", [](TutorialInteractionSimple& t,
                         const J& j) { t.title = Utilities::LocalizedText(j.get<std::string>()); })
      .Field("instructions",
             [](TutorialInteractionSimple& t, const J& j) {
               t.instructions = Utilities::LocalizedText(j.get<std::string>());
             })
      .Field("toolTipStem",
             [](TutorialInteractionSimple& t, const J& j) {
               // A reference that resolves to no object, or to one without a stem, leaves this
               // null, and the task then runs without a stem.
               engine::SceneObject* object = engine::SceneFile::ResolveRef(j);
               t.toolTipStem = object ? object->GetComponent<Gui::TooltipStem>() : nullptr;
             })
      .Field("isComplete", &TutorialInteractionSimple::isComplete);
  return true;
}();

}  // namespace

// The listener and task are left out because the task's handlers refer to the original component;
// a copy sharing them would show and complete the wrong object.
TutorialInteractionSimple::TutorialInteractionSimple(const TutorialInteractionSimple& other)
    : engine::Component(other),
      title(other.title),
      instructions(other.instructions),
      toolTipStem(other.toolTipStem),
      isComplete(other.isComplete) {}

void TutorialInteractionSimple::Awake() { Owner().SetActive(false); }

TutorialTaskRegistration TutorialInteractionSimple::TaskRegistration() {
  return TutorialTaskRegistration(CreateTask(), TutorialPhase::AfterPostDefaultTasks, 0);
}

PointerInteractionListenerBase* TutorialInteractionSimple::GetAssignInteractionListener() {
  if (auto* own = Owner().GetComponent<PointerInteractionListenerBase>()) return own;
  // Passing true includes inactive objects, which is needed because Awake has usually hidden this
  // one already.
  if (auto* below = Owner().GetComponentInChildren<PointerInteractionListenerBase>(true))
    return below;
  if (auto* collider = Owner().GetComponentInChildren<engine::Collider>(false)) {
    // The new listener stays on the object, so a later call finds it in the first check and adds
    // no second one.
    auto* added = Owner().AddComponent<PointerInteractionListener>();
    added->SetTarget(&collider->GetTransform());
    return added;
  }
  return nullptr;
}

std::shared_ptr<UserTask> TutorialInteractionSimple::CreateTask() {
  PointerInteractionListenerBase* listener = GetAssignInteractionListener();
  pointerInteractionListener_ = listener;
  if (!listener) {
    engine::Debug::LogWarning(kMissingListener, this);
    // This is null if no task was ever made, and the coordinator then refuses the registration.
    return task_;
  }
  // CreateTask can run again each time a queue is built, so the click must stay subscribed once
  // only.
  Extension::Extensions::SingleSubcribe(
      static_cast<SceneEvent<engine::ui::PointerEventData*>*>(&listener->OnPointerClick()),
      SceneAction<engine::ui::PointerEventData*>(this,
                                                 &TutorialInteractionSimple::HandlePointerClick,
                                                 "TutorialInteractionSimple.HandlePointerClick"));
  // Clicks stay off until the start handler below turns them on.
  listener->SetEventsActive(false);

  if (Gui::TooltipStem* stem = toolTipStem.Get()) {
    Gui::MessageViewModel* panel = Utilities::UserMessageProvider::Instance().Panel();
    stem->SetStemSource(panel ? panel->Owner().GetComponent<engine::ui::RectTransform>() : nullptr);
  }

  // The task is shared with the coordinator and may outlive this component, so its handlers check
  // this reference instead of capturing a raw pointer.
  engine::Ref<TutorialInteractionSimple> self(this);
  auto task = std::make_shared<UserTask>(
      title, instructions,
      [self] {
        const TutorialInteractionSimple* interaction = self.Get();
        return interaction && interaction->isComplete;
      },
      0.0f, false);
  task->SetActivationHandler([self] {
    if (TutorialInteractionSimple* interaction = self.Get()) interaction->Owner().SetActive(true);
  });
  task->SetStartHandler([self] {
    TutorialInteractionSimple* interaction = self.Get();
    if (!interaction) return;
    if (PointerInteractionListenerBase* shown = interaction->pointerInteractionListener_.Get())
      shown->SetEventsActive(true);
    if (Gui::TooltipStem* stem = interaction->toolTipStem.Get()) {
      stem->SetEnabled(true);
      if (auto* binding = stem->Owner().GetComponent<Gui::BindUIElementToWorldObject>())
        binding->SetTarget(&interaction->Owner());
    }
  });
  task_ = task;
  return task_;
}

// Clicks that arrive before the message is visible are dropped. isComplete has to be set before
// Update, because Update runs the task's test at once; the other way round, completion would wait
// for a later update.
void TutorialInteractionSimple::HandlePointerClick(engine::ui::PointerEventData* /*data*/) {
  if (!task_ || !task_->IsActivated() || !task_->IsInstructionsShown()) return;
  Owner().SetActive(false);
  isComplete = true;
  task_->Update();
}

}  // namespace Core
