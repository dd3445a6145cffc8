/*
 * Compares chosen constants with hand-written hundredths, covering the rounding and the pairs
 * where an X11 name and its web twin differ.
 */
#include "app/c.h"

#include <gtest/gtest.h>

namespace Core::Extension {
namespace {

// EXPECT lets all four channels report in one run, and the name tells which colour failed. The
// float comparison tolerates only a few units in the last place, so a channel off by a hundredth
// fails. Alpha must be 1 for every colour.
void ExpectColour(const engine::Color& colour, float r, float g, float b, const char* name) {
  EXPECT_FLOAT_EQ(colour.r, r) << name;
  EXPECT_FLOAT_EQ(colour.g, g) << name;
  EXPECT_FLOAT_EQ(colour.b, b) << name;
  EXPECT_FLOAT_EQ(colour.a, 1.0f) << name;
}

TEST(NamedColoursTest, ChannelsAreEightBitValuesRoundedToHundredths) {
  ExpectColour(C::AliceBlue, 0.94f, 0.97f, 1.0f, "AliceBlue");
  ExpectColour(C::SaddleBrown, 0.55f, 0.27f, 0.07f, "SaddleBrown");
  ExpectColour(C::Red, 1, 0, 0, "Red");
  ExpectColour(C::Orange, 1, 0.65f, 0, "Orange");
  ExpectColour(C::HotPink, 1, 0.41f, 0.71f, "HotPink");
  ExpectColour(C::DarkTurquoise, 0, 0.81f, 0.82f, "DarkTurquoise");
  ExpectColour(C::DodgerBlue, 0.12f, 0.56f, 1, "DodgerBlue");
}

TEST(NamedColoursTest, X11NamesDifferFromTheirWebTwins) {
  ExpectColour(C::Gray, 0.75f, 0.75f, 0.75f, "Gray");
  ExpectColour(C::WebGray, 0.5f, 0.5f, 0.5f, "WebGray");
  ExpectColour(C::Green, 0, 1, 0, "Green");
  ExpectColour(C::WebGreen, 0, 0.5f, 0, "WebGreen");
  ExpectColour(C::Maroon, 0.69f, 0.19f, 0.38f, "Maroon");
  ExpectColour(C::WebMaroon, 0.5f, 0, 0, "WebMaroon");
  ExpectColour(C::Purple, 0.63f, 0.13f, 0.94f, "Purple");
  ExpectColour(C::WebPurple, 0.5f, 0, 0.5f, "WebPurple");
  ExpectColour(C::Cornflower, 0.39f, 0.58f, 0.93f, "Cornflower");
  ExpectColour(C::NavyBlue, 0, 0, 0.5f, "NavyBlue");
  ExpectColour(C::LightGoldenrod, 0.98f, 0.98f, 0.82f, "LightGoldenrod");
  // The same expected values as Gray: bytes 190 and 192 both round to 0.75.
  ExpectColour(C::Silver, 0.75f, 0.75f, 0.75f, "Silver");
}

}  // namespace
}  // namespace Core::Extension
