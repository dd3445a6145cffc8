#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/text/enum_names.h"
#include "engine/text/xml_map.h"

namespace Core::Utilities {

// What kind of file a content entry is. Carried through and written back; the device picks
// nothing by it (the kind of an item is the kind of its request).
enum class VersionType : std::int32_t {
  None = 0,
  Bundle = 1,
  Binary = 2,
  Image = 3,
  Sound = 4,
  XML = 5,
  Video = 6,
  Executable = 7,
};

std::span<const engine::EnumName<VersionType>> EnumNames(VersionType);

// One entry of a versions file: an item's name, version and path below the module folder.
// Every member is one XML attribute; absent texts stay absent and are not written back.
struct BrisdalVersion {
  std::optional<std::string> Name;
  // 0 or less: not versioned, never downloaded because of its version.
  std::int32_t VersionNumber = 0;
  bool Incremental = false;
  // "major.minor".
  std::optional<std::string> VersionName;
  std::optional<std::string> Time;
  VersionType Type = VersionType::None;
  std::optional<std::string> Path;
  std::optional<std::string> Language;

  // The first part of VersionName; 0 when it is not a number.
  int GetMajorVersion() const;
  // The second part; -1 when there is none, 0 when it is not a number.
  int GetMinorVersion() const;

  const std::string& NameOrEmpty() const;

  static void DescribeXml(engine::XmlMap<BrisdalVersion>& map);
};

}  // namespace Core::Utilities
