#include "engine/core/debug.h"

int main() {
  engine::Debug::Log("starting");
  return 0;
}
