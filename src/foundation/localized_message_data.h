#pragma once

#include <optional>
#include <string>

#include "foundation/localized_text.h"
#include "foundation/message_data.h"

namespace Core::Utilities {

// A user message whose texts are localization tokens, read in the current
// language at every read. It has no hide event until one is set, and its
// texts cannot be overwritten.
class LocalizedMessageData : public MessageData {
 public:
  LocalizedMessageData(std::optional<LocalizedText> localizedTitle,
                       std::optional<LocalizedText> localizedBody)
      : LocalizedTitle(std::move(localizedTitle)), LocalizedBody(std::move(localizedBody)) {
    SetOnHideMessageEvent(nullptr);
  }

  // A missing token reads as the empty text.
  std::string Title() const override { return LocalizedText::ToText(LocalizedTitle); }
  void SetTitle(const std::string& /*value*/) override {}
  std::string Body() const override { return LocalizedText::ToText(LocalizedBody); }
  void SetBody(const std::string& /*value*/) override {}

  std::optional<LocalizedText> LocalizedTitle;
  std::optional<LocalizedText> LocalizedBody;
};

}  // namespace Core::Utilities
