// Registers the toolkit's components with the type registry, base types
// first, so that scene files can create and configure them.
#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/pointer_input_module.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/recycling_list_view.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/standalone_input_module.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/virtual_pointer_input_module.h"

namespace engine::ui {
namespace {

using nlohmann::json;

// Takes [x, y] or {"x": .., "y": ..}. Extra array elements are ignored and missing object keys
// count as 0; a shorter array or another kind of value throws.
Vector2 ReadVec2(const json& j) {
  if (j.is_array() && j.size() >= 2) return {j[0].get<float>(), j[1].get<float>()};
  if (j.is_object()) return {j.value("x", 0.0f), j.value("y", 0.0f)};
  throw std::invalid_argument("expected [x, y]");
}

// The three-element case must come first, since ReadVec2 would accept such an array and drop z.
// The rest goes through ReadVec2, so [1, 2] gives (1, 2, 0), {"x": 1, "z": 3} gives (1, 0, 3), and
// unsuitable values throw there.
Vector3 ReadVec3(const json& j) {
  if (j.is_array() && j.size() >= 3)
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  Vector2 v = ReadVec2(j);
  return {v.x, v.y, j.is_object() ? j.value("z", 0.0f) : 0.0f};
}

// Accepts an array, an object or a hex string. Array and object channels are used as written, on
// the 0 to 1 scale that the hex form is divided down to. Alpha defaults to 1 in each form, so a
// colour without it is opaque.
Color ReadColor(const json& j) {
  if (j.is_array() && j.size() >= 3)
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
            j.size() > 3 ? j[3].get<float>() : 1.0f};
  if (j.is_object())
    return {j.value("r", 0.0f), j.value("g", 0.0f), j.value("b", 0.0f), j.value("a", 1.0f)};
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() == 6 || s.size() == 8) {
      // Reads the i-th pair of hex digits: "#FF8000" gives 255, 128 and 0, so about (1, 0.502, 0)
      // with alpha 1. An eight-digit string carries alpha in its last pair. Other lengths fall
      // through to the throw below.
      auto byte = [&](int i) { return std::stoi(s.substr(i * 2, 2), nullptr, 16) / 255.0f; };
      return {byte(0), byte(1), byte(2), s.size() == 8 ? byte(3) : 1.0f};
    }
  }
  throw std::invalid_argument("expected a colour [r, g, b, a] or \"#RRGGBB\"");
}

// Converts a name to an enumerator by its position in names, so each list passed in must follow
// the enum's values from 0 without gaps. Inserting an enumerator means inserting its name at the
// same place. Matching is exact, including case, and an unknown name throws with the offending
// JSON in the message.
template <class E>
E ReadEnum(const json& j, std::initializer_list<const char*> names) {
  // An integer is cast as the enumerator's value and does not consult the names.
  if (j.is_number_integer()) return static_cast<E>(j.get<int>());
  if (j.is_string()) {
    int i = 0;
    for (const char* n : names) {
      if (j.get<std::string>() == n) return static_cast<E>(i);
      ++i;
    }
  }
  throw std::invalid_argument("unknown value " + j.dump());
}

// Turns a scene reference into a pointer to a component of the object it names. JSON null is a
// valid way to say "none" and gives nullptr. A reference that finds no object, or an object
// without a T, throws, so a mistyped reference is reported instead of being left empty.
template <class T>
T* ReadRef(const json& j) {
  if (j.is_null()) return nullptr;
  SceneObject* o = SceneFile::ResolveRef(j);
  if (!o) throw std::invalid_argument("no object for reference " + j.dump());
  T* t = o->GetComponent<T>();
  if (!t) throw std::invalid_argument("object '" + o->Name() + "' has no " + typeid(T).name());
  return t;
}

