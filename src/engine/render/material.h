#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/math_types.h"

namespace engine {

// What a renderer draws with: a shader by name, named colours and a main texture. Data only;
// nothing is drawn headless.
class Material {
 public:
  Material() = default;
  Material(std::string name, std::string shaderName)
      : name_(std::move(name)), shaderName_(std::move(shaderName)) {}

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

  // The main texture, by asset name; empty for none.
  const std::string& mainTexture() const { return mainTexture_; }
  void SetMainTexture(std::string texture) { mainTexture_ = std::move(texture); }

 private:
  std::string name_;
  std::string shaderName_;
  std::map<std::string, Color> colors_;
  std::string mainTexture_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
