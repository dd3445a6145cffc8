/*
 * Draws from 0 to p - 1; only 0 counts.
 */
#include "foundation/random_helper.h"

namespace Core::Utilities {

bool RandomHelper::ForOneInEvery(int p) { return engine::Random::Range(0, p) == 0; }

}  // namespace Core::Utilities
