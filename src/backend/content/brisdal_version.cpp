#include "backend/content/brisdal_version.h"

#include <array>
#include <charconv>
#include <string_view>

namespace Core::Utilities {
namespace {

constexpr std::array<engine::EnumName<VersionType>, 8> kVersionTypeNames{{
    {VersionType::None, "None"},
    {VersionType::Bundle, "Bundle"},
    {VersionType::Binary, "Binary"},
    {VersionType::Image, "Image"},
    {VersionType::Sound, "Sound"},
    {VersionType::XML, "XML"},
    {VersionType::Video, "Video"},
    {VersionType::Executable, "Executable"},
}};

// A whole decimal integer (surrounding blanks allowed), else 0.
int ParsePart(std::string_view part) {
  while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
  while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (error != std::errc() || end != part.data() + part.size() || part.empty()) return 0;
  return value;
}

}  // namespace

std::span<const engine::EnumName<VersionType>> EnumNames(VersionType) { return kVersionTypeNames; }

int BrisdalVersion::GetMajorVersion() const {
  const std::string_view name = VersionName ? std::string_view(*VersionName) : std::string_view();
  return ParsePart(name.substr(0, name.find('.')));
}

int BrisdalVersion::GetMinorVersion() const {
  const std::string_view name = VersionName ? std::string_view(*VersionName) : std::string_view();
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return -1;
  const std::string_view rest = name.substr(dot + 1);
  return ParsePart(rest.substr(0, rest.find('.')));
}

const std::string& BrisdalVersion::NameOrEmpty() const {
  static const std::string kEmpty;
  return Name ? *Name : kEmpty;
}

void BrisdalVersion::DescribeXml(engine::XmlMap<BrisdalVersion>& map) {
  map.Named("Version")
      .Attribute("name", &BrisdalVersion::Name)
      .Attribute("versionnumber", &BrisdalVersion::VersionNumber)
      .Attribute("incremental", &BrisdalVersion::Incremental)
      .Attribute("versionname", &BrisdalVersion::VersionName)
      .Attribute("time", &BrisdalVersion::Time)
      .Attribute("type", &BrisdalVersion::Type)
      .Attribute("path", &BrisdalVersion::Path)
      .Attribute("language", &BrisdalVersion::Language);
}

}  // namespace Core::Utilities
