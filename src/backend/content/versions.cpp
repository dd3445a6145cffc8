/*
 * Reads and writes a versions file through the XML mapping described at the end, and finds entries
 * by name.
 */
#include "backend/content/versions.h"

#include "app/xml_converter.h"

namespace Core::Utilities {

const BrisdalVersion* Versions::GetVersion(std::string_view name) const {
  for (const BrisdalVersion& entry : entries) {
    // An entry without a name never matches. The pointer returned leads into `entries` and is only
    // good while that list is unchanged.
    if (entry.Name && *entry.Name == name) return &entry;
  }
  return nullptr;
}

std::string Versions::ToXml() const { return XmlConverter::Serialize(*this); }

engine::Result<Versions> Versions::Parse(std::string_view text, std::string_view source) {
  return XmlConverter::Deserialize<Versions>(text, source);
}

void Versions::DescribeXml(engine::XmlMap<Versions>& map) {
  map.Named("Versions").List("", "Version", &Versions::entries);
}

}  // namespace Core::Utilities
