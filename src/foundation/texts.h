#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "foundation/i_localizable.h"

namespace engine {
class Object;
}

namespace Core::Utilities {

// The process-wide localization table: the texts of one current language, keyed by token, loaded
// from XML text tables (the built-in core table "Texts" and the module's table, or a table handed
// in after a download). A lookup of a missing token gives the token itself. Loads never empty the
// table: entries of the language just loaded replace those with the same token, all others stay.
//
// Table format: "Text" elements whose first attribute is the token, with one child element per
// language (the child's name compared lower-cased with the language key). Main thread only.
class Texts {
 public:
  static constexpr const char* kInfoBoxElement = "Text";
  static constexpr const char* kDefaultLanguage = "norwegian";

  using LanguageChangedListener = std::function<void(const std::string&)>;

  Texts(const Texts&) = delete;
  Texts& operator=(const Texts&) = delete;

  // The current table; a new one in the default language when none exists.
  static Texts& Instance();
  static bool Exists();
  // The result of the last load made by creating a table or by Initialize.
  static bool Initialized();
  // Switches the existing table without forcing a reload (false when the language is already
  // loaded), or creates a table in that language.
  static bool Initialize(const std::string& language);
  // Always makes a new table that reads `textResource` instead of the module table and loads
  // `language`. Registrations and listeners of the previous table are not carried over.
  static bool Initialize(const std::string& language, std::optional<std::string> textResource);
  static std::string GetLocalizedString(const std::string& localizationToken);
  static void RegisterForLocalization(Gui::ILocalizable* element);
  static void UnregisterForLocalization(Gui::ILocalizable* element);
  // Gates the diagnostic lines and the missing-token warning; on at start.
  static bool IsDebugEnabled() { return s_isDebugEnabled; }
  static void SetIsDebugEnabled(bool enabled) { s_isDebugEnabled = enabled; }
  // Drops the table and restores the start values, as in a fresh process. Nothing in the app calls
  // it; tests do.
  static void Reset();

  // Sets the language (and the thread's culture) and loads it unless it is loaded already and no
  // reload is forced. True when every source held the language.
  bool SetLanguage(const std::string& language, bool forceLoad);
  // Lower-case once set; nothing before the first language is set.
  const std::optional<std::string>& CurrentLanguage() const { return currentLanguage_; }
  const std::optional<std::string>& TextsResource() const { return textsResource_; }
  // Stores the handed-in table and reloads the current language from it.
  void SetTextsResource(std::optional<std::string> resource);
  // The text with every backslash-"n" turned into a line break; the token when it is missing.
  std::string GetText(const std::string& localizationToken, const engine::Object* caller = nullptr);

  int AddLanguageChanged(LanguageChangedListener listener);
  void RemoveLanguageChanged(int id);

 private:
  Texts(const std::string& language, std::optional<std::string> textsResource);

  bool SetLanguageInternal(const std::string& language, bool forceLoad);
  bool LoadTexts(const std::string& language);
  bool LoadXml(const std::string& resourcesPath, const std::string& language);
  // Reads one table into the dictionary; true when it held a text of the language.
  bool ParseXml(std::string_view text, std::string_view source, const std::string& language);

  static inline bool s_initialized = false;
  static inline bool s_isDebugEnabled = true;
  static inline Texts* s_instance = nullptr;
  static std::unique_ptr<Texts>& Owned();

  std::vector<Gui::ILocalizable*> localizables_;
  std::unordered_map<std::string, std::string> texts_;
  std::string loadedLanguage_;
  std::optional<std::string> textsResource_;
  engine::Event<const std::string&> languageChanged_;
  std::optional<std::string> currentLanguage_;
};

}  // namespace Core::Utilities
