#pragma once

#include <string>
#include <vector>

namespace Core {

// One named kind of score of the process-wide catalogue. Keys are compared exactly
// (ordinal, case-sensitive): "relation" and "Relation" are two kinds.
class Score {
 public:
  explicit Score(std::string name) : name_(std::move(name)) {}
  virtual ~Score() = default;

  const std::string& Name() const { return name_; }
  virtual std::string ToString() const { return name_; }

  // The catalogue entry of that key; null, with a warning, when there is none.
  static const Score* GetScoreForName(const std::string& name);
  // Every catalogue entry in creation order; built once, never changed afterwards.
  static const std::vector<const Score*>& All();

  static const Score* KEEP_STORE_TIDY();

 private:
  std::string name_;
};

}  // namespace Core
