/*
 * Keeps the global lists of tweens, advances them once a frame and builds path, shake and text
 * tweens on top of To. New tweens join `active`, or `pending` while Update runs, so the list being
 * walked keeps its size; killed or nested ones stay in place until a prune. Operations on a target
 * walk a snapshot instead, because the callbacks they set off may create or kill tweens. Paths and
 * shakes replace the interpolation, while a text tween moves a fraction from 0 to 1 and turns it
 * into a string.
 */
#include "engine/tween/tweens.h"

#include <algorithm>
#include <cmath>
#include <random>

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
  // Built on first use, so code that runs during static initialisation can already add tweens.
  static Registry registry;
  return registry;
}

// A nested tween is moved by its sequence; left in these lists it would be advanced twice a frame.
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
  // The copies share ownership, so a tween dropped from the lists by a callback stays valid until
  // the caller's loop ends.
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
  // The interpolator ignores the end value, but incremental loops shift each pass by end minus
  // start, so it has to be the last waypoint.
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
  // Shared because std::function copies its callable: every copy then uses the same built path.
  auto state = std::make_shared<PathState>();
  state->waypoints = std::move(waypoints);
  state->type = type;
  handle.SetInterpolator([state](const V& start, const V&, float t) {
    // `built` is needed as well as the comparison: a target starting at zero would match the
    // default `start` before any path exists.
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

// Units of a text: one UTF-8 character, or (rich text) a whole tag, which
// takes no typing time.
struct TextUnit {
  size_t begin;
  size_t length;
  bool visible;
};

// The units cover each byte once and in order. "<b>Hi</b>" gives a hidden unit of 3 bytes, two
// visible ones of 1 byte and a hidden one of 4.
std::vector<TextUnit> SplitText(const std::string& text, bool richText) {
  std::vector<TextUnit> units;
  size_t i = 0;
  while (i < text.size()) {
    if (richText && text[i] == '<') {
      size_t close = text.find('>', i + 1);
      // A '<' with no '>' after it falls through and is typed as an ordinary character.
      if (close != std::string::npos) {
        units.push_back({i, close - i + 1, false});
        i = close + 1;
        continue;
      }
    }
    size_t length = 1;
    // Plain char may be signed, which would make bytes from 0x80 up negative and fail the tests
    // below. A stray continuation byte matches none of them and counts as one unit, so the loop
    // still advances.
    auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    // A character cut off by the end of the text must not reach past it: a 3-byte lead with 2
    // bytes left gets length 2.
    length = std::min(length, text.size() - i);
    units.push_back({i, length, true});
    i += length;
  }
  return units;
}

}  // namespace

Tweens::Settings& Tweens::Defaults() { return State().settings; }

void Tweens::MarkListChanged() { State().changed = true; }

// Nothing checks for duplicates: a tween added twice would move twice a frame.
void Tweens::Add(const std::shared_ptr<Tween>& tween) {
  if (!tween) return;
  Registry& r = State();
  (r.updating ? r.pending : r.active).push_back(tween);
}

SequenceHandle Tweens::Sequence() {
  // The namespace is spelled out because inside Tweens the plain name means this function.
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

TweenerHandle<Vector3> Tweens::Shake(std::function<Vector3()> getter,
                                     std::function<void(Vector3)> setter, float duration,
                                     Vector3 strength, int vibrato, float randomness, bool snapping,
                                     bool fadeOut, uint32_t seed) {
  // Offsets from the start at evenly spaced points, the first and last zero.
  const int points = std::max(2, static_cast<int>(std::lround(vibrato * duration)) + 1);
  // With vibrato 10 over 0.5 seconds there are 6 points, so 5 stretches. The minimum of 2 keeps
  // one stretch for very short shakes, which the interpolator's `size() - 2` depends on.
  std::vector<Vector3> offsets(static_cast<size_t>(points), Vector3(0));
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const float maxTurn = glm::radians(std::clamp(randomness, 0.0f, 180.0f));
  // The small push along x guards normalize against a zero vector.
  Vector3 direction =
      glm::normalize(Vector3(unit(random), unit(random), unit(random)) + Vector3(1e-3f, 0, 0));
  for (int i = 1; i + 1 < points; ++i) {
    // Each shake swings back the other way, turned by up to `randomness`.
    Vector3 axis = Vector3(unit(random), unit(random), unit(random)) + Vector3(0, 1e-3f, 0);
    float angle = unit(random) * maxTurn;
    // With randomness 0 the angle is 0, so the direction only flips and the shake stays on one
    // line.
    direction = glm::angleAxis(angle, glm::normalize(axis)) * -direction;
    // Of 6 points, the inner ones fade by 0.8, 0.6, 0.4 and 0.2.
    float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(points - 1) : 1.0f;
    offsets[static_cast<size_t>(i)] = direction * strength * fade;
  }
  // A relative end of zero makes the end equal the start, so incremental loops do not drift. The
  // linear ease keeps the points evenly spaced in time.
  auto handle = To<Vector3>(std::move(getter), std::move(setter), Vector3(0), duration)
                    .SetRelative()
                    .SetEase(Ease::Linear)
                    .SetSnapping(snapping);
  handle.SetInterpolator(
      [offsets = std::move(offsets)](const Vector3& start, const Vector3&, float t) {
        float position = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(offsets.size() - 1);
        // At t = 1 with 6 points the position is 5; the cap makes k 4 and `within` 1, which lands
        // on the last offset instead of reading past it.
        size_t k = std::min(static_cast<size_t>(position), offsets.size() - 2);
        float within = position - static_cast<float>(k);
        return start + offsets[k] + (offsets[k + 1] - offsets[k]) * within;
      });
  return handle;
}

// Typing "HI" over "hello" at 0.5 shows one character and keeps the start text from its second
// one: "Hello". At 1 the result is the end text alone, whatever the length of the start text.
std::string Tweens::TypedText(const std::string& start, const std::string& end, float fraction,
                              bool richText) {
  const auto endUnits = SplitText(end, richText);
  int visible = 0;
  for (const auto& u : endUnits) visible += u.visible ? 1 : 0;
  const float f = std::clamp(fraction, 0.0f, 1.0f);
  const int shown =
      f >= 1 ? visible : static_cast<int>(std::floor(f * static_cast<float>(visible)));
  std::string result;
  int count = 0;
  for (const auto& u : endUnits) {
    // Stopping only at the next visible unit lets tags after the last shown character through:
    // "a<b>b" with one shown gives "a<b>".
    if (u.visible && count == shown) break;
    result.append(end, u.begin, u.length);
    if (u.visible) ++count;
  }
  // Also taken when the end text has no visible characters: it is then returned whole at any
  // fraction.
  if (shown >= visible) return result;
  // The rest of the start text, past as many visible characters as shown.
  const auto startUnits = SplitText(start, richText);
  int skipped = 0;
  for (const auto& u : startUnits) {
    if (skipped < shown) {
      // Tags met while skipping are dropped without counting, so only visible characters are
      // matched against `shown`.
      if (u.visible) ++skipped;
      continue;
    }
    result.append(start, u.begin, u.length);
  }
  return result;
}

TweenerHandle<float> Tweens::Text(std::function<std::string()> getter,
                                  std::function<void(std::string)> setter, std::string endText,
                                  float duration, bool richText) {
  struct TextState {
    std::function<std::string()> getter;
    std::function<void(std::string)> setter;
    std::string start;
    std::string end;
    bool richText;
  };
  // Both lambdas need the same state: the getter stores the start text that the setter later types
  // over.
  auto state = std::make_shared<TextState>(
      TextState{std::move(getter), std::move(setter), {}, std::move(endText), richText});
  // A tween of the typed fraction; reading its start value reads the text.
  return To<float>(
             [state] {
               // Each read captures the text again, so reading the start anew through
               // ChangeEndValue also takes the text shown at that moment.
               state->start = state->getter ? state->getter() : std::string();
               return 0.0f;
             },
             [state](float fraction) {
               if (state->setter) {
                 state->setter(TypedText(state->start, state->end, fraction, state->richText));
               }
             },
             1.0f, duration)
      .SetEase(Ease::Linear);
}

Vector3 Tweens::ShortestEulerTarget(const Vector3& from, const Vector3& to) {
  Vector3 result = to;
  for (int i = 0; i < 3; ++i) {
    // From 350 to 10 the difference of -340 becomes 20, so the result is 370 and plain
    // interpolation turns forward. Results may therefore lie outside 0..360.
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
  // Drops what was killed or nested since the last frame before the count is taken.
  if (r.changed) Prune(r.active);
  r.changed = false;
  // Index loop over a list that cannot grow or shrink meanwhile: new tweens
  // go to `pending`, killed ones are only marked.
  const size_t count = r.active.size();
  for (size_t i = 0; i < count; ++i) {
    Tween* tween = r.active[i].get();
    // Checked at each step because an earlier tween's callback may have killed, paused or nested
    // this one during the pass.
    if (!tween->IsPlaying() || tween->IsNested()) continue;
    tween->Update(tween->ignoreTimeScale() ? unscaledDelta : scaledDelta);
  }
  r.updating = false;
  if (r.changed) Prune(r.active);
  r.changed = false;
  // Joining after the pass gives new tweens their first step in the next Update. Those killed or
  // nested in the meantime are left out.
  for (auto& t : r.pending) {
    if (Listed(t)) r.active.push_back(std::move(t));
  }
  r.pending.clear();
}

template <typename F>
int Tweens::ForTarget(const void* target, F&& f) {
  int count = 0;
  for (const auto& t : Snapshot()) {
    // Checked again since the snapshot: handling one tween may have killed a later one, which must
    // be neither touched nor counted.
    if (t->IsActive() && t->HasTarget(target)) {
      f(*t);
      ++count;
    }
  }
  return count;
}

int Tweens::Kill(const void* target, bool complete) {
  return ForTarget(target, [&](Tween& t) { t.Kill(complete); });
}

// Tweens created by callbacks during the loop are not in the snapshot, so they survive.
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
    if (t->HasTarget(target) && (!playingOnly || t->IsPlaying())) {
      result.emplace_back(std::weak_ptr<Tween>(t));
    }
  }
  return result;
}

bool Tweens::IsTweening(const void* target, bool playingOnly) {
  for (const auto& t : Snapshot()) {
    if (t->HasTarget(target) && (!playingOnly || t->IsPlaying())) return true;
  }
  return false;
}

// A sequence counts as one, since the tweens nested in it are not listed.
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
  // Inside Update the loop still indexes `active` up to its old count, so the list must keep its
  // size; `pending` is not being walked and can go at once.
  if (!r.updating) r.active.clear();
  r.settings = Settings{};
}

}  // namespace engine
