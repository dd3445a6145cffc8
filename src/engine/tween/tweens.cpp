#include "engine/tween/tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/debug.h"

namespace engine {
namespace {

struct Registry {
  std::vector<std::shared_ptr<Tween>> active;
  std::vector<std::shared_ptr<Tween>> pending;  // created during Update
  bool updating = false;
  bool changed = false;  // something in `active` was killed or nested
  Tweens::Settings settings;
};

Registry& State() {
  static Registry registry;
  return registry;
}

bool Listed(const std::shared_ptr<Tween>& tween) { return tween->IsActive() && !tween->IsNested(); }

// Drops killed tweens and those that moved into a sequence.
void Prune(std::vector<std::shared_ptr<Tween>>& list) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const std::shared_ptr<Tween>& t) { return !Listed(t); }),
             list.end());
}

// A copy of the live top-level tweens, so callbacks may change the lists.
std::vector<std::shared_ptr<Tween>> Snapshot() {
  Registry& r = State();
  std::vector<std::shared_ptr<Tween>> all;
  all.reserve(r.active.size() + r.pending.size());
  for (auto* list : {&r.active, &r.pending}) {
    for (const auto& t : *list) {
      if (Listed(t)) all.push_back(t);
    }
  }
  return all;
}

template <typename V>
TweenerHandle<V> MakePath(std::function<V()> getter, std::function<void(V)> setter,
                          std::vector<V> waypoints, float duration, PathType type) {
  if (waypoints.empty()) {
    Debug::LogWarning("Path tween without waypoints: it holds its start position");
  }
  V end = waypoints.empty() ? V(0) : waypoints.back();
  auto handle = Tweens::To<V>(getter, std::move(setter), end, duration);
  // The path starts where the target is when the tween starts; it is built
  // then, and again only when that start changes.
  struct PathState {
    std::vector<V> waypoints;
    PathType type;
    bool built = false;
    V start{};
    TweenPath<V> path;
  };
  auto state = std::make_shared<PathState>();
  state->waypoints = std::move(waypoints);
  state->type = type;
  handle.SetInterpolator([state](const V& start, const V&, float t) {
    if (!state->built || state->start != start) {
      std::vector<V> points;
      points.reserve(state->waypoints.size() + 1);
      points.push_back(start);
      points.insert(points.end(), state->waypoints.begin(), state->waypoints.end());
      state->path = TweenPath<V>(std::move(points), state->type);
      state->start = start;
      state->built = true;
    }
    return state->path.Evaluate(t);
  });
  return handle;
}

}  // namespace

Tweens::Settings& Tweens::Defaults() { return State().settings; }

void Tweens::MarkListChanged() { State().changed = true; }

void Tweens::Add(const std::shared_ptr<Tween>& tween) {
  if (!tween) return;
  Registry& r = State();
  (r.updating ? r.pending : r.active).push_back(tween);
}

SequenceHandle Tweens::Sequence() {
  auto sequence = std::make_shared<engine::Sequence>();
  Add(sequence);
  return SequenceHandle(sequence);
}

TweenerHandle<Vector3> Tweens::Path(std::function<Vector3()> getter,
                                    std::function<void(Vector3)> setter,
                                    std::vector<Vector3> waypoints, float duration, PathType type) {
  return MakePath<Vector3>(std::move(getter), std::move(setter), std::move(waypoints), duration,
                           type);
}

TweenerHandle<Vector2> Tweens::Path(std::function<Vector2()> getter,
                                    std::function<void(Vector2)> setter,
                                    std::vector<Vector2> waypoints, float duration, PathType type) {
  return MakePath<Vector2>(std::move(getter), std::move(setter), std::move(waypoints), duration,
                           type);
}

Vector3 Tweens::ShortestEulerTarget(const Vector3& from, const Vector3& to) {
  Vector3 result = to;
  for (int i = 0; i < 3; ++i) {
    float delta = std::remainder(to[i] - from[i], 360.0f);  // in -180..180
    result[i] = from[i] + delta;
  }
  return result;
}

void Tweens::Update(float scaledDelta, float unscaledDelta) {
  Registry& r = State();
  if (r.updating) {
    Debug::LogWarning("Tweens::Update called from inside a tween update: ignored");
    return;
  }
  r.updating = true;
  if (r.changed) Prune(r.active);
  r.changed = false;
  // Index loop over a list that cannot grow or shrink meanwhile: new tweens
  // go to `pending`, killed ones are only marked.
  const size_t count = r.active.size();
  for (size_t i = 0; i < count; ++i) {
    Tween* tween = r.active[i].get();
    if (!tween->IsPlaying() || tween->IsNested()) continue;
    tween->Update(tween->ignoreTimeScale() ? unscaledDelta : scaledDelta);
  }
  r.updating = false;
  if (r.changed) Prune(r.active);
  r.changed = false;
  for (auto& t : r.pending) {
    if (Listed(t)) r.active.push_back(std::move(t));
  }
  r.pending.clear();
}

template <typename F>
int Tweens::ForTarget(const void* target, F&& f) {
  int count = 0;
  for (const auto& t : Snapshot()) {
    if (t->target() == target && t->IsActive()) {
      f(*t);
      ++count;
    }
  }
  return count;
}

int Tweens::Kill(const void* target, bool complete) {
  return ForTarget(target, [&](Tween& t) { t.Kill(complete); });
}

int Tweens::KillAll(bool complete) {
  int count = 0;
  for (const auto& t : Snapshot()) {
    if (!t->IsActive()) continue;
    t->Kill(complete);
    ++count;
  }
  return count;
}

int Tweens::Complete(const void* target) {
  return ForTarget(target, [](Tween& t) { t.Complete(); });
}

int Tweens::Pause(const void* target) {
  return ForTarget(target, [](Tween& t) { t.Pause(); });
}

int Tweens::Play(const void* target) {
  return ForTarget(target, [](Tween& t) { t.Play(); });
}

int Tweens::Rewind(const void* target, bool includeDelay) {
  return ForTarget(target, [&](Tween& t) { t.Rewind(includeDelay); });
}

int Tweens::Restart(const void* target, bool includeDelay) {
  return ForTarget(target, [&](Tween& t) { t.Restart(includeDelay); });
}

std::vector<TweenHandle> Tweens::TweensOfTarget(const void* target, bool playingOnly) {
  std::vector<TweenHandle> result;
  for (const auto& t : Snapshot()) {
    if (t->target() == target && (!playingOnly || t->IsPlaying())) {
      result.emplace_back(std::weak_ptr<Tween>(t));
    }
  }
  return result;
}

bool Tweens::IsTweening(const void* target, bool playingOnly) {
  for (const auto& t : Snapshot()) {
    if (t->target() == target && (!playingOnly || t->IsPlaying())) return true;
  }
  return false;
}

int Tweens::TotalActiveTweens() { return static_cast<int>(Snapshot().size()); }

int Tweens::TotalPlayingTweens() {
  int count = 0;
  for (const auto& t : Snapshot()) count += t->IsPlaying() ? 1 : 0;
  return count;
}

void Tweens::Reset() {
  Registry& r = State();
  for (auto* list : {&r.active, &r.pending}) {
    for (const auto& t : *list) t->MarkKilled();
  }
  r.pending.clear();
  if (!r.updating) r.active.clear();
  r.settings = Settings{};
}

}  // namespace engine
