#pragma once
// The terminal description's names for the keys the program knows, and the key each string stands
// for. kf1-kf12, the arrows and the editing keys name their key. The Shift, Ctrl and Alt variants
// are named kf13-kf63, but terminals number them differently (xterm: kf13 is Shift+F1, in blocks
// of twelve; rxvt and the Linux console: kf13 is Shift+F3, kf21 Shift+F11, kf23 Ctrl+F1), so
// those are read from what their strings say: the key and modifier parameters of the sequence,
// folded to the plain key, because a trap matches the key whatever is held with it. A string of
// kf13-kf63 that says nothing the decoder knows is left out rather than guessed.
// Pure: the terminal reads the strings itself.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/key_press.h"

namespace console::tty {

// kf1-kf63, the arrows (kcuu1 kcud1 kcub1 kcuf1) and khome kend kich1 kdch1 kpp knp.
std::vector<std::string> keyCapabilityNames();

// The key that the terminal's string for that capability stands for, or nothing.
std::optional<KeyPress> keyOfCapability(std::string_view name, std::string_view sequence);

// The key sequences of a terminal description, for the decoder; `capability` gives the string of
// a name, empty when the terminal has none.
std::vector<std::pair<std::string, KeyPress>> keySequences(
    const std::function<std::string(const std::string&)>& capability);

}  // namespace console::tty
