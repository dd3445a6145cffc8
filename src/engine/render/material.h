#pragma once

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>

#include "engine/core/math_types.h"

namespace engine {

// What a renderer draws with: a shader by name, named colours and a main texture. Data only;
// nothing is drawn headless.
class Material {
 public:
  Material() : id_(NextId()) {}
  Material(std::string name, std::string shaderName)
      : name_(std::move(name)), shaderName_(std::move(shaderName)), id_(NextId()) {}
  // A copy (a renderer's own material) is a material of its own, with its own id.
  Material(const Material& other);
  Material& operator=(const Material& other);

  // Unique among the materials of the process; copies get a new one.
  int InstanceId() const { return id_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& shaderName() const { return shaderName_; }
  void SetShaderName(std::string name) { shaderName_ = std::move(name); }

  // The main colour ("_Color"); white until set.
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& color) { SetColor("_Color", color); }
  Color GetColor(const std::string& property) const;
  void SetColor(const std::string& property, const Color& color) { colors_[property] = color; }
  bool HasColor(const std::string& property) const { return colors_.count(property) > 0; }
  // The glow the material gives off ("_EmissionColor"); black until set.
  Color emissionColor() const {
    return HasColor(kEmissionColor) ? GetColor(kEmissionColor) : Color(0, 0, 0, 1);
  }
  void SetEmissionColor(const Color& color) { SetColor(kEmissionColor, color); }
  static constexpr const char* kEmissionColor = "_EmissionColor";
  // Whether the material has the named property (colours are its only properties).
  bool HasProperty(const std::string& property) const { return HasColor(property); }
  const std::map<std::string, Color>& colors() const { return colors_; }

  // Shader keywords ("_EMISSION") switched on for this material.
  void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
  void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
  bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) > 0; }

  // Whether the device can draw the material's shader; every shader can unless one is marked
  // unsupported (a device without it).
  bool isShaderSupported() const;
  static void SetShaderSupported(const std::string& shaderName, bool supported);

  // The main texture, by asset name; empty for none.
  const std::string& mainTexture() const { return mainTexture_; }
  void SetMainTexture(std::string texture) { mainTexture_ = std::move(texture); }
  // Where the main texture starts, in texture widths (scrolling water moves it every frame).
  const Vector2& mainTextureOffset() const { return mainTextureOffset_; }
  void SetMainTextureOffset(const Vector2& offset) { mainTextureOffset_ = offset; }

 private:
  std::string name_;
  std::string shaderName_;
  std::map<std::string, Color> colors_;
  std::set<std::string> keywords_;
  std::string mainTexture_;
  Vector2 mainTextureOffset_{0, 0};
  int id_;

  static int NextId();
};

using MaterialPtr = std::shared_ptr<Material>;

// The material assets of the running app, by name: the objects that draw with a material share
// it, so changing the asset (its shader, say) changes it for all of them. Scene files name a
// material, or describe it where it is first used:
//   "Hull"  or  {"name": "Hull", "shader": "Bumped Specular", "mainTexture": "hull",
//                "mainTextureOffset": [0.5, 0],
//                "colors": {"_Color": {"r": 1, "g": 0.5, "b": 0, "a": 1}}}
// Every later mention of the name is the same asset.
class Materials {
 public:
  // The asset of that name; null when there is none.
  static MaterialPtr Find(const std::string& name);
  // Makes the material the asset of its name (in place of one there was).
  static void Add(MaterialPtr material);
  // The asset a scene value names or describes; null, with an error naming `source`, when the
  // value is neither or names an unknown material. A description of a known name is that asset;
  // one that differs from it is warned about and does not change it.
  static MaterialPtr FromJson(const nlohmann::json& value, const std::string& source);
  // Forgets every asset (materials already handed out stay as they are).
  static void Reset();
};

}  // namespace engine
