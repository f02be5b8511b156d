// Hosts a console program in a pseudo console of a given size, as a terminal that hosts console
// programs does: what the pseudo console writes (VT sequences) goes to standard output as it is,
// and standard input carries commands, one a line:
//   k HEX            bytes typed (VT bytes, as a terminal sends them), in hexadecimal
//   s COLUMNS ROWS   the terminal resized
// The program's exit status is the host's own, once the pseudo console's output has all come.
//
//   pseudo_console_host COLUMNS ROWS PROGRAM   the host
//   pseudo_console_host --shell PROGRAM        inside the pseudo console: marks the user's screen
//                                              (userMark on its first row, farMark at farMarkAt
//                                              where the buffer is that large), then starts
//                                              PROGRAM with the console's input and screen buffer
//                                              as its standard handles, as a shell does, since a
//                                              program started in a pseudo console may be given
//                                              none
//
// Where the pseudo console cannot be resized, the host attaches to it and sets the active
// buffer's size and window, which queues the same size event for the program.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr wchar_t userMark[] = L"the user's own screen";
constexpr wchar_t farMark[] = L"far corner";
constexpr COORD farMarkAt{100, 27};

void markUsersScreen(HANDLE output) {
  DWORD done = 0;
  WriteConsoleOutputCharacterW(output, userMark, static_cast<DWORD>(std::wcslen(userMark)),
                               COORD{0, 0}, &done);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(output, &info);
  if (info.dwSize.X >= farMarkAt.X + 10 && info.dwSize.Y > farMarkAt.Y) {
    WriteConsoleOutputCharacterW(output, farMark, static_cast<DWORD>(std::wcslen(farMark)),
                                 farMarkAt, &done);
  }
}

int shell(const wchar_t* program) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherit, OPEN_EXISTING, 0, nullptr);
  HANDLE output =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherit, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE) return 120;
  markUsersScreen(output);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = output;
  std::wstring commandLine = L"\"" + std::wstring(program) + L"\"";
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &started)) {
    return 121;
  }
  CloseHandle(started.hThread);
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(started.hProcess, &status);
  return static_cast<int>(status);
}

struct Copy {
  HANDLE from;
  HANDLE to;
};

// The pseudo console's output to standard output, until the pseudo console closes it.
DWORD WINAPI copyOutput(void* argument) {
  const Copy copy = *static_cast<Copy*>(argument);
  char buffer[4096];
  DWORD count = 0;
  while (ReadFile(copy.from, buffer, sizeof buffer, &count, nullptr) && count > 0) {
    DWORD written = 0;
    if (!WriteFile(copy.to, buffer, count, &written, nullptr)) break;
  }
  return 0;
}

// The terminal's new size, for the console the shell shares with the program: the window shrunk
// first where it shrinks, as a buffer is never smaller than its window.
void resize(DWORD shellProcess, SHORT columns, SHORT rows) {
  FreeConsole();
  if (!AttachConsole(shellProcess)) return;
  HANDLE output =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (output != INVALID_HANDLE_VALUE) {
    const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    if (!SetConsoleWindowInfo(output, TRUE, &window)) {
      SetConsoleScreenBufferSize(output, COORD{columns, rows});
      SetConsoleWindowInfo(output, TRUE, &window);
    } else {
      SetConsoleScreenBufferSize(output, COORD{columns, rows});
    }
    CloseHandle(output);
  }
  FreeConsole();
}

std::string hexBytes(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
  }
  return bytes;
}

struct CommandTarget {
  HANDLE consoleInput;
  DWORD shellProcess;
};
CommandTarget commandTarget{};

// Standard input's commands, a line at a time, for as long as the host runs.
DWORD WINAPI followCommands(void*) {
  HANDLE commands = GetStdHandle(STD_INPUT_HANDLE);
  std::string line;
  char byte = 0;
  DWORD count = 0;
  while (ReadFile(commands, &byte, 1, &count, nullptr) && count == 1) {
    if (byte != '\n') {
      line += byte;
      continue;
    }
    if (line.rfind("k ", 0) == 0) {
      const std::string bytes = hexBytes(line.substr(2));
      DWORD written = 0;
      WriteFile(commandTarget.consoleInput, bytes.data(), static_cast<DWORD>(bytes.size()),
                &written, nullptr);
    } else if (line.rfind("s ", 0) == 0) {
      int columns = 0;
      int rows = 0;
      if (std::sscanf(line.c_str() + 2, "%d %d", &columns, &rows) == 2) {
        resize(commandTarget.shellProcess, static_cast<SHORT>(columns), static_cast<SHORT>(rows));
      }
    }
    line.clear();
  }
  return 0;
}

int host(SHORT columns, SHORT rows, const wchar_t* program) {
  HANDLE consoleInputRead = nullptr;
  HANDLE consoleInputWrite = nullptr;
  HANDLE consoleOutputRead = nullptr;
  HANDLE consoleOutputWrite = nullptr;
  if (!CreatePipe(&consoleInputRead, &consoleInputWrite, nullptr, 0) ||
      !CreatePipe(&consoleOutputRead, &consoleOutputWrite, nullptr, 0)) {
    return 122;
  }
  HPCON console = nullptr;
  if (FAILED(CreatePseudoConsole(COORD{columns, rows}, consoleInputRead, consoleOutputWrite, 0,
                                 &console))) {
    return 123;
  }
  Copy copy{consoleOutputRead, GetStdHandle(STD_OUTPUT_HANDLE)};
  HANDLE copier = CreateThread(nullptr, 0, copyOutput, &copy, 0, nullptr);

  SIZE_T attributesSize = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &attributesSize);
  std::vector<char> attributes(attributesSize);
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
  InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0, &attributesSize);
  UpdateProcThreadAttribute(startup.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE,
                            console, sizeof console, nullptr, nullptr);
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --shell \"" + program + L"\"";
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE,
                      EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo,
                      &started)) {
    return 124;
  }
  CloseHandle(started.hThread);

  commandTarget = {consoleInputWrite, started.dwProcessId};
  CreateThread(nullptr, 0, followCommands, nullptr, 0, nullptr);
  WaitForSingleObject(started.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(started.hProcess, &status);
  // The output that is still on its way, then its end.
  ClosePseudoConsole(console);
  CloseHandle(consoleOutputWrite);
  WaitForSingleObject(copier, 5000);
  return static_cast<int>(status);
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wcscmp(argv[1], L"--shell") == 0) return shell(argv[2]);
  if (argc != 4) {
    std::fputs("usage: pseudo_console_host COLUMNS ROWS PROGRAM\n", stderr);
    return 2;
  }
  return host(static_cast<SHORT>(std::wcstol(argv[1], nullptr, 10)),
              static_cast<SHORT>(std::wcstol(argv[2], nullptr, 10)), argv[3]);
}
