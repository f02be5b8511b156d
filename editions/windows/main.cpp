// The program in a Windows console (the Windows console edition): the console's own screen
// buffer and key events, the system clock and the user's regional time settings. The console is
// given back before the exit status, also when its window is being closed.
//
// Without a console to run in (started with none, or its input or output redirected) it says so
// in one sentence, on standard error when there is one and in a message box when there is not,
// and ends with status 1.

#include <windows.h>

#include <cstdio>
#include <optional>

#include "app/program.h"
#include "clock/system_clock.h"
#include "editions/windows/console_terminal.h"
#include "editions/windows/windows_regional_settings.h"

namespace {

void tellNoConsole(const char* message) {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error != nullptr && error != INVALID_HANDLE_VALUE &&
      GetFileType(error) != FILE_TYPE_UNKNOWN) {
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
    return;
  }
  // The box's library is loaded only here: a program that runs in a console starts without it.
  HMODULE user = LoadLibraryW(L"user32.dll");
  if (user == nullptr) return;
  using MessageBoxFunction = int(WINAPI*)(HWND, LPCSTR, LPCSTR, UINT);
  const auto messageBox = reinterpret_cast<MessageBoxFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(user, "MessageBoxA")));
  if (messageBox != nullptr) {
    messageBox(nullptr, message, "Orvelind Capitols/States", MB_OK | MB_ICONINFORMATION);
  }
}

}  // namespace

int main() {
  const clocks::RegionalSettings settings = clocks::readWindowsRegionalSettings();
  clocks::SystemClock clock;

  std::optional<console::windows::ConsoleTerminal> terminal;
  try {
    terminal.emplace(clock);
  } catch (const console::windows::ConsoleUnavailable& error) {
    tellNoConsole(error.what());
    return 1;
  }

  // A closing console ends the process with the system's status, after the console is given back.
  return app::leaveReport(app::runProgram(*terminal, clock, settings));
}
