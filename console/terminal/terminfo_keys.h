#pragma once
// The terminal description's names for the keys the program knows, and the key each one stands
// for. Terminal descriptions name the Shift, Ctrl and Alt variants of F1-F12 as F13-F63 (kf13 is
// Shift+F1, kf25 Ctrl+F1, and so on in blocks of twelve); those fold to the plain key, because a
// trap matches the key whatever is held with it. Pure: the terminal reads the strings itself.

#include <string>
#include <vector>

#include "console/key_press.h"

namespace console {

struct KeyCapability {
  std::string name;  // terminfo capability name, for instance "kf14"
  KeyPress key;
};

// kf1-kf63, the arrows (kcuu1 kcud1 kcub1 kcuf1) and khome kend kich1 kdch1 kpp knp.
std::vector<KeyCapability> keyCapabilities();

}  // namespace console
