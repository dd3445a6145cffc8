/*
 * Checks the name lookup on its own with a table of good names and near misses, then reads keys
 * and mouse buttons by name through Input over several frames. The second test depends on its
 * order of frames, as each step moves a press on from down to up.
 */
#include "engine/core/key_names.h"

#include <gtest/gtest.h>

#include <utility>

#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

using KeyNameTest = testsupport::EngineTest;

TEST_F(KeyNameTest, ShortNamesStandForTheirKeysAndOthersForNone) {
  // The None rows sit just outside the accepted forms: "f13" and "mouse 7" are one past the range,
  // "f01" has a leading zero, "[10]" is one character too long and "Q" is upper case.
  const std::pair<const char*, KeyCode> cases[] = {{"q", KeyCode::Q},
                                                   {"z", KeyCode::Z},
                                                   {"9", KeyCode::Alpha9},
                                                   {"0", KeyCode::Alpha0},
                                                   {"[8]", KeyCode::Keypad8},
                                                   {"f1", KeyCode::F1},
                                                   {"f12", KeyCode::F12},
                                                   {"space", KeyCode::Space},
                                                   {"left ctrl", KeyCode::LeftControl},
                                                   {"mouse 2", KeyCode::Mouse2},
                                                   {"=", KeyCode::Equals},
                                                   {"Q", KeyCode::None},
                                                   {"f13", KeyCode::None},
                                                   {"f01", KeyCode::None},
                                                   {"", KeyCode::None},
                                                   {"mouse 7", KeyCode::None},
                                                   {"qq", KeyCode::None},
                                                   {"[10]", KeyCode::None}};
  for (const auto& [name, key] : cases) EXPECT_EQ(KeyNames::FromShortName(name), key) << name;
}

TEST_F(KeyNameTest, KeysAreReadByNameAndMouseButtonsCountAsKeys) {
  // There is no release call: PressKey gives a press that is down and held in the next frame and
  // up in the one after.
  Input::PressKey(KeyCode::Q);
  Frames(1);
  EXPECT_TRUE(KeyNames::GetKeyDown("q"));
  EXPECT_TRUE(KeyNames::GetKey("q"));
  EXPECT_FALSE(KeyNames::GetKeyDown("w"));
  EXPECT_FALSE(KeyNames::GetKeyDown("no such key"));
  Frames(1);
  EXPECT_TRUE(KeyNames::GetKeyUp("q"));
  // A key going up must not count as a key going down.
  EXPECT_FALSE(Input::anyKeyDown());

  // Button 2 and Mouse2 are the same input, so one click has to show through the key code, the
  // short name and the mouse-button query alike.
  Input::ClickMouseButton(2);
  Frames(1);
  EXPECT_TRUE(Input::anyKeyDown()) << "a click is a key going down";
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Mouse2));
  EXPECT_TRUE(KeyNames::GetKeyDown("mouse 2"));
  EXPECT_TRUE(Input::GetMouseButtonDown(2));
  Frames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Mouse2));
  EXPECT_FALSE(Input::anyKey());
}

}  // namespace