// The lambda runs while static variables are initialised, for its side effects; the bool only
// gives it something to initialise. If this code is linked from a static library, the linker must
// be made to keep its object file, or the registrations do not run. The type and field strings are
// the names scene files use, so renaming one breaks scenes that contain it.
const bool kRegistered = [] {
  // Every field here goes through a setter. The position is read with ReadVec3, so [10, 20] also
  // sets its z to 0.
  TypeRegistry::Register<RectTransform>("Engine.UI.RectTransform")
      .Field("anchorMin", [](RectTransform& r, const json& j) { r.SetAnchorMin(ReadVec2(j)); })
      .Field("anchorMax", [](RectTransform& r, const json& j) { r.SetAnchorMax(ReadVec2(j)); })
      .Field("pivot", [](RectTransform& r, const json& j) { r.SetPivot(ReadVec2(j)); })
      .Field("sizeDelta", [](RectTransform& r, const json& j) { r.SetSizeDelta(ReadVec2(j)); })
      .Field("anchoredPosition",
             [](RectTransform& r, const json& j) { r.SetAnchoredPosition3D(ReadVec3(j)); })
      .Field("offsetMin", [](RectTransform& r, const json& j) { r.SetOffsetMin(ReadVec2(j)); })
      .Field("offsetMax", [](RectTransform& r, const json& j) { r.SetOffsetMax(ReadVec2(j)); });

  TypeRegistry::Register<Canvas>("Engine.UI.Canvas")
      .Requires("Engine.UI.RectTransform")
      .Field("renderMode",
             [](Canvas& c, const json& j) {
               // The position in this list becomes the RenderMode value, so "WorldSpace" gives 2.
               c.renderMode = ReadEnum<RenderMode>(
                   j, {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"});
             })
      .Field("worldCamera",
             [](Canvas& c, const json& j) {
               // ReadRef is not used here because the camera is found by its CanvasCamera
               // interface while worldCamera stores the component itself. Clearing first means
               // that an unresolved reference, or an object without such a component, leaves no
               // camera and does not throw. If several components match, the last one wins.
               SceneObject* o = SceneFile::ResolveRef(j);
               c.worldCamera = nullptr;
               if (o)
                 for (auto& comp : o->Components())
                   if (dynamic_cast<CanvasCamera*>(comp.get())) c.worldCamera = comp.get();
             })
      .Field("planeDistance", &Canvas::planeDistance)
      .Field("scaleFactor", &Canvas::scaleFactor)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("overrideSorting", &Canvas::overrideSorting)
      .Field("pixelPerfect", &Canvas::pixelPerfect);
  // Fields given as member pointers are written directly; lambdas are used where the JSON needs
  // converting, as for the mode and the resolution here.
  TypeRegistry::Register<CanvasScaler>("Engine.UI.CanvasScaler")
      .Field("uiScaleMode",
             [](CanvasScaler& s, const json& j) {
               s.uiScaleMode = ReadEnum<CanvasScaler::ScaleMode>(
                   j, {"ConstantPixelSize", "ScaleWithScreenSize"});
             })
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referenceResolution",
             [](CanvasScaler& s, const json& j) { s.referenceResolution = ReadVec2(j); })
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  // Has no fields, so a scene can add it but has nothing to set on it.
  TypeRegistry::Register<GraphicRaycaster>("Engine.UI.GraphicRaycaster");
  TypeRegistry::Register<CanvasGroup>("Engine.UI.CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

  // The colour goes through SetColor and may take any form ReadColor knows. "material" fills
  // materialName, so it is a name and not an object reference.
  TypeRegistry::Register<Graphic>("Engine.UI.Graphic")
      .Requires("Engine.UI.RectTransform")
      .Field("color", [](Graphic& g, const json& j) { g.SetColor(ReadColor(j)); })
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Field("material", &Graphic::materialName);
  // Adds no fields, but Image, RawImage and Text name it as their base type, so it has to stay
  // ahead of them.
  TypeRegistry::Register<MeshGraphic>("Engine.UI.MeshGraphic").BaseType<Graphic>();
  TypeRegistry::Register<Image>("Engine.UI.Image")
      .BaseType<MeshGraphic>()
      .Field("sprite",
             [](Image& i, const json& j) {
               // A value that is not a string, such as null, is passed on as an empty name and
               // does not throw.
               i.SetSpriteByName(j.is_string() ? j.get<std::string>() : "");
             })
      .Field("type",
             [](Image& i, const json& j) {
               i.SetType(ReadEnum<Image::Type>(j, {"Simple", "Sliced", "Tiled", "Filled"}));
             })
      .Field("fillAmount", [](Image& i, const json& j) { i.SetFillAmount(j.get<float>()); })
      .Field("fillMethod",
             [](Image& i, const json& j) {
               // Names map by position, from "Horizontal" as 0 to "Radial360" as 4.
               i.SetFillMethod(ReadEnum<Image::FillMethod>(
                   j, {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"}));
             })
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("fillCenter", &Image::fillCenter)
      .Field("preserveAspect", [](Image& i, const json& j) { i.SetPreserveAspect(j.get<bool>()); });
  // Unlike Image's sprite, the texture must be a string: get throws a JSON type error on null.
  TypeRegistry::Register<RawImage>("Engine.UI.RawImage")
      .BaseType<MeshGraphic>()
      .Field("texture", [](RawImage& r, const json& j) { r.SetTexture(j.get<std::string>()); })
      .Field("textureSize", [](RawImage& r, const json& j) { r.textureSize = ReadVec2(j); });
  // Text, font size and the rich text flag use setters that mark the label dirty. The style,
  // alignment, line spacing and font are plain members, so assigning them marks nothing.
  TypeRegistry::Register<Text>("Engine.UI.Text")
      .BaseType<MeshGraphic>()
      .Field("text", [](Text& t, const json& j) { t.SetText(j.get<std::string>()); })
      .Field("fontSize", [](Text& t, const json& j) { t.SetFontSize(j.get<int>()); })
      .Field("fontStyle",
             [](Text& t, const json& j) {
               // One name is read, not a list of styles, so bold italic text needs
               // "BoldAndItalic", which is 3.
               t.fontStyle = ReadEnum<FontStyle>(j, {"Normal", "Bold", "Italic", "BoldAndItalic"});
             })
      .Field("alignment",
             [](Text& t, const json& j) {
               // The order runs row by row because AlignmentFraction splits the value by 3.
               // "MiddleRight" is 5, so x is (5 % 3) * 0.5 = 1 and y is (5 / 3) * 0.5 = 0.5.
               t.alignment = ReadEnum<TextAnchor>(
                   j, {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                       "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"});
             })
      .Field("supportRichText", [](Text& t, const json& j) { t.SetSupportRichText(j.get<bool>()); })
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("font", &Text::fontName);

  // A null targetGraphic clears the reference, while an object without a Graphic makes ReadRef
  // throw.
  TypeRegistry::Register<Selectable>("Engine.UI.Selectable")
      .Requires("Engine.UI.RectTransform")
      .Field("interactable", [](Selectable& s, const json& j) { s.SetInteractable(j.get<bool>()); })
      .Field("targetGraphic",
             [](Selectable& s, const json& j) { s.targetGraphic = ReadRef<Graphic>(j); });
  TypeRegistry::Register<Button>("Engine.UI.Button").BaseType<Selectable>();
  TypeRegistry::Register<ToggleGroup>("Engine.UI.ToggleGroup")
      .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  // Loading isOn does not invoke onValueChanged on this toggle. A Toggle starts on, so a scene has
  // to write false to get one that is off. Setting the group on an active toggle that is on makes
  // SetGroup switch the group's other toggles off, and their listeners do fire.
  TypeRegistry::Register<Toggle>("Engine.UI.Toggle")
      .BaseType<Selectable>()
      .Field("isOn", [](Toggle& t, const json& j) { t.SetIsOnWithoutNotify(j.get<bool>()); })
      .Field("graphic", [](Toggle& t, const json& j) { t.graphic = ReadRef<Graphic>(j); })
      .Field("group", [](Toggle& t, const json& j) { t.SetGroup(ReadRef<ToggleGroup>(j)); });
  // The value is set without notifying, as with Toggle's isOn, so loading a scene does not look
  // like user input.
  TypeRegistry::Register<Slider>("Engine.UI.Slider")
      .BaseType<Selectable>()
      .Field("minValue", [](Slider& s, const json& j) { s.SetMinValue(j.get<float>()); })
      .Field("maxValue", [](Slider& s, const json& j) { s.SetMaxValue(j.get<float>()); })
      .Field("wholeNumbers", [](Slider& s, const json& j) { s.SetWholeNumbers(j.get<bool>()); })
      .Field("value", [](Slider& s, const json& j) { s.SetValueWithoutNotify(j.get<float>()); })
      .Field("direction",
             [](Slider& s, const json& j) {
               s.direction = ReadEnum<Slider::Direction>(
                   j, {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
             })
      .Field("fillRect", [](Slider& s, const json& j) { s.fillRect = ReadRef<RectTransform>(j); })
      .Field("handleRect",
             [](Slider& s, const json& j) { s.handleRect = ReadRef<RectTransform>(j); });
  // The text is loaded without notifying. textComponent has to be a Text, while placeholder is
  // read as the more general Graphic.
  TypeRegistry::Register<InputField>("Engine.UI.InputField")
      .BaseType<Selectable>()
      .Field("text",
             [](InputField& f, const json& j) { f.SetTextWithoutNotify(j.get<std::string>()); })
      .Field("contentType",
             [](InputField& f, const json& j) {
               // Ten names map to 0 to 9 by position; a new content type placed before "Custom"
               // shifts the value that name gives.
               f.SetContentType(ReadEnum<InputField::ContentType>(
                   j, {"Standard", "Autocorrected", "IntegerNumber", "DecimalNumber",
                       "Alphanumeric", "Name", "EmailAddress", "Password", "Pin", "Custom"}));
             })
      .Field("lineType",
             [](InputField& f, const json& j) {
               f.lineType = ReadEnum<InputField::LineType>(
                   j, {"SingleLine", "MultiLineSubmit", "MultiLineNewline"});
             })
      .Field("characterLimit",
             [](InputField& f, const json& j) { f.SetCharacterLimit(j.get<int>()); })
      .Field("readOnly", &InputField::readOnly)
      .Field("textComponent",
             [](InputField& f, const json& j) { f.textComponent = ReadRef<Text>(j); })
      .Field("placeholder",
             [](InputField& f, const json& j) { f.placeholder = ReadRef<Graphic>(j); });

  TypeRegistry::Register<Dropdown>("Engine.UI.Dropdown")
      .BaseType<Selectable>()
      .Field(
          "options",
          [](Dropdown& d, const json& j) {
            // The scene's list replaces the existing options and is not added to them. Entries may
            // be mixed: ["Low", {"text": "High"}] gives two options, and an object without "text"
            // gets an empty label. A JSON null loops zero times and leaves the list empty.
            d.options.clear();
            for (auto& o : j)
              d.options.push_back({o.is_string() ? o.get<std::string>() : o.value("text", ""), {}});
          })
      .Field("value", [](Dropdown& d, const json& j) { d.SetValueWithoutNotify(j.get<int>()); })
      .Field("captionText", [](Dropdown& d, const json& j) { d.captionText = ReadRef<Text>(j); });
  TypeRegistry::Register<RectMask2D>("Engine.UI.RectMask2D").Requires("Engine.UI.RectTransform");
  // Builds on RectMask2D, which must therefore be registered before it.
  TypeRegistry::Register<Mask>("Engine.UI.Mask")
      .BaseType<RectMask2D>()
      .Field("showMaskGraphic", &Mask::showMaskGraphic);
  TypeRegistry::Register<ScrollRect>("Engine.UI.ScrollRect")
      .Requires("Engine.UI.RectTransform")
      .Field("content", [](ScrollRect& s, const json& j) { s.content = ReadRef<RectTransform>(j); })
      .Field("viewport",
             [](ScrollRect& s, const json& j) { s.viewport = ReadRef<RectTransform>(j); })
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType",
             [](ScrollRect& s, const json& j) {
               // "Clamped" is third in the list and gives 2.
               s.movementType =
                   ReadEnum<ScrollRect::MovementType>(j, {"Unrestricted", "Elastic", "Clamped"});
             })
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
  // scrollRect names the object that carries the ScrollRect component; one without it makes
  // ReadRef throw.
  TypeRegistry::Register<RecyclingListView>("Engine.UI.RecyclingListView")
      .Requires("Engine.UI.RectTransform")
      .Field("scrollRect",
             [](RecyclingListView& l, const json& j) { l.scrollRect = ReadRef<ScrollRect>(j); })
      .Field("defaultItemHeight", &RecyclingListView::defaultItemHeight)
      .Field("spacing", &RecyclingListView::spacing);

  // Each field uses a setter, none a member pointer, so a new field that needs the setter's side
  // effects should do the same.
  TypeRegistry::Register<LayoutElement>("Engine.UI.LayoutElement")
      .Requires("Engine.UI.RectTransform")
      .Field("ignoreLayout",
             [](LayoutElement& e, const json& j) { e.SetIgnoreLayout(j.get<bool>()); })
      .Field("minWidth", [](LayoutElement& e, const json& j) { e.SetMinWidth(j.get<float>()); })
      .Field("minHeight", [](LayoutElement& e, const json& j) { e.SetMinHeight(j.get<float>()); })
      .Field("preferredWidth",
             [](LayoutElement& e, const json& j) { e.SetPreferredWidth(j.get<float>()); })
      .Field("preferredHeight",
             [](LayoutElement& e, const json& j) { e.SetPreferredHeight(j.get<float>()); })
      .Field("flexibleWidth",
             [](LayoutElement& e, const json& j) { e.SetFlexibleWidth(j.get<float>()); })
      .Field("flexibleHeight",
             [](LayoutElement& e, const json& j) { e.SetFlexibleHeight(j.get<float>()); })
      .Field("layoutPriority",
             [](LayoutElement& e, const json& j) { e.SetLayoutPriority(j.get<int>()); });
  // Adds the same fields to the horizontal and the vertical group, so a shared field is written
  // once. The parameter is auto because the builder belongs to the concrete type being registered.
  // The field lambdas take that type too and cast it to LayoutGroup, where the shared members are
  // reached.
  auto groupFields = [](auto builder) {
    using G = LayoutGroup;
    builder
        .Field("spacing",
               [](auto& g, const json& j) { static_cast<G&>(g).spacing = j.get<float>(); })
        .Field("padding",
               [](auto& g, const json& j) {
                 auto& p = static_cast<G&>(g).padding;
                 // All four sides are replaced, with absent ones set to 0: {"left": 8} gives 8, 0,
                 // 0, 0. The integer defaults make value() return int, so 2.5 is read as 2.
                 // Anything but an object throws.
                 p = {j.value("left", 0), j.value("right", 0), j.value("top", 0),
                      j.value("bottom", 0)};
               })
        .Field("childAlignment",
               [](auto& g, const json& j) {
                 // Uses the same TextAnchor names as Text's alignment; keep the two lists in step.
                 static_cast<G&>(g).childAlignment = ReadEnum<TextAnchor>(
                     j, {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                         "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"});
               })
        .Field("childControlWidth",
               [](auto& g, const json& j) { static_cast<G&>(g).childControlWidth = j.get<bool>(); })
        .Field(
            "childControlHeight",
            [](auto& g, const json& j) { static_cast<G&>(g).childControlHeight = j.get<bool>(); })
        .Field("childForceExpandWidth",
               [](auto& g, const json& j) {
                 // Flags must be JSON true or false; get<bool> throws on 0 or 1.
                 static_cast<G&>(g).childForceExpandWidth = j.get<bool>();
               })
        .Field("childForceExpandHeight", [](auto& g, const json& j) {
          static_cast<G&>(g).childForceExpandHeight = j.get<bool>();
        });
  };
  // Registered without groupFields, so the shared fields are attached to the two concrete groups
  // below and not to this base.
  TypeRegistry::Register<LayoutGroup>("Engine.UI.LayoutGroup").Requires("Engine.UI.RectTransform");
  groupFields(TypeRegistry::Register<HorizontalLayoutGroup>("Engine.UI.HorizontalLayoutGroup")
                  .BaseType<LayoutGroup>());
  groupFields(TypeRegistry::Register<VerticalLayoutGroup>("Engine.UI.VerticalLayoutGroup")
                  .BaseType<LayoutGroup>());
  TypeRegistry::Register<ContentSizeFitter>("Engine.UI.ContentSizeFitter")
      .Requires("Engine.UI.RectTransform")
      .Field("horizontalFit",
             [](ContentSizeFitter& f, const json& j) {
               // The same three names serve both axes, and "PreferredSize" gives 2; a new FitMode
               // has to be added to both lists.
               f.horizontalFit = ReadEnum<ContentSizeFitter::FitMode>(
                   j, {"Unconstrained", "MinSize", "PreferredSize"});
             })
      .Field("verticalFit", [](ContentSizeFitter& f, const json& j) {
        f.verticalFit =
            ReadEnum<ContentSizeFitter::FitMode>(j, {"Unconstrained", "MinSize", "PreferredSize"});
      });

  TypeRegistry::Register<EventSystem>("Engine.UI.EventSystem")
      .Field("firstSelected",
             [](EventSystem& e, const json& j) {
               // The target is the scene object itself, not one of its components, so ReadRef does
               // not apply. If the lookup gives null, null is stored and nothing throws.
               e.firstSelectedGameObject = SceneFile::ResolveRef(j);
             })
      .Field("sendNavigationEvents", &EventSystem::sendNavigationEvents)
      .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
  // The input modules carry no fields; a scene selects one by its type name. They form a chain,
  // with both concrete modules based on PointerInputModule and that on this type, so their order
  // here matters.
  TypeRegistry::Register<BaseInputModule>("Engine.UI.BaseInputModule");
  TypeRegistry::Register<PointerInputModule>("Engine.UI.PointerInputModule")
      .BaseType<BaseInputModule>();
  TypeRegistry::Register<StandaloneInputModule>("Engine.UI.StandaloneInputModule")
      .BaseType<PointerInputModule>();
  TypeRegistry::Register<VirtualPointerInputModule>("Engine.UI.VirtualPointerInputModule")
      .BaseType<PointerInputModule>();
  return true;
}();

}  // namespace
}  // namespace engine::ui
