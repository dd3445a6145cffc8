/*
 * Builds one endless, yoyoing tween sequence over the collected materials and plays, pauses or
 * rebuilds it. ConfigureTweens describes the main colour and the emission colour as a Channel
 * each, and AddTweens turns a channel into one tween per material. The tweens' setter blends each
 * value with the colour remembered for its material, so channels that are not tweened keep their
 * own value. StopBlinking writes those remembered colours back. The sequence must be built before
 * it can play, so StartBlinking builds it if waking up has not.
 */
#include "ui/panels/standard_shader_blink.h"

#include <nlohmann/json.hpp>

#include "engine/tween/tweens.h"
#include "ui/panels/animation_enum_converter.h"

namespace Core::Tweening {
namespace {

using Blink = StandardShaderBlink;

// Anything but an array of at least three numbers reads as opaque black. A missing fourth entry
// means full alpha: [1, 0.5, 0] gives (1, 0.5, 0, 1).
engine::Color ColorOf(const nlohmann::json& v) {
  if (!v.is_array() || v.size() < 3) return engine::Color(0, 0, 0, 1);
  return engine::Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                       v.size() > 3 ? v[3].get<float>() : 1.0f);
}

// Enumerations out of range are refused when the scene is read, so no tween meets one.
template <class E>
E EnumOf(const nlohmann::json& v, int count, const char* field) {
  const int value = v.get<int>();
  // With a count of 4 the values 0 to 3 pass, while 4 throws with the text "colorTween 4" for that
  // field.
  if (value < 0 || value >= count)
    throw std::out_of_range(std::string(field) + " " + std::to_string(value));
  return static_cast<E>(value);
}

const bool kRegistered = [] {
  auto builder = engine::TypeRegistry::Register<Blink>("Core.Tweening.StandardShaderBlink");
  Blink::RegisterBaseFields(builder);
  using J = nlohmann::json;
  using O = Blink::MaterialColorOverride;
  builder
      .Field("type", [](Blink& b, const J& v) { b.type = EnumOf<Blink::TweenType>(v, 2, "type"); })
      .Field("duration", &Blink::duration)
      .Field("easing",
             [](Blink& b, const J& v) {
               b.easing = static_cast<Gui::Animation::Easing>(v.get<int>());
             })
      .Field("colorTween",
             [](Blink& b, const J& v) { b.colorTween = EnumOf<O>(v, 4, "colorTween"); })
      .Field("targetColor", [](Blink& b, const J& v) { b.targetColor = ColorOf(v); })
      .Field("overrideMaterialColor",
             [](Blink& b, const J& v) {
               b.overrideMaterialColor = EnumOf<O>(v, 4, "overrideMaterialColor");
             })
      .Field("materialOverrideColor",
             [](Blink& b, const J& v) { b.materialOverrideColor = ColorOf(v); })
      .Field("emissionTween",
             [](Blink& b, const J& v) {
               b.emissionTween = EnumOf<Blink::TweenConfig>(v, 2, "emissionTween");
             })
      .Field("targetEmissionColor",
             [](Blink& b, const J& v) { b.targetEmissionColor = ColorOf(v); })
      .Field("overrideEmissionColor",
             [](Blink& b, const J& v) {
               b.overrideEmissionColor = EnumOf<O>(v, 4, "overrideEmissionColor");
             })
      .Field("materialEmissionOverrideColor",
             [](Blink& b, const J& v) { b.materialEmissionOverrideColor = ColorOf(v); });
  return true;
}();

}  // namespace

bool StandardShaderBlink::IsBlinking() const { return tweens.IsActive() && tweens.IsPlaying(); }

void StandardShaderBlink::SetBlinkingState(bool shouldBlink) {
  if (shouldBlink) {
    StartBlinking();
  } else {
    StopBlinking();
  }
}

void StandardShaderBlink::StartBlinking() {
  if (!isInitialized) ConfigureTweens();
  // The sequence is still inactive if ConfigureTweens found nothing to tween. One that already
  // plays is left alone, so a repeated call does not make the blink jump back to its beginning.
  if (!tweens.IsActive() || tweens.IsPlaying()) return;
  tweens.Restart();
}

void StandardShaderBlink::StopBlinking() {
  if (!isInitialized) return;
  tweens.Complete();
  tweens.Pause();
  // Written after the pause, so that no tween update follows and overwrites them. Copying the
  // remembered values gives the exact colours, where an eased value could be slightly off.
  for (const engine::MaterialPtr& m : tweenedMaterials_) {
    if (const engine::Color* c = Remembered(originalEmissionColors_, *m))
      SetMaterialEmissionColor(*m, *c);
    if (const engine::Color* c = Remembered(originalColors_, *m)) SetMaterialColor(*m, *c);
  }
}

void StandardShaderBlink::ToggleBlinking() { SetBlinkingState(!tweens.IsPlaying()); }

