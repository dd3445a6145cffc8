/*
 * Puts translated text, or a language's sprite, onto UI components. A text goes from token to
 * translation, then through the format string and the case change, and is written either to the UI
 * text or to another renderer behind the target interface. Both components register with Texts
 * when they start, which lets a language change call Localize again, and unregister when
 * destroyed. SetToken runs the same path at once.
 */
#include "ui/widgets/localized_ui_text.h"

#include "app/log.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/text/ascii_case.h"
#include "engine/ui/image.h"
#include "foundation/texts.h"

namespace Core::Gui {
namespace {

using Utilities::Texts;

// The constant exists for its initialiser, which registers the types before any scene data needs
// them.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<LocalizedUIText>("Core.Gui.LocalizedUIText")
      .Field("token", &LocalizedUIText::token)
      .Field("formatString", &LocalizedUIText::formatString)
      .Field("mobileToken", &LocalizedUIText::mobileToken)
      .Field("useTextAsToken", &LocalizedUIText::useTextAsToken)
      .Field("upperCaseFirstCharacter", &LocalizedUIText::upperCaseFirstCharacter)
      .Field("toUpper", &LocalizedUIText::toUpper)
      .Field("toLower", &LocalizedUIText::toLower)
      .Field("isDebugEnabled", &LocalizedUIText::isDebugEnabled);
  engine::TypeRegistry::Register<LocalizedUiImage>("Core.Gui.LocalizedUiImage");
  return true;
}();

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

ITextLocalizationTarget* LocalizedUIText::Target() const {
  // The interface is not itself a component type, so each component is tested by cast and the
  // first match wins.
  for (auto& component : Owner().Components())
    if (auto* target = dynamic_cast<ITextLocalizationTarget*>(component.get())) return target;
  return nullptr;
}

std::string LocalizedUIText::Text() const {
  // text_ is empty until Start, so earlier calls look the component up. A UI text takes precedence
  // over a target.
  if (engine::ui::Text* text = text_ ? text_.Get() : GetComponent<engine::ui::Text>())
    return text->text();
  if (ITextLocalizationTarget* target = Target()) return target->GetContent();
  return {};
}

void LocalizedUIText::SetText(const std::string& value) {
  if (engine::ui::Text* text = text_ ? text_.Get() : GetComponent<engine::ui::Text>()) {
    text->SetText(value);
  } else if (ITextLocalizationTarget* target = Target()) {
    target->SetContent(value);
  }
}

bool LocalizedUIText::IsLocalizable() const {
  return text_ || GetComponent<engine::ui::Text>() || Target();
}

std::string LocalizedUIText::GetLocalizedText() const {
  const std::string& t = mobileToken.empty() ? token : mobileToken;
  if (isDebugEnabled) engine::Debug::Log("Getting localized text for " + t, this);
  return Texts::Instance().GetText(t, this);
}

std::string LocalizedUIText::GetLocalizedFormattedString() const {
  const std::string localized = GetLocalizedText();
  if (formatString.empty()) return localized;
  // A malformed format such as "{0" is logged and the bare translation is shown, so bad scene data
  // never leaves the text blank.
  try {
    return engine::FormatArgs(formatString, localized);
  } catch (const engine::FormatError& error) {
    engine::Debug::LogException(error, this);
    return localized;
  }
}

void LocalizedUIText::Localize() {
  if (!IsLocalizable()) return;
  if (isDebugEnabled)
    engine::Debug::Log(Extension::Log::Method(this, "Localize", "token:" + token), this);
  std::string s = GetLocalizedFormattedString();
  // Only ASCII letters change case, whatever the process's locale.
  if (toUpper) {
    s = engine::ToUpperAscii(s);
  } else if (toLower) {
    s = engine::ToLowerAscii(s);
  }
  SetText(s);
  // Works on the text read back after the first write. Only the first byte is raised, and only if
  // it is an ASCII letter: "good morning" becomes "Good morning".
  if (upperCaseFirstCharacter) {
    std::string shown = Text();
    if (!shown.empty()) {
      shown = engine::ToUpperAscii(shown.substr(0, 1)) + shown.substr(1);
      SetText(shown);
    }
  }
}

void LocalizedUIText::SetToken(const std::string& newToken) {
  token = newToken;
  Localize();
}

void LocalizedUIText::Start() {
  text_ = GetComponent<engine::ui::Text>();
  // Has to happen before Localize, which overwrites the shown text the token is read from. "
  // Greeting " gives the token "greeting".
  if (useTextAsToken && text_) token = engine::ToLowerAscii(Trim(text_->text()));
  Texts::RegisterForLocalization(this);
  registered_ = true;
  if (!token.empty()) Localize();
}

void LocalizedUIText::OnDestroy() {
  // An object can be destroyed before it ever started, and Texts may already be gone by then;
  // either case skips the call.
  if (registered_ && Texts::Exists()) Texts::UnregisterForLocalization(this);
}

void LocalizedUiImage::Localize() {
  auto* image = GetComponent<engine::ui::Image>();
  if (!image || !Texts::Exists()) return;
  const auto& language = Texts::Instance().CurrentLanguage();
  // The language must match exactly, including case. Without a match the image keeps its current
  // sprite.
  for (const auto& mapping : localizedImages) {
    if (language && mapping.language == *language) {
      image->SetSprite(mapping.image);
      return;
    }
  }
}

// Only registers and does not localize, so the scene's sprite stays until a language change.
void LocalizedUiImage::Start() {
  Texts::RegisterForLocalization(this);
  registered_ = true;
}

void LocalizedUiImage::OnDestroy() {
  if (registered_ && Texts::Exists()) Texts::UnregisterForLocalization(this);
}

}  // namespace Core::Gui
