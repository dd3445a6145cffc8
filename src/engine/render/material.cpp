/*
 * Keeps the shared materials by name and creates them from scene JSON. FromJson looks up a bare
 * name, and for an object returns the known asset or has Describe build one, which it stores with
 * its description for later comparison. Assets are shared pointers, so the users of a name see
 * each other's changes, while a copied Material is separate and gets a new id. Shader support is
 * kept apart, as a set of shader names consulted at each query.
 */
#include "engine/render/material.h"

#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/core/engine.h"

namespace engine {
namespace {

struct Asset {
  MaterialPtr material;
  // What the scene said the first time, to tell a later, differing description from a repeat;
  // the material itself may have changed since (a quality level swaps shaders).
  nlohmann::json description;
};

// Built on first use, so static initialisers in other files can reach it whatever order they run
// in.
std::map<std::string, Asset>& Library() {
  static std::map<std::string, Asset> library;
  return library;
}

// Holds just the exceptions: a shader that is not in the set counts as supported.
std::set<std::string>& UnsupportedShaders() {
  static std::set<std::string> unsupported;
  return unsupported;
}

// Materials::Reset leaves the shader set alone, so the hook clears it separately.
const int kResetHook = Engine::AddResetHook([] {
  Materials::Reset();
  UnsupportedShaders().clear();
});

// Missing channels keep their defaults, so {"r": 1} reads as opaque red (1, 0, 0, 1). On failure
// out is left untouched.
bool ReadColor(const nlohmann::json& value, Color& out) {
  if (!value.is_object()) return false;
  float channels[4] = {0, 0, 0, 1};
  const char* names[4] = {"r", "g", "b", "a"};
  for (int i = 0; i < 4; ++i) {
    auto it = value.find(names[i]);
    if (it == value.end()) continue;
    if (!it->is_number()) return false;
    channels[i] = it->get<float>();
  }
  out = Color(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

// A material from its description; null (after the error) when a part of it is malformed.
MaterialPtr Describe(const nlohmann::json& value, const std::string& name,
                     const std::string& source) {
  auto material = std::make_shared<Material>(name, "");
  // Reads an optional text through the given setter. A missing key is fine and returns true; a
  // value that is not a string returns false.
  const auto text = [&](const char* key, void (Material::*set)(std::string)) {
    auto it = value.find(key);
    if (it == value.end()) return true;
    if (!it->is_string()) return false;
    (material.get()->*set)(it->get<std::string>());
    return true;
  };
  bool ok =
      text("shader", &Material::SetShaderName) && text("mainTexture", &Material::SetMainTexture);
  // Once a part has failed, ok keeps the later parts from being read.
  if (auto it = value.find("mainTextureOffset"); ok && it != value.end()) {
    ok = it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number();
    if (ok) material->SetMainTextureOffset(Vector2((*it)[0].get<float>(), (*it)[1].get<float>()));
  }
  if (auto it = value.find("colors"); ok && it != value.end()) {
    ok = it->is_object();
    // The loop tests ok first, so it does nothing when colors is not an object.
    for (auto entry = it->begin(); ok && entry != it->end(); ++entry) {
      Color color;
      ok = ReadColor(entry.value(), color);
      if (ok) material->SetColor(entry.key(), color);
    }
  }
  if (!ok) {
    Debug::LogError(source + ": material '" + name +
                    "' is malformed (shader and mainTexture are texts, mainTextureOffset [x, y], "
                    "colors an object of {r, g, b, a})");
    // The half-filled material is dropped here and never reaches the library.
    return nullptr;
  }
  return material;
}

}  // namespace

Color Material::GetColor(const std::string& property) const {
  auto it = colors_.find(property);
  // Looking up an unset colour does not add it, so HasColor still answers false afterwards.
  return it == colors_.end() ? Color::White() : it->second;
}

MaterialPtr Materials::Find(const std::string& name) {
  auto it = Library().find(name);
  return it == Library().end() ? nullptr : it->second.material;
}

void Materials::Add(MaterialPtr material) {
  if (!material) return;
  const std::string name = material->name();
  // The null description never equals an object, so a scene that later describes this name gets
  // the warning and this material. Holders of a replaced material keep the old one.
  Library()[name] = {std::move(material), nullptr};
}

MaterialPtr Materials::FromJson(const nlohmann::json& value, const std::string& source) {
  if (value.is_string()) {
    const std::string& name = value.get_ref<const std::string&>();
    // A bare name never creates a material, so it has to be described or added before this.
    MaterialPtr known = Find(name);
    if (!known) Debug::LogError(source + ": no material named '" + name + "'");
    return known;
  }
  // The key is searched for in objects only; for other values end() fills in, and the check below
  // returns before name is read.
  auto name = value.is_object() ? value.find("name") : value.end();
  if (!value.is_object() || name == value.end() || !name->is_string() ||
      name->get_ref<const std::string&>().empty()) {
    Debug::LogError(source + ": a material is its name or an object with a \"name\"");
    return nullptr;
  }
  if (auto known = Library().find(name->get<std::string>()); known != Library().end()) {
    // The comparison is with the whole first description, so a bare {"name": "Hull"} after a
    // fuller one also warns, yet still returns the shared asset.
    if (known->second.description != value) {
      Debug::LogWarning(source + ": material '" + known->first +
                        "' is described again differently; the first description stands");
    }
    return known->second.material;
  }
  MaterialPtr described = Describe(value, name->get<std::string>(), source);
  // Nothing is stored for a malformed description, so a later correct one can still define the
  // name.
  if (!described) return nullptr;
  Library()[described->name()] = {described, value};
  return described;
}

void Materials::Reset() { Library().clear(); }

int Material::NextId() {
  // The count starts at 1 and Materials::Reset does not touch it, so ids are not handed out again
  // after a reset.
  static int next = 0;
  return ++next;
}

// Members are listed by hand because the id must differ; a new field has to be added both here and
// in the assignment below.
Material::Material(const Material& other)
    : name_(other.name_),
      shaderName_(other.shaderName_),
      colors_(other.colors_),
      keywords_(other.keywords_),
      mainTexture_(other.mainTexture_),
      mainTextureOffset_(other.mainTextureOffset_),
      id_(NextId()) {}

Material& Material::operator=(const Material& other) {
  // The id names this object, so it stays.
  name_ = other.name_;
  shaderName_ = other.shaderName_;
  colors_ = other.colors_;
  keywords_ = other.keywords_;
  mainTexture_ = other.mainTexture_;
  mainTextureOffset_ = other.mainTextureOffset_;
  return *this;
}

// Looked up by the current shader name, so changing the shader can change the answer.
bool Material::isShaderSupported() const { return UnsupportedShaders().count(shaderName_) == 0; }

// Applies to each material using that shader, including ones made later.
void Material::SetShaderSupported(const std::string& shaderName, bool supported) {
  if (supported) {
    UnsupportedShaders().erase(shaderName);
  } else {
    UnsupportedShaders().insert(shaderName);
  }
}

}  // namespace engine
