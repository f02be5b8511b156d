#pragma once
// The colour numbers of the 16-colour PC text palette, as setColors takes them. A foreground of
// 16-31 is colour number - 16, blinking: blinking(lightGreen) is 26. A background shows only 0-7.
//
// The tests' colour marks name the same numbers: a colour's mark is its hex digit (lightGreen
// 'a'), blinking the shifted digit or the capital letter (blinking(lightGreen) 'A').

namespace console::color {

// clang-format off
inline constexpr int black        = 0;   // mark '0'
inline constexpr int blue         = 1;   // mark '1'
inline constexpr int green        = 2;   // mark '2'
inline constexpr int cyan         = 3;   // mark '3'
inline constexpr int red          = 4;   // mark '4'
inline constexpr int magenta      = 5;   // mark '5'
inline constexpr int brown        = 6;   // mark '6'
inline constexpr int white        = 7;   // mark '7' (light grey)
inline constexpr int grey         = 8;   // mark '8'
inline constexpr int lightBlue    = 9;   // mark '9'
inline constexpr int lightGreen   = 10;  // mark 'a'
inline constexpr int lightCyan    = 11;  // mark 'b'
inline constexpr int lightRed     = 12;  // mark 'c'
inline constexpr int lightMagenta = 13;  // mark 'd'
inline constexpr int yellow       = 14;  // mark 'e'
inline constexpr int brightWhite  = 15;  // mark 'f'
// clang-format on

// The same colour as a blinking foreground.
constexpr int blinking(int color) {
  return color + 16;
}

}  // namespace console::color
