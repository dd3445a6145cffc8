#pragma once

#include <optional>
#include <string>

namespace engine {

// The culture that number parsing and formatting consult. Kept apart from the
// process-wide C++ locale on purpose: switching the game's language must not
// change how the libraries underneath parse numbers.
class Culture {
 public:
  std::string name = "en-US";
  std::string decimalSeparator = ".";
  std::string groupSeparator = ",";

  static const Culture& Current();
  // Known names: "en-US", "nb-NO", "" (invariant). Unknown names keep en-US rules.
  static void SetCurrent(const std::string& name);
  static Culture Invariant();
  static Culture ByName(const std::string& name);

  // Fixed-point text with `decimals` digits, optionally grouped.
  std::string FormatNumber(double value, int decimals, bool grouped) const;
  // Parses a number written in this culture (group separators allowed); no
  // value for anything that is not entirely a number.
  std::optional<double> ParseNumber(const std::string& text) const;
};

}  // namespace engine
