#pragma once

#include <cstdint>

namespace Core::Dialogs::Models {

// Written in documents by member name.
enum class Gender : std::int32_t { Male = 0, Female = 1 };

}  // namespace Core::Dialogs::Models
