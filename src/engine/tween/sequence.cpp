/*
 * Plays child tweens and callbacks against one shared clock. The builder calls check an item, give
 * it a start time and stretch the total duration; Startup then sorts the items and locks the list.
 * A move of the base tween lands in Apply, which turns the eased fraction into a time, resets the
 * children when a new pass begins and lets MoveChildren carry them from lastTime_ to that time.
 * User callbacks can kill or move the sequence midway, so both loops check the move epoch after
 * calling out.
 */
#include "engine/tween/sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug.h"
#include "engine/tween/tweens.h"

namespace engine {

// An unset ease would fall back to the default ease in EaseFraction and warp the time of every
// item.
Sequence::Sequence() { SetEase(Ease::Linear); }

Sequence::~Sequence() {
  // An item kept alive elsewhere (a handle mid-call) must not point here.
  for (Item& item : items_) {
    if (item.tween) {
      item.tween->parent_ = nullptr;
      item.tween->killed_ = true;
    }
  }
}

bool Sequence::CanChange(const char* operation) const {
  if (Killed()) return false;
  // locked_ is already set while onStart_ runs, before the first move, so that callback cannot add
  // items either.
  if (locked_ || HasMoved()) {
    Debug::LogWarning(std::string("Sequence.") + operation +
                      " ignored: the sequence has already started");
    return false;
  }
  return true;
}

bool Sequence::Accept(const std::shared_ptr<Tween>& tween, const char* operation) {
  if (!CanChange(operation)) return false;
  const char* problem = nullptr;
  if (!tween) {
    problem = "no tween given";
  } else if (!tween->IsActive()) {
    problem = "the tween is no longer active";
  } else if (tween.get() == this) {
    problem = "a sequence cannot contain itself";
  } else if (tween->IsNested()) {
    problem = "the tween already belongs to a sequence";
  } else if (tween->HasMoved()) {
    problem = "the tween has already started";
  } else {
    // Only this walk catches a cycle: an outer sequence is neither nested nor moved, yet may hold
    // this one. A cycle would make IsActive recurse without end.
    for (const Tween* p = parent_; p != nullptr; p = p->parent_) {
      if (p == tween.get()) problem = "the tween contains this sequence";
    }
  }
  if (problem != nullptr) {
    Debug::LogWarning(std::string("Sequence.") + operation + " ignored: " + problem);
    return false;
  }
  if (tween->loops() < 0) {
    Debug::LogWarning("Sequence." + std::string(operation) +
                      ": an endless tween counts as one pass inside a sequence");
  }
  return true;
}

void Sequence::Place(float start, const std::shared_ptr<Tween>& tween) {
  Tweens::MarkListChanged();
  tween->parent_ = this;
  tween->playing_ = true;
  items_.push_back({start, tween, nullptr});
  lastStart_ = start;
  SetDuration(std::max(duration(), start + tween->NestedSpan()));
}

bool Sequence::Append(const std::shared_ptr<Tween>& tween) {
  if (!Accept(tween, "Append")) return false;
  Place(duration(), tween);
  return true;
}

// Callbacks and intervals do not set lastStart_, so a Join after AppendCallback still lines up
// with the last tween; with no tween yet it is 0.
bool Sequence::Join(const std::shared_ptr<Tween>& tween) {
  if (!Accept(tween, "Join")) return false;
  Place(lastStart_, tween);
  return true;
}

bool Sequence::Insert(float atPosition, const std::shared_ptr<Tween>& tween) {
  if (!Accept(tween, "Insert")) return false;
  Place(std::max(0.0f, atPosition), tween);
  return true;
}

bool Sequence::Prepend(const std::shared_ptr<Tween>& tween) {
  if (!Accept(tween, "Prepend")) return false;
  // Shift comes first, or the new tween would move too. Prepending 2 s to a 1 s item gives 0..2
  // and 2..3.
  Shift(tween->NestedSpan());
  Place(0, tween);
  return true;
}

void Sequence::Shift(float seconds) {
  for (Item& item : items_) item.start += seconds;
  lastStart_ += seconds;
  SetDuration(duration() + seconds);
}

bool Sequence::AppendInterval(float seconds) {
  if (!CanChange("AppendInterval")) return false;
  SetDuration(duration() + std::max(0.0f, seconds));
  return true;
}

bool Sequence::PrependInterval(float seconds) {
  if (!CanChange("PrependInterval")) return false;
  Shift(std::max(0.0f, seconds));
  return true;
}

bool Sequence::AppendCallback(TweenCallback callback) {
  return InsertCallback(duration(), std::move(callback));
}

// An empty function is refused without a warning. A position past the end lengthens the sequence.
bool Sequence::InsertCallback(float atPosition, TweenCallback callback) {
  if (!CanChange("InsertCallback")) return false;
  if (!callback) return false;
  atPosition = std::max(0.0f, atPosition);
  items_.push_back(
      {atPosition, nullptr, std::make_shared<const TweenCallback>(std::move(callback))});
  SetDuration(std::max(duration(), atPosition));
  return true;
}

bool Sequence::PrependCallback(TweenCallback callback) {
  return InsertCallback(0, std::move(callback));
}

bool Sequence::HasTarget(const void* target) const {
  if (Tween::HasTarget(target)) return true;
  for (const Item& item : items_) {
    if (item.tween && item.tween->HasTarget(target)) return true;
  }
  return false;
}

bool Sequence::Startup() {
  // The stable sort keeps insertion order among equal starts, and the lock keeps items_ from
  // growing under the loops that callbacks interrupt.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Item& a, const Item& b) { return a.start < b.start; });
  locked_ = true;
  return true;
}

void Sequence::Apply(int pass, float easedFraction, bool forward, MoveMode mode) {
  const float length = duration();
  const float time = easedFraction * length;
  const uint64_t epoch = MoveEpoch();
  if (pass != lastPass_) {
    // Yoyo needs no reset, as each pass starts where the last one ended. For two tweens on one
    // value, 0..10 then 10..20, the reverse rewind writes 10 and then 0.
    if (lastPass_ >= 0 && loopType() != LoopType::Yoyo) {
      // A restarted pass begins from scratch: put every item back (in reverse
      // order, so the earliest value wins) or, going back into an earlier
      // pass, forward to its end.
      if (pass > lastPass_) {
        for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
          if (it->tween && it->tween->HasMoved()) {
            it->tween->GotoNested(0, false, MoveMode::Silent);
            if (Interrupted(epoch)) return;
          }
        }
        lastTime_ = 0;
        zeroPending_ = true;
      } else {
        for (Item& item : items_) {
          if (item.tween) {
            item.tween->GotoNested(item.tween->NestedSpan(), true, MoveMode::Silent);
            if (Interrupted(epoch)) return;
          }
        }
        lastTime_ = length;
      }
    }
    lastPass_ = pass;
  }
  // The direction is that of the timeline, not of the tween. In yoyo pass 1 of a 2 s sequence, a
  // quarter in gives time 1.5, below lastTime_ 2, so children run backwards although `forward` is
  // true.
  bool childForward = time > lastTime_ || (time == lastTime_ && forward);
  if (MoveChildren(lastTime_, time, childForward, mode)) lastTime_ = time;
}

