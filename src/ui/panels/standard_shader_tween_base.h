#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "foundation/i_initializable.h"
#include "ui/panels/targeted_behavior.h"

namespace Core::Tweening {

// Collects the materials of the renderers on its object and below, and remembers their main and
// emission colours as found at wake-up, for the colour tweens built on it to return to.
class StandardShaderTweenBase : public TargetedBehavior<std::vector<engine::Renderer*>>,
                                public Utilities::IInitializable {
 public:
  static constexpr const char* c_colorPropertyName = "_Color";
  static constexpr const char* c_emissionColorPropertyName = "_EmissionColor";

  // Scene setting: materials never to tween (by name prefix, so their copies too).
  std::vector<engine::MaterialPtr> excludedMaterials;

  // Every renderer on this object or below (inactive ones included) whose own object is on.
  std::vector<engine::Renderer*> Targets() override;
  bool IsInitialized() const override { return isInitialized_; }
  void Initialize() override;

  const std::vector<engine::MaterialPtr>& TweenedMaterials() const { return tweenedMaterials_; }
  const std::map<int, engine::Color>& OriginalColors() const { return originalColors_; }
  const std::map<int, engine::Color>& OriginalEmissionColors() const {
    return originalEmissionColors_;
  }

  static engine::Color GetMaterialColor(const engine::Material& material);
  static void SetMaterialColor(engine::Material& material, const engine::Color& color);
  static engine::Color GetMaterialEmissionColor(const engine::Material& material);
  static void SetMaterialEmissionColor(engine::Material& material, const engine::Color& color);
  // Black (and an error when asked) for a material without the property.
  static engine::Color TryGetMaterialColor(const engine::Material& mat,
                                           const std::string& colorPropName, bool errorOnFail);
  static void TrySetMaterialColor(engine::Material& mat, const std::string& colorPropName,
                                  const engine::Color& value, bool errorOnFail);
  static bool HasEmissionProperty(const engine::Material& material);

  // The channel choice shared by the blink's and the transition's settings (None 0, AlphaOnly 1,
  // ColorOnly 2, ColorAndAlpha 3): `kept` with the chosen channels of `fresh`. Any other value
  // throws std::out_of_range.
  static engine::Color MixChannels(int setting, const engine::Color& kept,
                                   const engine::Color& fresh);

  void Awake() override { Initialize(); }

  // The scene field every kind shares.
  template <class M>
  static void RegisterBaseFields(engine::TypeRegistry::Builder<M>& builder) {
    builder.Field("excludedMaterials", [](M& t, const nlohmann::json& v) {
      t.excludedMaterials.clear();
      if (!v.is_array()) {
        engine::Debug::LogError(t.Owner().Name() + ": excludedMaterials is a list of materials");
        return;
      }
      for (const auto& entry : v) {
        if (auto m = engine::Materials::FromJson(entry, t.Owner().Name() + ".excludedMaterials"))
          t.excludedMaterials.push_back(std::move(m));
      }
    });
  }

 protected:
  // The kind's own start-up, after the materials are collected.
  virtual void OnAwake() = 0;

  // The remembered colour of a material in `colors`, if any.
  static const engine::Color* Remembered(const std::map<int, engine::Color>& colors,
                                         const engine::Material& material);
  // Whether any renderer that gave a tweened material is still there.
  bool AnyTargetAlive() const;

  std::vector<engine::MaterialPtr> tweenedMaterials_;
  std::map<int, engine::Color> originalColors_;
  std::map<int, engine::Color> originalEmissionColors_;

 private:
  std::vector<engine::Ref<engine::Renderer>> sources_;
  bool isInitialized_ = false;
};

}  // namespace Core::Tweening
