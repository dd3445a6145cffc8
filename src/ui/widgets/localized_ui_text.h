#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sprite.h"
#include "engine/ui/text.h"
#include "foundation/i_localizable.h"

namespace Core::Gui {

// What other text renderers implement so that a localized text can fill them.
class ITextLocalizationTarget {
 public:
  virtual ~ITextLocalizationTarget() = default;
  virtual std::string GetContent() const = 0;
  virtual void SetContent(const std::string& localized) = 0;
};

// Fills a UI text from a localization token, with an optional format string and case changes,
// and again on every language change.
class LocalizedUIText : public engine::Component, public ILocalizable {
 public:
  std::string token;
  std::string formatString;
  // Used instead of the token when set (the system is built for mobile devices).
  std::string mobileToken;
  bool useTextAsToken = false;
  bool upperCaseFirstCharacter = false;
  bool toUpper = false;
  bool toLower = false;
  bool isDebugEnabled = false;

  std::string Text() const;
  void SetText(const std::string& value);
  bool IsLocalizable() const;
  void Localize() override;
  void SetToken(const std::string& newToken);
  std::string GetLocalizedText() const;
  std::string GetLocalizedFormattedString() const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  ITextLocalizationTarget* Target() const;

  engine::Ref<engine::ui::Text> text_;
  bool registered_ = false;
};

// Swaps an image's sprite by the current language.
class LocalizedUiImage : public engine::Component, public ILocalizable {
 public:
  struct SpriteLanguageMapping {
    std::string language;
    engine::SpritePtr image;
    const std::string& Language() const { return language; }
    const engine::SpritePtr& Image() const { return image; }
  };
  std::vector<SpriteLanguageMapping> localizedImages;

  void Localize() override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  bool registered_ = false;
};

}  // namespace Core::Gui