bool Sequence::MoveChildren(float from, float to, bool forward, MoveMode mode) {
  const uint64_t epoch = MoveEpoch();
  const bool callbacks = mode != MoveMode::Silent;
  if (forward) {
    for (Item& item : items_) {
      if (item.callback) {
        // Forward covers times after `from` up to and including `to`; backward covers `to` up to
        // but not including `from`. A callback at 1.0 thus fires on the step 0.75 to 1.0 and not
        // again on 1.0 to 1.25. zeroPending_ admits the one at the very start.
        if (callbacks && item.start <= to &&
            (item.start > from || (zeroPending_ && item.start == from))) {
          Invoke(item.callback);
          if (Interrupted(epoch)) return false;
        }
        continue;
      }
      Tween& tween = *item.tween;
      const float span = tween.NestedSpan();
      // A zero-length tween has local time 0 both before and after it ran, so zeroDone_ tells the
      // two apart.
      if (span <= 0) {
        if (to < item.start || tween.zeroDone_) continue;
      } else {
        // An unreached tween must stay untouched, or it would read its start value too early.
        if (to < item.start && !tween.HasMoved()) continue;
        float local = std::clamp(to - item.start, 0.0f, span);
        if (tween.HasMoved() && local == tween.NestedLocal()) continue;
      }
      tween.GotoNested(std::clamp(to - item.start, 0.0f, span), true, mode);
      if (Interrupted(epoch)) return false;
    }
    zeroPending_ = false;
  } else {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      Item& item = *it;
      if (item.callback) {
        if (callbacks && item.start >= to && item.start < from) {
          Invoke(item.callback);
          if (Interrupted(epoch)) return false;
        }
        continue;
      }
      Tween& tween = *item.tween;
      // A tween that never moved has no start value to go back to.
      if (!tween.HasMoved()) continue;
      const float span = tween.NestedSpan();
      if (span <= 0) {
        if (to >= item.start || !tween.zeroDone_) continue;
      } else {
        float local = std::clamp(to - item.start, 0.0f, span);
        if (local == tween.NestedLocal()) continue;
      }
      tween.GotoNested(std::clamp(to - item.start, 0.0f, span), false, mode);
      if (Interrupted(epoch)) return false;
    }
    // Arriving at 0 ran the callbacks there, unless silently rewound; a
    // forward run starting from here must not run them a second time.
    if (to <= 0) zeroPending_ = !callbacks;
  }
  return true;
}

}  // namespace engine
