#pragma once
// Drives the real orvelind.exe through the Windows console it shares with the driver: starts it
// with CreateProcess, types with WriteConsoleInputW and reads the characters and attributes of
// the active screen buffer with ReadConsoleOutputW, reopening CONOUT$ for each read since the
// program draws on a screen buffer of its own. The driver's own buffer, larger than the grid,
// carries a mark on its first row and one past column 80 and row 25, its console has Quick Edit
// on, and the driver keeps the input modes, buffer size, window and title it found, so a test can
// tell that the console is as it was after the program has ended.
//
// Rows and columns are counted from 1, as the program's screen counts them.

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/key_press.h"
#include "tests/support/screen_text.h"

namespace testing_support {

// One key as the console reports it: its virtual key, scan code, character and control state.
struct ConsoleKey {
  std::uint16_t virtualKey = 0;
  std::uint16_t scanCode = 0;
  wchar_t character = 0;
  std::uint32_t controlState = 0;
};

namespace consoleKeys {
inline constexpr ConsoleKey f2{VK_F2, 60, 0, 0};
inline constexpr ConsoleKey f4{VK_F4, 62, 0, 0};
inline constexpr ConsoleKey f9{VK_F9, 67, 0, 0};
inline constexpr ConsoleKey esc{VK_ESCAPE, 1, console::escapeCode, 0};
inline constexpr ConsoleKey ctrlC{'C', 46, 3, LEFT_CTRL_PRESSED};
// A letter or a digit typed by itself.
ConsoleKey character(char c);
}  // namespace consoleKeys

struct ReadCell {
  wchar_t glyph = L' ';
  std::uint16_t attribute = 0;
};

class ConsoleDriver {
 public:
  ConsoleDriver();
  ~ConsoleDriver();
  ConsoleDriver(const ConsoleDriver&) = delete;
  ConsoleDriver& operator=(const ConsoleDriver&) = delete;

  // The program, sharing the driver's console for input and output.
  void start();
  // The program without the console on one side, its standard error going to a pipe.
  enum class Without {
    output,   // standard output to the pipe too
    input,    // standard input from the null device
    console,  // no console at all (detached), and standard output to the pipe too
  };
  void startWithout(Without what);

  void type(const ConsoleKey& key);

  // The grid where the program draws it in the active screen buffer (centred in its window).
  std::vector<std::vector<ReadCell>> readGrid() const;
  // One row of the grid in the tests' screen form: its code page 437 text and colour marks.
  ShownRow shownRow(int row) const;
  ReadCell cell(int row, int column) const;
  ::testing::AssertionResult shows(const ScreenRows& expected) const;
  std::string screenDump() const;

  // Waits until the condition holds, reading anew after each short wait on the program, for at
  // most `limit`; false when the limit passed or the program ended with the condition unmet.
  bool waitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
  // The program's exit status, once it has ended within `limit`.
  std::optional<int> waitForExit(std::chrono::milliseconds limit = std::chrono::seconds(30));

  // Whether the console is as the driver found it: its own screen buffer shown (by its mark), at
  // its size with its text past column 80 and row 25, the same window, and the same input modes
  // and title.
  ::testing::AssertionResult consoleAsFound() const;
  // Whether the console's input has Quick Edit on now.
  bool quickEditOn() const;
  // What the program wrote to its standard error, for a redirected start, once it has ended.
  std::string errorOutput();

 private:
  void launch(HANDLE input, HANDLE output, HANDLE error, DWORD flags = 0);

  struct ConsoleState {
    DWORD inputMode = 0;
    SMALL_RECT window{};
    COORD size{};
    std::wstring title;
  };
  ConsoleState state() const;

  HANDLE input_ = nullptr;
  ConsoleState found_;
  HANDLE process_ = nullptr;
  HANDLE errorRead_ = nullptr;
};

}  // namespace testing_support
