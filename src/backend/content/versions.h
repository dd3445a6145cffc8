#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backend/content/brisdal_version.h"
#include "engine/text/result.h"
#include "engine/text/xml_map.h"

namespace Core::Utilities {

// A versions file: the list of content entries, as the content host publishes it per company and
// module and as the device keeps it for what it holds (root element "Versions").
struct Versions {
  static constexpr const char* kFileName = "Versions.xml";

  std::vector<BrisdalVersion> entries;

  // The first entry of that name (ordinal), or none.
  const BrisdalVersion* GetVersion(std::string_view name) const;
  bool empty() const { return entries.empty(); }
  std::size_t size() const { return entries.size(); }

  // UTF-8 declaration, two-space indentation, one "Version" element per entry.
  std::string ToXml() const;
  // Anything before the first "<" is skipped; unknown attributes and elements are ignored.
  // A document that is not a versions file fails with a message naming `source`.
  static engine::Result<Versions> Parse(std::string_view text, std::string_view source);

  static void DescribeXml(engine::XmlMap<Versions>& map);
};

}  // namespace Core::Utilities
