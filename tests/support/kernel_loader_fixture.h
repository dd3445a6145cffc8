#pragma once

#include <filesystem>

#include "app/js_mediator.h"
#include "characters/kernel_loader.h"
#include "engine/resources/resources.h"
#include "tests/support/engine_fixture.h"

namespace testsupport {

// A fresh engine and a fresh kernel loader for every test: the mediator starts at its defaults,
// and the loader and the content root are put back afterwards.
class KernelLoaderTestBase : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    previousRoot_ = engine::Resources::ContentRoot();
    Core::JSMediator::ResetToDefaults();
    Core::KernelLoader::Unload();
  }
  void TearDown() override {
    Core::KernelLoader::Unload();
    Core::JSMediator::ResetToDefaults();
    engine::Resources::SetContentRoot(previousRoot_);
    EngineTest::TearDown();
  }

 private:
  std::filesystem::path previousRoot_;
};

}  // namespace testsupport
