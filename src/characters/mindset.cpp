/*
 * Moves a mood value by whole classes in answer to dialog tags. ProcessDialogTag chooses a target
 * class, StepTo walks the value there, and the change is then reported to the storyline and the
 * OnModifyValue hook. ModifyValue shifts the value directly, and DidChange hands out the
 * class-change flag once.
 */
#include "characters/mindset.h"

#include "characters/mindsets.h"
#include "dialogs/storyline.h"

namespace Core {

Mindset::Mindset(std::string name) : Name(std::move(name)) {
  // The constructor's own tag runs before a derived class exists, so the hook is not called
  // here; only the value and the change flag move.
  const int before = GetClass();
  StepTo(before + 1, 1.0f);
  hasChanged = GetClass() != before;
}

int Mindset::GetClass() const { return Mindsets::Classifier().Classify(value); }

void Mindset::StepTo(int targetClass, float step) {
  const auto& classifier = Mindsets::Classifier();
  // Bounded: 100 / step iterations reach any class.
  for (int guard = 0; classifier.Classify(value) != targetClass && guard < 1000; ++guard) {
    // The direction is chosen anew on each pass. Steps of 2 from 33 stop at 67 for a top class
    // that begins at 66.66.
    value += classifier.Classify(value) < targetClass ? step : -step;
  }
}

void Mindset::ProcessDialogTag(const std::string& tag) {
  const int before = GetClass();
  const int maxClass = Mindsets::Classifier().MaxClass();
  const float start = value;
  if (tag == Name + INCR && before < maxClass) {
    StepTo(before + 1, 1.0f);
  } else if (tag == Name + INCR_COUBLE || (tag == Name + INCR && before >= maxClass)) {
    // A double step is cut to the classes left: one below the top it moves a single class, and at
    // the top it does nothing.
    if (before + 1 < maxClass) {
      StepTo(before + 2, 2.0f);
    } else if (before < maxClass) {
      StepTo(before + 1, 1.0f);
    }
  } else if (tag == Name + DECR && before > 0) {
    StepTo(before - 1, 1.0f);
  } else if (tag == Name + DECR_DOUBLE) {
    if (before > 1) {
      StepTo(before - 2, 2.0f);
    } else if (before > 0) {
      StepTo(before - 1, 1.0f);
    }
  }
  if (GetClass() != before) {
    hasChanged = true;
    if (Storyline* storyline = Storyline::HubStoryline()) storyline->MindsetsChanged();
  }
  // The hook gets the whole distance moved in one call, after the storyline has been told.
  if (value != start) OnModifyValue(value - start);
}

void Mindset::ModifyValue(float p) {
  if (p == 0.0f) return;
  value += p;
  OnModifyValue(p);
}

bool Mindset::DidChange() {
  const bool changed = hasChanged;
  hasChanged = false;
  return changed;
}

}  // namespace Core
