/*
 * Turns JSON into key-framed animation clips and plays them on an object's transform. Load fetches
 * and parses the text, then FromJson fills the six axis curves through ReadAxes and ReadCurve and
 * settles the length; a failure at any stage is logged and gives an empty result. AnimationPlayer
 * keeps shared read-only clips by name: Play poses the object at time 0, and Update advances the
 * time and samples again until the clip has ended. The scene fields registered here go through the
 * same Load, AddClip and SetDefaultClip as code does.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/resources/resources.h"
#include "engine/text/json.h"

namespace engine {
namespace {

// The value itself means nothing: the constant exists so that its initializer registers the type.
const bool kRegistered = [] {
  TypeRegistry::Register<AnimationPlayer>("Engine.AnimationPlayer")
      .Field("clips",
             [](AnimationPlayer& p, const nlohmann::json& v) {
               // {"Pan": "camera/GalleyPan"}: clip assets under the names they play by.
               if (!v.is_object())
                 throw std::invalid_argument("expected {name: asset}, got " + v.dump());
               // An asset that is not a string throws out of the loop, and the clips added before
               // it stay.
               for (const auto& [name, asset] : v.items()) {
                 auto clip = AnimationClip::Load(asset.get<std::string>());
                 if (clip) p.AddClip(std::move(clip), name);  // Load has logged a missing one
               }
             })
      .Field("defaultClip", [](AnimationPlayer& p, const nlohmann::json& v) {
        // Looks among the clips the player already has, so "clips" must be applied before this
        // field.
        if (!p.SetDefaultClip(v.get<std::string>()))
          throw std::invalid_argument("no clip named " + v.dump());
      });
  return true;
}();

// The type is tested first because get<double> throws on a string.
bool Finite(const nlohmann::json& value) {
  return value.is_number() && std::isfinite(value.get<double>());
}

// One axis: a list of [time, value] or [time, value, inTangent, outTangent].
// Keys given as [time, value] get the slopes of straight segments.
bool ReadCurve(const nlohmann::json& keys, AnimationCurve& curve, std::string& error) {
  if (!keys.is_array()) {
    error = "a curve is not a list of keys";
    return false;
  }
  // Keys are gathered apart from `curve`, so a refused list leaves the caller's curve untouched.
  std::vector<Keyframe> frames;
  bool anyTangents = false;
  for (const nlohmann::json& key : keys) {
    // Size and number checks come before any element is read, so the reads below can neither miss
    // an element nor throw on its type.
    if (!key.is_array() || (key.size() != 2 && key.size() != 4) ||
        !std::all_of(key.begin(), key.end(), Finite)) {
      error = "a key is not [time, value] or [time, value, inTangent, outTangent] of numbers";
      return false;
    }
    Keyframe frame(key[0].get<float>(), key[1].get<float>());
    if (key.size() == 4) {
      frame.inTangent = key[2].get<float>();
      frame.outTangent = key[3].get<float>();
      anyTangents = true;
    }
    frames.push_back(frame);
  }
  // An asset may list its keys in any order; the slopes below need neighbours in time.
  std::sort(frames.begin(), frames.end(),
            [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  if (!anyTangents) {
    // Written as i + 1 < size() because size() is unsigned: size() - 1 would wrap around for an
    // empty list.
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
      const float span = frames[i + 1].time - frames[i].time;
      // Keys [0, 1.5] and [8, -1.5] give -3 / 8 = -0.375 a second. Two keys at the same time have
      // no span to divide by and get 0.
      const float slope = span > 0 ? (frames[i + 1].value - frames[i].value) / span : 0.0f;
      frames[i].outTangent = slope;
      frames[i + 1].inTangent = slope;
    }
  }
  curve = AnimationCurve(std::move(frames));
  return true;
}

// Pairs the curves with "x", "y" and "z" by position, so callers must pass them in that order and
// no more than three. A missing member or axis is no error: its curve stays empty, which Sample
// later takes as "leave this axis alone".
bool ReadAxes(const nlohmann::json& clip, std::string_view member,
              std::initializer_list<AnimationCurve*> axes, std::string& error) {
  const nlohmann::json* node = Json::Find(clip, member);
  if (!node) return true;
  if (!node->is_object()) {
    error = std::string(member) + " is not an object of axes";
    return false;
  }
  const char* names[] = {"x", "y", "z"};
  int index = 0;
  for (AnimationCurve* axis : axes) {
    if (const nlohmann::json* keys = Json::Find(*node, names[index])) {
      if (!ReadCurve(*keys, *axis, error)) {
        // The path is put in front on the way out, as in "position.x: a curve is not a list of
        // keys".
        error = std::string(member) + "." + names[index] + ": " + error;
        return false;
      }
    }
    ++index;
  }
  return true;
}

float Sample(const AnimationCurve& curve, float time, float current) {
  return curve.length() == 0 ? current : curve.Evaluate(time);
}

}  // namespace

void AnimationClip::SampleInto(Transform& transform, float time) const {
  // Times past the end give the last pose, which Update relies on. std::clamp needs a length of at
  // least 0, which FromJson ensures.
  time = std::clamp(time, 0.0f, length);
  const Vector3 position = transform.localPosition();
  transform.SetLocalPosition(Vector3(Sample(positionX, time, position.x),
                                     Sample(positionY, time, position.y),
                                     Sample(positionZ, time, position.z)));
  // Without rotation keys the rotation is not rewritten at all, which spares it the way through
  // Euler angles and back.
  const bool rotates = rotationX.length() + rotationY.length() + rotationZ.length() > 0;
  if (!rotates) return;
  const Vector3 angles = transform.localEulerAngles();
  transform.SetLocalEulerAngles(Vector3(Sample(rotationX, time, angles.x),
                                        Sample(rotationY, time, angles.y),
                                        Sample(rotationZ, time, angles.z)));
}

std::optional<AnimationClip> AnimationClip::FromJson(const nlohmann::json& json,
                                                     std::string_view source) {
  // Returning nullopt lets each check log and leave in a single statement.
  auto refuse = [source](const std::string& why) {
    Debug::LogError("Animation clip " + std::string(source) + " refused: " + why);
    return std::nullopt;
  };
  if (!json.is_object()) return refuse("it is not an object");
  AnimationClip clip;
  clip.name = Json::GetString(json, "name", std::string(source));
  std::string error;
  if (!ReadAxes(json, "position", {&clip.positionX, &clip.positionY, &clip.positionZ}, error) ||
      !ReadAxes(json, "rotation", {&clip.rotationX, &clip.rotationY, &clip.rotationZ}, error)) {
    return refuse(error);
  }
  float lastKey = 0;
  for (const AnimationCurve* curve : {&clip.positionX, &clip.positionY, &clip.positionZ,
                                      &clip.rotationX, &clip.rotationY, &clip.rotationZ}) {
    // With x ending at 3 and z at 5 the result is 5. Starting from 0 keeps the length from going
    // negative when all keys lie before 0.
    if (curve->length() > 0) lastKey = std::max(lastKey, curve->EndTime());
  }
  if (const nlohmann::json* length = Json::Find(json, "length")) {
    // A given length wins over the keys and may cut them short; 0 is allowed and makes a clip of a
    // single pose.
    if (!Finite(*length) || length->get<float>() < 0) return refuse("length is not a number >= 0");
    clip.length = length->get<float>();
  } else {
    clip.length = lastKey;
  }
  return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view resourcePath) {
  std::optional<std::string> text = Resources::LoadText(resourcePath);
  if (!text) {
    Debug::LogError("Animation clip " + std::string(resourcePath) + " not found");
    return nullptr;
  }
  auto parsed = Json::Parse(*text, resourcePath);
  if (!parsed) {
    Debug::LogError("Animation clip " + std::string(resourcePath) + " refused: " + parsed.Error());
    return nullptr;
  }
  std::optional<AnimationClip> clip = FromJson(*parsed, resourcePath);
  // FromJson has logged the reason already.
  if (!clip) return nullptr;
  return std::make_shared<const AnimationClip>(std::move(*clip));
}

bool AnimationPlayer::AddClip(std::shared_ptr<const AnimationClip> clip, const std::string& name) {
  if (!clip) {
    Debug::LogWarning("AnimationPlayer: no clip to add as " + name);
    return false;
  }
  // Replacing a clip that is playing does not disturb it, as playing_ holds a reference of its
  // own.
  clips_[name] = std::move(clip);
  return true;
}

bool AnimationPlayer::HasClip(std::string_view name) const { return clips_.contains(name); }

bool AnimationPlayer::SetDefaultClip(const std::string& name) {
  if (!HasClip(name)) return false;
  defaultClip_ = name;
  return true;
}

// An unknown name leaves a clip that is already playing as it was; a known one restarts from 0
// even if it is the one playing.
bool AnimationPlayer::Play(const std::string& name) {
  auto found = clips_.find(name);
  if (found == clips_.end()) {
    Debug::LogWarning("AnimationPlayer: no clip named " + name);
    return false;
  }
  playing_ = found->second;
  time_ = 0;
  playing_->SampleInto(GetTransform(), 0);
  // A clip without length has nothing to play beyond its first pose.
  if (playing_->length <= 0) Stop();
  return true;
}

bool AnimationPlayer::Play() { return Play(defaultClip_); }

void AnimationPlayer::Stop() {
  playing_.reset();
  time_ = 0;
}

void AnimationPlayer::Update() {
  if (!playing_) return;
  time_ += Time::deltaTime();
  // Sampled before the end is tested, so the frame that overshoots still sets the final pose: with
  // length 1, a time of 1.01 is clamped to 1 and the clip then stops.
  playing_->SampleInto(GetTransform(), time_);
  if (time_ >= playing_->length) Stop();
}

}  // namespace engine
