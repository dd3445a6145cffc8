// Before any sign-in step: the connection test, the content list, the localization and
// configuration texts, and the application record with the company's branding.

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/config.h"
#include "app/js_mediator.h"
#include "backend/api/aws_helper.h"
#include "backend/content/version_handler.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/render/texture_2d.h"
#include "engine/resources/files.h"
#include "engine/text/ascii_case.h"
#include "engine/text/json.h"
#include "engine/web/download_handler_texture.h"
#include "foundation/texts.h"
#include "login/login_screen_aws.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/panels/theme.h"
#include "ui/widgets/background_image.h"

namespace Core {

namespace {

// Prepares the sign-in screen before the learner can act. The start-up routine tests the
// connection, waits for the content list, hands the fetched texts to their shared stores and reads
// the application record, whose branding and login flow are applied before the sign-in process
// starts. The waits for the list and the texts have deadlines, and a failed fetch is logged and
// passed over, so the sign-in still comes up with nothing fetched. The company's pictures load in
// routines of their own and are cached on the device, where a later run can show them without a
// download.
constexpr const char* kApplicationPath = "api/v1/applications/current";

// Channels are bytes from 0 to 255; ParseHtmlColor scales them to 0 to 1. A name must be stored in
// lower case, because the text looked up is lowered before the comparison.
struct NamedColor {
  const char* name;
  std::uint8_t r, g, b;
};

// The colour names an HTML colour text may use.
constexpr std::array<NamedColor, 17> kNamedColors{{
    {"red", 255, 0, 0},
    {"cyan", 0, 255, 255},
    {"blue", 0, 0, 255},
    {"darkblue", 0, 0, 160},
    {"lightblue", 173, 216, 230},
    {"purple", 128, 0, 128},
    {"yellow", 255, 255, 0},
    {"lime", 0, 255, 0},
    {"fuchsia", 255, 0, 255},
    {"white", 255, 255, 255},
    {"silver", 192, 192, 192},
    {"grey", 128, 128, 128},
    {"black", 0, 0, 0},
    {"orange", 255, 165, 0},
    {"brown", 165, 42, 42},
    {"maroon", 128, 0, 0},
    {"green", 0, 128, 0},
}};

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit; the caller must test for -1
// before using the value. 'B' is lowered to 'b' and gives 11.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold for non-ASCII text.
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The image's address names a JPEG only by ".jpg"; anything else is kept as PNG.
bool CachesAsJpeg(const std::string& address) { return address.find(".jpg") != std::string::npos; }

}  // namespace

// Gives no value for text it cannot read, so the caller chooses the fallback. Blanks are not
// trimmed: " red" matches no name.
std::optional<engine::Color> LoginScreenAWS::ParseHtmlColor(const std::string& text) {
  if (text.empty()) return std::nullopt;
  if (text.front() != '#') {
    const std::string name = engine::ToLowerAscii(text);
    for (const NamedColor& color : kNamedColors) {
      if (name == color.name) {
        // A named colour is fully opaque. "Orange" is found as "orange" and gives 1.0, about 0.647
        // and 0.
        return engine::Color{color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1.0f};
      }
    }
    return std::nullopt;
  }
  const std::string digits = text.substr(1);
  if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8) {
    return std::nullopt;
  }
  // Every digit is checked before a channel is computed, so one bad character rejects the whole
  // text instead of giving a half-read colour.
  std::vector<int> values;
  for (char c : digits) {
    const int value = HexDigit(c);
    if (value < 0) return std::nullopt;
    values.push_back(value);
  }
  // Alpha starts at 1 and is overwritten only when the text carries a fourth channel, that is with
  // 4 or 8 digits.
  std::array<float, 4> channels{0, 0, 0, 1};
  const bool shortForm = digits.size() <= 4;
  const std::size_t count = shortForm ? digits.size() : digits.size() / 2;
  for (std::size_t i = 0; i < count; ++i) {
    // A short digit stands for itself doubled, and 17 times the digit is the same as that pair:
    // "#f80" gives 255, 136 and 0. In the long form two digits make one channel: "#ff8000" gives
    // 15 * 16 + 15 = 255, then 8 * 16 + 0 = 128, then 0.
    const int value = shortForm ? values[i] * 17 : values[2 * i] * 16 + values[2 * i + 1];
    channels[i] = static_cast<float>(value) / 255.0f;
  }
  return engine::Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string LoginScreenAWS::CachedImagePath(const std::string& name, bool jpeg) {
  return engine::Application::persistentDataPath() + "/" + name + (jpeg ? ".jpg" : ".png");
}

engine::Routine LoginScreenAWS::DownloadPrerequisites() {
  co_await StartRoutine(TestConnection(), "TestConnection");

  auto& versions = Utilities::VersionHandler::Instance();
  // The call does not wait for the list, so its arrival is polled once a frame below. The clock is
  // real time since start-up.
  versions.GetVersions();
  const double deadline = engine::Time::realtimeSinceStartup() + settings_.contentWaitSeconds;
  while (!versions.HasLoadedVersions() && engine::Time::realtimeSinceStartup() < deadline) {
    co_await engine::NextFrame();
  }
  if (!versions.HasLoadedVersions()) {
    engine::Debug::LogError("The content list did not arrive; going on with the device's copies");
  }

  std::optional<std::string> texts;
  co_await StartRoutine(FetchText("Texts", &texts));
  if (texts && !texts->empty()) Utilities::Texts::Instance().SetTextsResource(texts);
  std::optional<std::string> config;
  co_await StartRoutine(FetchText("Config", &config));
  if (config) Config::Instance().SetConfigResource(config);

  // The record follows the environment the session was launched for.
  const std::string root =
      JSMediator::APIUrl().empty() ? settings_.productionApiRoot : JSMediator::APIUrl();
  // Root and path are joined as they are, so the root has to end with a slash.
  auto request = Network::AWSHelper::Get(root + kApplicationPath);
  co_await StartRoutine(SendAndWait(request));
  if (request->IsNetworkError() || request->IsHttpError()) {
    engine::Debug::LogWarning(std::string(kApplicationPath) + ": " + request->Error() +
                              "; no company branding");
  } else {
    ApplyApplicationRecord(request->TextWithoutBom());
  }

  if (Gui::PanelSupervision::PanelSupervisor::Exists()) {
    Gui::PanelSupervision::PanelSupervisor::Instance().ShowPanel(kLoginPanel);
  }
  // Comes last because ApplyApplicationRecord may have changed the login type, and the sign-in
  // process should start with that choice. It runs after a failed record request too.
  StartLoginProcess();
}

// Each part of the record is optional and handled on its own: a missing company does not keep the
// product from being read, and an absent field leaves the present setting as it is.
void LoginScreenAWS::ApplyApplicationRecord(const std::string& body) {
  // With exceptions switched off, malformed text yields a discarded value, which the next line
  // tests, instead of a throw out of the routine.
  const nlohmann::json record = nlohmann::json::parse(body, nullptr, false);
  if (record.is_discarded() || !record.is_object()) {
    engine::Debug::LogWarning(std::string(kApplicationPath) +
                              " answered no JSON object; no company branding");
    return;
  }
  if (const nlohmann::json* company = engine::Json::Find(record, "company");
      company && company->is_object()) {
    const std::string accent = engine::Json::GetString(*company, "buttonPrimary");
    if (auto* theme = Gui::Theme::Theme::Exists() ? &Gui::Theme::Theme::Instance() : nullptr) {
      if (auto* entry = theme->GetElement(Gui::Theme::ThemeElementType::AccentColor)) {
        if (const auto color = ParseHtmlColor(accent)) {
          entry->color = *color;
          theme->UpdateTheme();
        } else {
          // The theme keeps its own accent rather than an unreadable one.
          engine::Debug::LogWarning("The company's accent colour \"" + accent +
                                    "\" is no colour; the theme keeps its own");
        }
      }
    }
    const std::string background = engine::Json::GetString(*company, "backgroundImage");
    // Started without waiting, so a slow picture does not delay the sign-in. DownloadImage takes
    // the address by value because this local string is gone while the routine still runs.
    if (!background.empty()) StartRoutine(DownloadImage(background, false), "DownloadBackground");
    const std::string logo = engine::Json::GetString(*company, "logo");
    if (!logo.empty()) StartRoutine(DownloadImage(logo, true), "DownloadLogo");
    // Only the first listed flow counts. If it is neither of the two names below, the login type
    // stays unchanged.
    if (const nlohmann::json* flows = engine::Json::Find(*company, "supported_login_flows");
        flows && flows->is_array() && !flows->empty() && flows->front().is_string()) {
      const std::string flow = flows->front().get<std::string>();
      if (flow == "sms_verification") SetLoginType(LoginType::CodeSMS);
      if (flow == "email_verification") SetLoginType(LoginType::CodeMail);
    }
  }
  if (const nlohmann::json* product = engine::Json::Find(record, "product");
      product && product->is_object()) {
    const nlohmann::json* scenarios = engine::Json::Find(*product, "scenarios");
    // Exactly one scenario leaves nothing to choose, so it is preset for the session. With none or
    // several, the session's scenario is not touched.
    if (scenarios && scenarios->is_array() && scenarios->size() == 1) {
      const std::string token = engine::Json::GetString(scenarios->front(), "token");
      if (!token.empty()) JSMediator::SetScenario(token);
    }
  }
}

// Shows the picture first and caches it afterwards, so a failed write costs only the cached copy.
// Any failure before the picture is set leaves the present one in view.
engine::Routine LoginScreenAWS::DownloadImage(std::string address, bool logo) {
  const std::string name = logo ? "logo" : "bg";
  auto request = engine::WebRequest::GetTexture(address);
  co_await StartRoutine(SendAndWait(request));
  const auto* handler = request->GetDownloadHandler<engine::DownloadHandlerTexture>();
  if (request->IsNetworkError() || request->IsHttpError() || handler == nullptr ||
      handler->Format().empty()) {
    engine::Debug::LogWarning("Company " + name + " picture: " + address + " gave no picture (" +
                              (request->Error().empty() ? "not an image" : request->Error()) +
                              "); the screen keeps the one it shows");
    co_return;
  }
  auto texture = std::make_shared<engine::Texture2D>(2, 2);
  if (!texture->LoadImagePixels(request->Data())) {
    engine::Debug::LogWarning("Company " + name + " picture: " + address +
                              " could not be decoded; the screen keeps the one it shows");
    co_return;
  }
  texture->SetName(name);
  auto& graphic = logo ? logoImage : backgroundImage;
  // The scene may have no graphic assigned; the picture is still cached then.
  if (auto* image = graphic.Get()) image->SetTexture(texture);

  // The kind follows the address, not the data received, and the test is case-sensitive:
  // "logo.JPG" is encoded and stored as PNG.
  const bool jpeg = CachesAsJpeg(address);
  const auto encoded = jpeg ? texture->EncodeToJPG() : texture->EncodeToPNG();
  if (!encoded || encoded->empty()) co_return;
  std::error_code ignored;
  std::filesystem::create_directories(engine::Application::persistentDataPath(), ignored);
  // Written before the copy of the other kind is deleted, so a failed write leaves the older
  // picture available.
  const auto written = engine::Files::WriteAllBytesAtomic(CachedImagePath(name, jpeg), *encoded);
  if (!written) {
    engine::Debug::LogWarning("Company " + name +
                              " picture could not be cached: " + written.Error());
    co_return;
  }
  // One cached copy per picture: a stale one of the other kind could be the one shown at start.
  if (const auto removed = engine::Files::Delete(CachedImagePath(name, !jpeg)); !removed) {
    engine::Debug::LogWarning("The older cached " + name + " picture stays: " + removed.Error());
  }
}

// Looks for the JPEG first and falls back to the PNG. A missing file is passed over silently and
// an unreadable one with a warning; either way the other picture is still tried.
void LoginScreenAWS::LoadBackgroundAndLogo() {
  for (const bool logo : {false, true}) {
    const std::string name = logo ? "logo" : "bg";
    std::string path = CachedImagePath(name, true);
    if (!engine::Files::Exists(path)) path = CachedImagePath(name, false);
    if (!engine::Files::Exists(path)) continue;
    const auto bytes = engine::Files::ReadAllBytes(path);
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    if (!bytes || !texture->LoadImagePixels(*bytes)) {
      engine::Debug::LogWarning("The cached picture " + path + " could not be read; not shown");
      continue;
    }
    texture->SetName(name);
    auto& graphic = logo ? logoImage : backgroundImage;
    if (auto* image = graphic.Get()) image->SetTexture(texture);
  }
}

}  // namespace Core
