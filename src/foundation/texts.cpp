/*
 * Keeps one table of texts by token and fills it from XML for the current language. A language
 * change sets the culture, reads the core table and then the module or handed-in table,
 * re-localizes the registered elements and finally tells the listeners. Lookups create the table
 * on first use. s_instance is the table in use while Owned() holds its lifetime, and the two
 * differ briefly during creation and replacement.
 */
#include "foundation/texts.h"

#include <algorithm>
#include <utility>

#include "app/c.h"
#include "app/js_mediator.h"
#include "app/log.h"
#include "app/string_extensions.h"
#include "engine/core/application.h"
#include "engine/core/culture.h"
#include "engine/core/debug.h"
#include "engine/resources/resources.h"
#include "engine/text/ascii_case.h"
#include "engine/text/xml_reader.h"

namespace Core::Utilities {
namespace {

using Extension::Log;

// Culture-independent: language keys and element names are ASCII.

std::string ExpandLineBreaks(const std::string& text) {
  // Takes the two characters backslash and n as one break: the four characters a, \, n, b become
  // a, CR, LF, b. A backslash at the very end or before another character is copied as it is.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += "\r\n";
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

Log::Creator Self() { return Log::Creator("Core.Utilities.Texts"); }

}  // namespace

// A function-local static is built on first use, so the owner exists however early a caller asks
// for it.
std::unique_ptr<Texts>& Texts::Owned() {
  static std::unique_ptr<Texts> owned;
  return owned;
}

Texts::Texts(const std::string& language, std::optional<std::string> textsResource)
    : textsResource_(std::move(textsResource)) {
  // The very first table is the instance while it loads, so lookups made during that load
  // reach it instead of creating another.
  if (!s_instance) s_instance = this;
  // The load is forced because loadedLanguage_ starts empty, and an empty language would otherwise
  // count as loaded already.
  s_initialized = SetLanguageInternal(language, true);
}

Texts& Texts::Instance() {
  // The constructor sets s_instance itself, so the return below finds it filled.
  if (!s_instance) Owned().reset(new Texts(kDefaultLanguage, std::nullopt));
  return *s_instance;
}

bool Texts::Exists() { return s_instance != nullptr; }

bool Texts::Initialized() { return s_initialized; }

bool Texts::Initialize(const std::string& language) {
  if (s_instance) {
    // A switch to the language already loaded returns false, and that result lands in the flag as
    // well.
    s_initialized = s_instance->SetLanguageInternal(language, false);
  } else {
    Owned().reset(new Texts(language, std::nullopt));
  }
  return s_initialized;
}

// The previous table stays alive and current while the new one loads. s_instance moves to the new
// table before the assignment to Owned() destroys the old one, so it does not point at a deleted
// table.
bool Texts::Initialize(const std::string& language, std::optional<std::string> textResource) {
  std::unique_ptr<Texts> fresh(new Texts(language, std::move(textResource)));
  s_instance = fresh.get();
  Owned() = std::move(fresh);
  return s_initialized;
}

std::string Texts::GetLocalizedString(const std::string& localizationToken) {
  return Instance().GetText(localizationToken, nullptr);
}

// Stores the bare pointer once, in registration order, which is also the order of localizing. The
// element must unregister before it is destroyed.
void Texts::RegisterForLocalization(Gui::ILocalizable* element) {
  auto& list = Instance().localizables_;
  if (std::find(list.begin(), list.end(), element) == list.end()) list.push_back(element);
}

void Texts::UnregisterForLocalization(Gui::ILocalizable* element) {
  std::erase(Instance().localizables_, element);
}

// The pointer is cleared before the table is destroyed. Registrations and listeners go with the
// table.
void Texts::Reset() {
  s_instance = nullptr;
  Owned().reset();
  s_initialized = false;
  s_isDebugEnabled = true;
}

bool Texts::SetLanguage(const std::string& language, bool forceLoad) {
  return SetLanguageInternal(language, forceLoad);
}

void Texts::SetTextsResource(std::optional<std::string> resource) {
  textsResource_ = std::move(resource);
  // Forced, because the language itself has not changed. The result is dropped and s_initialized
  // keeps its value.
  SetLanguageInternal(currentLanguage_.value_or(""), true);
}

// The returned id is what RemoveLanguageChanged takes.
int Texts::AddLanguageChanged(LanguageChangedListener listener) {
  return languageChanged_.Add(std::move(listener));
}

void Texts::RemoveLanguageChanged(int id) { languageChanged_.Remove(id); }

bool Texts::SetLanguageInternal(const std::string& language, bool forceLoad) {
  currentLanguage_ = engine::ToLowerAscii(language);
  // Numbers and dates follow the interface language, also when nothing is reloaded.
  if (*currentLanguage_ == "norwegian") {
    engine::Culture::SetCurrent("nb-NO");
  } else if (*currentLanguage_ == "english") {
    engine::Culture::SetCurrent("en-US");
  }
  if (*currentLanguage_ == loadedLanguage_ && !forceLoad) return false;

  // Set before the load, so an element or listener that asks for the same language again without
  // forcing returns at once instead of starting a nested load. It also stays set when the load
  // fails.
  loadedLanguage_ = *currentLanguage_;
  const bool loaded = LoadTexts(*currentLanguage_);
  // Over a snapshot: an element may register or unregister elements (itself too) while it
  // re-localizes; one unregistered meanwhile is skipped.
  const std::vector<Gui::ILocalizable*> snapshot = localizables_;
  for (Gui::ILocalizable* element : snapshot) {
    // The live list is searched before the pointer is used, since an element unregistered during
    // this pass may already be gone. Elements registered during the pass are not in the snapshot
    // and wait for the next load.
    if (element &&
        std::find(localizables_.begin(), localizables_.end(), element) != localizables_.end()) {
      element->Localize();
    }
  }
  // Listeners run after the elements, even when the load failed, and get the language as the
  // caller spelled it, not the lower-case key.
  languageChanged_.Invoke(language);
  return loaded;
}

bool Texts::LoadTexts(const std::string& language) {
  if (s_isDebugEnabled && engine::Application::isPlaying()) {
    engine::Debug::Log(Log::Method(Self(), "LoadTexts",
                                   "[Company: " + JSMediator::CompanyName().value_or("") +
                                       " Scenario: " + JSMediator::ModuleName() +
                                       " Language: " + language + "]"));
  }
  // Core is read first, so a module entry with the same token replaces the core entry. Both
  // sources are read even if the first lacks the language.
  const bool coreHeld = LoadXml("Texts", language);
  bool moduleHeld = false;
  // An empty handed-in table counts as none and falls back to the module resource.
  if (!textsResource_ || textsResource_->empty()) {
    moduleHeld = LoadXml(engine::ToLowerAscii(JSMediator::ModuleName()) + "/Texts", language);
  } else {
    engine::Debug::Log(
        Log::Message(Self(), "Loading texts from TextsResource...", engine::LogLevel::Message));
    moduleHeld = ParseXml(*textsResource_, "TextsResource", language);
  }
  if (!coreHeld) engine::Debug::LogWarning("Language not found in core texts: " + language);
  if (!moduleHeld) engine::Debug::LogError("Language not found: " + language);
  return coreHeld && moduleHeld;
}

// False covers a missing resource, a malformed table and a table without the language; the log
// tells them apart.
bool Texts::LoadXml(const std::string& resourcesPath, const std::string& language) {
  if (s_isDebugEnabled && engine::Application::isPlaying()) {
    engine::Debug::Log(Log::Method(Self(), "LoadXml", "Resources Path: " + resourcesPath));
  }
  std::optional<std::string> text = engine::Resources::LoadText(resourcesPath);
  if (!text) {
    engine::Debug::LogWarning(Log::Message(Self(), " Could not find asset for: " + resourcesPath,
                                           engine::LogLevel::Message));
    return false;
  }
  return ParseXml(*text, "resource " + resourcesPath, language);
}

bool Texts::ParseXml(std::string_view text, std::string_view source, const std::string& language) {
  // These two carry state between events: the element started last and the token of the latest
  // entry. End events are not followed, so after a nested element its name stays current and the
  // text behind it is not taken for the language.
  std::string elementName;
  std::string token;
  bool held = false;
  engine::Status status = engine::XmlReader::Walk(text, source, [&](const engine::XmlEvent& e) {
    if (e.kind == engine::XmlEvent::Kind::ElementStart) {
      elementName = e.name;
      if (elementName == kInfoBoxElement) {
        token = e.attributes.empty() ? std::string() : std::string(e.attributes.front().second);
      }
    } else if (e.kind == engine::XmlEvent::Kind::Text &&
               engine::ToLowerAscii(elementName) == language) {
      texts_[token] = std::string(e.text);
      held = true;
    }
  });
  if (!status) {
    // A broken table holds nothing usable; the walk reports nothing before it fails.
    engine::Debug::LogError(Log::MethodError(Self(), "ParseXml", status.Error()));
    return false;
  }
  return held;
}

std::string Texts::GetText(const std::string& localizationToken, const engine::Object* caller) {
  // English is used here, not kDefaultLanguage. The switch sets currentLanguage_ before it loads,
  // so lookups made by elements during that load do not come back into this branch.
  if (currentLanguage_.value_or("").empty()) SetLanguageInternal("english", true);
  if (auto it = texts_.find(localizationToken); it != texts_.end()) {
    return ExpandLineBreaks(it->second);
  }
  if (s_isDebugEnabled) {
    engine::Debug::LogWarning(
        Log::Method(Self(), "GetText", {Log::Value(localizationToken)},
                    Extension::StringExtensions::C("Couldn't find localization for token",
                                                   Extension::C::Orange)),
        caller);
  }
  return localizationToken;
}

}  // namespace Core::Utilities
