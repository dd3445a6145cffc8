/*
 * Defines named colours as opaque floating-point constants worked out at compile time from 8-bit
 * channel values. Every constant passes its red, green and blue through one conversion that keeps
 * only hundredths, so a stored channel can differ slightly from the exact byte divided by 255.
 * Because they are compile-time constants, they need no start-up work, and other static
 * initialisers can read them in any order. Two names may hold equal colours, so a colour does not
 * identify its name.
 */
#pragma once

#include "engine/core/math_types.h"

namespace Core::Extension {
namespace internal {

// An 8-bit X11 colour with each channel divided by 255 and rounded to two decimals.
constexpr float X11Channel(int value) {
  // In whole numbers this is value * 100 / 255 plus one half, with the fraction dropped; doubling
  // both parts gives 200 and 510 and turns the half into 255. For 240 the result is 48255 / 510 =
  // 94, then 0.94. The inner division must stay integral, since it does the rounding, and the
  // outer one must be floating, or every result below 100 would become 0. Inputs are expected in 0
  // to 255, as nothing clamps them.
  return static_cast<float>((value * 200 + 255) / 510) / 100.0f;
}
// Fixes alpha at 1, so every colour built here is opaque. It stands outside the class because a
// static constexpr member initialised in a class body cannot call a constexpr function of that
// same class, which is still incomplete at that point.
constexpr engine::Color FromX11(int r, int g, int b) {
  return engine::Color(X11Channel(r), X11Channel(g), X11Channel(b), 1.0f);
}

}  // namespace internal

// The X11 colours by name, used mostly to colour log text. Where X11 and the web disagree the
// plain name is the X11 colour and the `Web` name the web one.
class C {
 public:
  // 248 gives 49855 / 510 = 97, so 0.97, where the exact quotient is about 0.9725.
  static constexpr engine::Color AliceBlue = internal::FromX11(240, 248, 255);
  static constexpr engine::Color AntiqueWhite = internal::FromX11(250, 235, 215);
  // Same triple as Cyan, so the two are equal in every channel; changing one alone would split the
  // pair.
  static constexpr engine::Color Aqua = internal::FromX11(0, 255, 255);
  // 127 becomes 25655 / 510 = 50, the same 0.5 that 128 yields, so neighbouring bytes can merge.
  static constexpr engine::Color Aquamarine = internal::FromX11(127, 255, 212);
  static constexpr engine::Color Azure = internal::FromX11(240, 255, 255);
  static constexpr engine::Color Beige = internal::FromX11(245, 245, 220);
  // Bisque, MistyRose and Moccasin share red and green and differ only in blue: 0.77, 0.88 and
  // 0.71.
  static constexpr engine::Color Bisque = internal::FromX11(255, 228, 196);
  // Zero gives 255 / 510, which integer division cuts to 0, so the half added for rounding leaves
  // no trace in an empty channel.
  static constexpr engine::Color Black = internal::FromX11(0, 0, 0);
  static constexpr engine::Color BlanchedAlmond = internal::FromX11(255, 235, 205);
  static constexpr engine::Color Blue = internal::FromX11(0, 0, 255);
  static constexpr engine::Color BlueViolet = internal::FromX11(138, 43, 226);
  static constexpr engine::Color Brown = internal::FromX11(165, 42, 42);
  static constexpr engine::Color Burlywood = internal::FromX11(222, 184, 135);
  static constexpr engine::Color CadetBlue = internal::FromX11(95, 158, 160);
  // Nearly LawnGreen: (0.5, 1, 0) here against (0.49, 0.99, 0) there, one hundredth apart in red
  // and green.
  static constexpr engine::Color Chartreuse = internal::FromX11(127, 255, 0);
  static constexpr engine::Color Chocolate = internal::FromX11(210, 105, 30);
  static constexpr engine::Color Coral = internal::FromX11(255, 127, 80);
  static constexpr engine::Color Cornflower = internal::FromX11(100, 149, 237);
  static constexpr engine::Color Cornsilk = internal::FromX11(255, 248, 220);
  static constexpr engine::Color Crimson = internal::FromX11(220, 20, 60);
  static constexpr engine::Color Cyan = internal::FromX11(0, 255, 255);
  // The 139 in DarkBlue, DarkCyan, DarkMagenta and DarkRed becomes 0.55. NavyBlue, Teal, WebPurple
  // and WebMaroon fill the same channels with 128, or 0.5, and so are slightly darker.
  static constexpr engine::Color DarkBlue = internal::FromX11(0, 0, 139);
  static constexpr engine::Color DarkCyan = internal::FromX11(0, 139, 139);
  static constexpr engine::Color DarkGoldenrod = internal::FromX11(184, 134, 11);
  // 169 becomes 0.66, darker than Gray at 0.75 but lighter than WebGray at 0.5, so the name fits
  // only beside the X11 grey.
  static constexpr engine::Color DarkGray = internal::FromX11(169, 169, 169);
  static constexpr engine::Color DarkGreen = internal::FromX11(0, 100, 0);
  static constexpr engine::Color DarkKhaki = internal::FromX11(189, 183, 107);
  static constexpr engine::Color DarkMagenta = internal::FromX11(139, 0, 139);
  static constexpr engine::Color DarkOliveGreen = internal::FromX11(85, 107, 47);
  static constexpr engine::Color DarkOrange = internal::FromX11(255, 140, 0);
  static constexpr engine::Color DarkOrchid = internal::FromX11(153, 50, 204);
  static constexpr engine::Color DarkRed = internal::FromX11(139, 0, 0);
  static constexpr engine::Color DarkSalmon = internal::FromX11(233, 150, 122);
  static constexpr engine::Color DarkSeaGreen = internal::FromX11(143, 188, 143);
  static constexpr engine::Color DarkSlateBlue = internal::FromX11(72, 61, 139);
  static constexpr engine::Color DarkSlateGray = internal::FromX11(47, 79, 79);
  static constexpr engine::Color DarkTurquoise = internal::FromX11(0, 206, 209);
  static constexpr engine::Color DarkViolet = internal::FromX11(148, 0, 211);
  static constexpr engine::Color DeepPink = internal::FromX11(255, 20, 147);
  static constexpr engine::Color DeepSkyBlue = internal::FromX11(0, 191, 255);
  static constexpr engine::Color DimGray = internal::FromX11(105, 105, 105);
  static constexpr engine::Color DodgerBlue = internal::FromX11(30, 144, 255);
  static constexpr engine::Color Firebrick = internal::FromX11(178, 34, 34);
  static constexpr engine::Color FloralWhite = internal::FromX11(255, 250, 240);
  static constexpr engine::Color ForestGreen = internal::FromX11(34, 139, 34);
  // Same triple as Magenta, so the two names are interchangeable.
  static constexpr engine::Color Fuchsia = internal::FromX11(255, 0, 255);
  static constexpr engine::Color Gainsboro = internal::FromX11(220, 220, 220);
  static constexpr engine::Color GhostWhite = internal::FromX11(248, 248, 255);
  static constexpr engine::Color Gold = internal::FromX11(255, 215, 0);
  static constexpr engine::Color Goldenrod = internal::FromX11(218, 165, 32);
  // 190 / 255 is about 0.7451, so it only just rounds up: 38255 / 510 = 75. Silver, at 192, also
  // lands on 0.75, which makes the two the same colour here although their bytes differ.
  static constexpr engine::Color Gray = internal::FromX11(190, 190, 190);
  static constexpr engine::Color WebGray = internal::FromX11(128, 128, 128);
  // The full channel, identical to Lime. Code that expects the darker web green needs WebGreen,
  // whose green is 0.5.
  static constexpr engine::Color Green = internal::FromX11(0, 255, 0);
  static constexpr engine::Color WebGreen = internal::FromX11(0, 128, 0);
  // Not interchangeable with YellowGreen: this one is (0.68, 1, 0.18), the other a darker (0.6,
  // 0.8, 0.2).
  static constexpr engine::Color GreenYellow = internal::FromX11(173, 255, 47);
  static constexpr engine::Color Honeydew = internal::FromX11(240, 255, 240);
  static constexpr engine::Color HotPink = internal::FromX11(255, 105, 180);
  static constexpr engine::Color IndianRed = internal::FromX11(205, 92, 92);
  static constexpr engine::Color Indigo = internal::FromX11(75, 0, 130);
  static constexpr engine::Color Ivory = internal::FromX11(255, 255, 240);
  static constexpr engine::Color Khaki = internal::FromX11(240, 230, 140);
  static constexpr engine::Color Lavender = internal::FromX11(230, 230, 250);
  static constexpr engine::Color LavenderBlush = internal::FromX11(255, 240, 245);
  static constexpr engine::Color LawnGreen = internal::FromX11(124, 252, 0);
  static constexpr engine::Color LemonChiffon = internal::FromX11(255, 250, 205);
  static constexpr engine::Color LightBlue = internal::FromX11(173, 216, 230);
  static constexpr engine::Color LightCoral = internal::FromX11(240, 128, 128);
  static constexpr engine::Color LightCyan = internal::FromX11(224, 255, 255);
  static constexpr engine::Color LightGoldenrod = internal::FromX11(250, 250, 210);
  static constexpr engine::Color LightGray = internal::FromX11(211, 211, 211);
  static constexpr engine::Color LightGreen = internal::FromX11(144, 238, 144);
  static constexpr engine::Color LightPink = internal::FromX11(255, 182, 193);
  static constexpr engine::Color LightSalmon = internal::FromX11(255, 160, 122);
  static constexpr engine::Color LightSeaGreen = internal::FromX11(32, 178, 170);
  // Differs from SkyBlue only in blue, 0.98 against 0.92.
  static constexpr engine::Color LightSkyBlue = internal::FromX11(135, 206, 250);
  static constexpr engine::Color LightSlateGray = internal::FromX11(119, 136, 153);
  static constexpr engine::Color LightSteelBlue = internal::FromX11(176, 196, 222);
  static constexpr engine::Color LightYellow = internal::FromX11(255, 255, 224);
  static constexpr engine::Color Lime = internal::FromX11(0, 255, 0);
  static constexpr engine::Color LimeGreen = internal::FromX11(50, 205, 50);
  static constexpr engine::Color Linen = internal::FromX11(250, 240, 230);
  static constexpr engine::Color Magenta = internal::FromX11(255, 0, 255);
  // Comes out as (0.69, 0.19, 0.38), with a clear share of blue, while WebMaroon is a pure dark
  // red, (0.5, 0, 0).
  static constexpr engine::Color Maroon = internal::FromX11(176, 48, 96);
  static constexpr engine::Color WebMaroon = internal::FromX11(128, 0, 0);
  static constexpr engine::Color MediumAquamarine = internal::FromX11(102, 205, 170);
  static constexpr engine::Color MediumBlue = internal::FromX11(0, 0, 205);
  static constexpr engine::Color MediumOrchid = internal::FromX11(186, 85, 211);
  static constexpr engine::Color MediumPurple = internal::FromX11(147, 112, 219);
  static constexpr engine::Color MediumSeaGreen = internal::FromX11(60, 179, 113);
  static constexpr engine::Color MediumSlateBlue = internal::FromX11(123, 104, 238);
  static constexpr engine::Color MediumSpringGreen = internal::FromX11(0, 250, 154);
  static constexpr engine::Color MediumTurquoise = internal::FromX11(72, 209, 204);
  static constexpr engine::Color MediumVioletRed = internal::FromX11(199, 21, 133);
  static constexpr engine::Color MidnightBlue = internal::FromX11(25, 25, 112);
  static constexpr engine::Color MintCream = internal::FromX11(245, 255, 250);
  static constexpr engine::Color MistyRose = internal::FromX11(255, 228, 225);
  static constexpr engine::Color Moccasin = internal::FromX11(255, 228, 181);
  static constexpr engine::Color NavajoWhite = internal::FromX11(255, 222, 173);
  static constexpr engine::Color NavyBlue = internal::FromX11(0, 0, 128);
  static constexpr engine::Color OldLace = internal::FromX11(253, 245, 230);
  static constexpr engine::Color Olive = internal::FromX11(128, 128, 0);
  static constexpr engine::Color OliveDrab = internal::FromX11(107, 142, 35);
  // Orange, DarkOrange and OrangeRed differ only in green: 0.65, 0.55 and 0.27. The less green,
  // the nearer to red.
  static constexpr engine::Color Orange = internal::FromX11(255, 165, 0);
  static constexpr engine::Color OrangeRed = internal::FromX11(255, 69, 0);
  static constexpr engine::Color Orchid = internal::FromX11(218, 112, 214);
  static constexpr engine::Color PaleGoldenrod = internal::FromX11(238, 232, 170);
  static constexpr engine::Color PaleGreen = internal::FromX11(152, 251, 152);
  static constexpr engine::Color PaleTurquoise = internal::FromX11(175, 238, 238);
  static constexpr engine::Color PaleVioletRed = internal::FromX11(219, 112, 147);
  static constexpr engine::Color PapayaWhip = internal::FromX11(255, 239, 213);
  static constexpr engine::Color PeachPuff = internal::FromX11(255, 218, 185);
  static constexpr engine::Color Peru = internal::FromX11(205, 133, 63);
  static constexpr engine::Color Pink = internal::FromX11(255, 192, 203);
  static constexpr engine::Color Plum = internal::FromX11(221, 160, 221);
  static constexpr engine::Color PowderBlue = internal::FromX11(176, 224, 230);
  // Comes out as (0.63, 0.13, 0.94), far bluer than WebPurple, whose red and blue are both 0.5.
  static constexpr engine::Color Purple = internal::FromX11(160, 32, 240);
  static constexpr engine::Color WebPurple = internal::FromX11(128, 0, 128);
  // Each channel is a multiple of 51, a fifth of 255, so the result is exactly 0.4, 0.2 and 0.6
  // and rounding moves nothing.
  static constexpr engine::Color RebeccaPurple = internal::FromX11(102, 51, 153);
  static constexpr engine::Color Red = internal::FromX11(255, 0, 0);
  static constexpr engine::Color RosyBrown = internal::FromX11(188, 143, 143);
  static constexpr engine::Color RoyalBlue = internal::FromX11(65, 105, 225);
  static constexpr engine::Color SaddleBrown = internal::FromX11(139, 69, 19);
  static constexpr engine::Color Salmon = internal::FromX11(250, 128, 114);
  static constexpr engine::Color SandyBrown = internal::FromX11(244, 164, 96);
  static constexpr engine::Color SeaGreen = internal::FromX11(46, 139, 87);
  static constexpr engine::Color Seashell = internal::FromX11(255, 245, 238);
  static constexpr engine::Color Sienna = internal::FromX11(160, 82, 45);
  // 192 is the highest byte that rounds to 0.75; 193 would give 0.76 and make this differ from
  // Gray.
  static constexpr engine::Color Silver = internal::FromX11(192, 192, 192);
  static constexpr engine::Color SkyBlue = internal::FromX11(135, 206, 235);
  static constexpr engine::Color SlateBlue = internal::FromX11(106, 90, 205);
  static constexpr engine::Color SlateGray = internal::FromX11(112, 128, 144);
  static constexpr engine::Color Snow = internal::FromX11(255, 250, 250);
  static constexpr engine::Color SpringGreen = internal::FromX11(0, 255, 127);
  static constexpr engine::Color SteelBlue = internal::FromX11(70, 130, 180);
  static constexpr engine::Color Tan = internal::FromX11(210, 180, 140);
  static constexpr engine::Color Teal = internal::FromX11(0, 128, 128);
  static constexpr engine::Color Thistle = internal::FromX11(216, 191, 216);
  static constexpr engine::Color Tomato = internal::FromX11(255, 99, 71);
  static constexpr engine::Color Turquoise = internal::FromX11(64, 224, 208);
  static constexpr engine::Color Violet = internal::FromX11(238, 130, 238);
  static constexpr engine::Color Wheat = internal::FromX11(245, 222, 179);
  // 51255 / 510 is 100.5, cut to 100, so a full channel is exactly 1 and no constant here exceeds
  // it.
  static constexpr engine::Color White = internal::FromX11(255, 255, 255);
  static constexpr engine::Color WhiteSmoke = internal::FromX11(245, 245, 245);
  static constexpr engine::Color Yellow = internal::FromX11(255, 255, 0);
  static constexpr engine::Color YellowGreen = internal::FromX11(154, 205, 50);
};

}  // namespace Core::Extension
