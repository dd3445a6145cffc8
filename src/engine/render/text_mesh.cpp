/*
 * Lets scene data fill a label's text, size and colour, and decides whether the label counts as
 * shown.
 */
#include "engine/render/text_mesh.h"

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace engine {

namespace {

const bool kRegistered = [] {
  // "color": [r, g, b] or [r, g, b, a].
  TypeRegistry::Register<TextMesh>("TextMesh")
      .Field("text", [](TextMesh& t, const nlohmann::json& v) { t.SetText(v.get<std::string>()); })
      .Field("fontSize", &TextMesh::fontSize)
      .Field("color", [](TextMesh& t, const nlohmann::json& v) {
        // A value that is no list, or has fewer than three entries, leaves the colour unchanged;
        // [1, 0, 0] gets alpha 1.
        if (!v.is_array() || v.size() < 3) return;
        t.SetColor({v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                    v.size() > 3 ? v[3].get<float>() : 1.0f});
      });
  return true;
}();

}  // namespace

// An empty text counts as not shown, whatever its colour.
bool TextMesh::IsVisible() const { return isActiveAndEnabled() && color_.a > 0 && !text_.empty(); }

}  // namespace engine
