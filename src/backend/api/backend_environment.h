#pragma once

#include <span>
#include <string>

#include "engine/text/enum_names.h"

namespace Core::Backend {

// The platform's API hosts.
enum class BackendEnvironment { Staging = 0, ReleaseCandidate = 1, Production = 2 };

// The content host's data roots.
enum class ContentServer { Local = 0, Test = 1, Production = 2 };

std::span<const engine::EnumName<BackendEnvironment>> EnumNames(BackendEnvironment);
std::span<const engine::EnumName<ContentServer>> EnumNames(ContentServer);

// The enumerator's name; the number for a value outside the enumeration.
std::string ToString(BackendEnvironment environment);
std::string ToString(ContentServer server);

}  // namespace Core::Backend
