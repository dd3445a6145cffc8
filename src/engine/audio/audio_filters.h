#pragma once

namespace engine {

// The three effect filters a source can carry. Nothing is heard, so these are
// settings that the owning code switches and tests read.
struct AudioFilters {
  struct Pass {
    bool enabled = false;
    float cutoffFrequency = 5000.0f;  // Hz
    float resonanceQ = 1.0f;
  };
  struct Distortion {
    bool enabled = false;
    float level = 0.5f;  // 0..1
  };

  Pass highPass;
  Pass lowPass;
  Distortion distortion;
};

}  // namespace engine