void StandardShaderBlink::ConfigureTweens() {
  if (colorTween == MaterialColorOverride::None && emissionTween == TweenConfig::Disabled) {
    engine::Debug::LogWarning("Neither Color nor Emission tween configured on this Blinker", this);
    return;
  }
  if (tweens.IsActive()) {
    // AddTweens reads the materials' present colours, so the old sequence is taken back to its
    // start before it goes; a mid-blink colour would otherwise pass for the material's own.
    tweens.Rewind();
    tweens.Kill();
  }
  tweens = engine::Tweens::Sequence();
  tweens.SetLoops(-1, engine::LoopType::Yoyo).SetTarget(this);
  if (colorTween != MaterialColorOverride::None) {
    AddTweens({c_colorPropertyName, colorTween, false, targetColor, overrideMaterialColor,
               materialOverrideColor, &originalColors_});
  }
  if (emissionTween == TweenConfig::Enabled) {
    AddTweens({c_emissionColorPropertyName, MaterialColorOverride::ColorAndAlpha, true,
               targetEmissionColor, overrideEmissionColor, materialEmissionOverrideColor,
               &originalEmissionColors_});
  }
  tweens.Pause();
  isInitialized = true;
}

void StandardShaderBlink::AddTweens(const Channel& channel) {
  engine::Ref<StandardShaderBlink> self(this);
  const engine::Ease ease = Gui::Animation::AnimationEnumConverter::AsTweenEase(easing);
  const std::string property = channel.property;
  const bool emission = channel.wholeColour;
  for (const engine::MaterialPtr& material : tweenedMaterials_) {
    // The Standard shader ignores the emission colour unless this keyword is on.
    if (emission && !material->IsKeywordEnabled("_EMISSION")) material->EnableKeyword("_EMISSION");
    const engine::Color c = TryGetMaterialColor(*material, property, false);
    const engine::Color* remembered = Remembered(*channel.remembered, *material);
    // With None this is the material's present colour. With ColorOnly, a present colour of (0.2,
    // 0.2, 0.2, 0.5) and an override of (0, 0, 1, 0.25) give (0, 0, 1, 0.5).
    const engine::Color otherEnd =
        MixChannels(static_cast<int>(channel.otherEnd), c, channel.overrideColor);
    // A weak hold on the material: the tween does not keep a renderer's material alive.
    std::weak_ptr<engine::Material> weak = material;
    // The channel is a temporary of the caller, so the setter captures copies of what it needs.
    // This pointer leads to a map the blinker holds, which is why the setter checks self before
    // following it.
    const std::map<int, engine::Color>* rememberedColours = channel.remembered;
    const MaterialColorOverride written = channel.written;
    auto setter = [self, weak, property, emission, written, rememberedColours](engine::Color v) {
      auto m = weak.lock();
      if (!self || !m) return;
      StandardShaderBlink& blink = *self.Get();
      const engine::Color* kept = Remembered(*rememberedColours, *m);
      // Starting from the remembered colour keeps the untouched channels exact: with ColorOnly the
      // alpha comes from here on each update and cannot drift.
      const engine::Color base = kept ? *kept : TryGetMaterialColor(*m, property, false);
      if (emission) {
        TrySetMaterialColor(*m, property, blink.emissionTween == TweenConfig::Enabled ? v : base,
                            false);
        return;
      }
      if (written == MaterialColorOverride::None) return;
      TrySetMaterialColor(*m, property, MixChannels(static_cast<int>(written), base, v), false);
    };
    // The start of each tween is fixed when the sequence is built (a tween in a sequence reads
    // its start from the getter when the timeline first reaches it).
    engine::Color start = channel.target;
    engine::Color end = otherEnd;
    // From runs from the target to the other end, To the opposite way. For To without an override,
    // the remembered colour is preferred to the present one, which may already have been changed
    // by a blink.
    if (type == TweenType::To) {
      end = channel.target;
      start = channel.otherEnd != MaterialColorOverride::None ? otherEnd
              : remembered                                    ? *remembered
                                                              : c;
    }
    auto tween =
        engine::Tweens::To<engine::Color>([start] { return start; }, setter, end, duration);
    tween.SetEase(ease).SetTarget(material.get());
    // Inserting at time 0 makes the tweens run side by side, so all materials blink in step.
    tweens.Insert(0, tween);
  }
}

void StandardShaderBlink::ReconfigureTweens() {
  // Read before ConfigureTweens, which replaces the sequence and leaves the new one paused at its
  // beginning. If the old one was not playing, the new one stays that way.
  const bool wasPlaying = tweens.IsPlaying();
  const float position = tweens.Elapsed(true);
  const bool backwards = tweens.IsBackwards();
  ConfigureTweens();
  if (!wasPlaying || !tweens.IsActive()) return;
  tweens.Goto(position);
  if (backwards) {
    tweens.PlayBackwards();
  } else {
    tweens.PlayForward();
  }
}

void StandardShaderBlink::OnDestroy() {
  // The endless sequence would outlive the blinker otherwise.
  if (tweens.IsActive()) tweens.Kill();
}

}  // namespace Core::Tweening
