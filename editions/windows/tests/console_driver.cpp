/*
 * Prepares the shared console, starts the program on it, queues key records to its input and reads
 * cells back from whichever screen buffer is active. The constructor sets the console up and
 * stores the result in found_, the baseline consoleAsFound compares with, so a driver has to exist
 * before its program starts. Both ways of starting go through launch, which fills process_ for the
 * waits and the destructor. The screen queries build on readGrid, which takes a new snapshot per
 * call; since typed keys are handled in the program's own time, a test polls with waitUntil before
 * judging the screen.
 */
#include "editions/windows/tests/console_driver.h"

#include <algorithm>
#include <stdexcept>

#include "console/cp437.h"

namespace testing_support {

namespace {

constexpr int gridRows = 25;
constexpr int gridColumns = 80;

// The driver's mark, on the first row of its own screen buffer's window.
constexpr wchar_t ownMark[] = L"orvelind console driver: its own screen buffer";
// sizeof counts the terminating zero, hence the minus one. It has to stay a compile-time constant,
// as consoleAsFound sizes an array with it.
constexpr DWORD ownMarkLength = sizeof ownMark / sizeof ownMark[0] - 1;
// The user's text past column 80 and row 25 of a buffer larger than the grid, which a program
// that gives the buffer back cut would lose.
constexpr wchar_t farMark[] = L"far corner";
constexpr DWORD farMarkLength = sizeof farMark / sizeof farMark[0] - 1;
// Zero-based, so column 91 of row 31. The ten characters take columns 90 to 99, inside the 104 by
// 40 buffer, and so stay on one row.
constexpr COORD farMarkAt{90, 30};
constexpr COORD userBufferSize{104, 40};

// CONOUT$ names the screen buffer active at the moment of opening, so a handle kept from earlier
// could show the wrong one. The caller closes the handle.
HANDLE openConsoleOutput() {
  HANDLE output =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (output == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open CONOUT$");
  return output;
}

HANDLE inheritable(const wchar_t* device) {
  // TRUE marks the handle inheritable; without it the child process could not use it as a standard
  // handle. The caller owns the result.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE handle =
      CreateFileW(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherit, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open the console");
  return handle;
}

// The program beside the driver: ..\orvelind.exe from the driver's own folder.
std::wstring programPath() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  // Cuts the separator off as well, which is why the text appended next begins with one:
  // C:\out\tests\driver.exe gives C:\out\tests\..\orvelind.exe.
  folder.resize(folder.find_last_of(L"\\/"));
  return folder + L"\\..\\orvelind.exe";
}

// The window's top-left cell and whether the grid fits in it, by the program's own rule.
COORD gridOrigin(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(output, &info);
  // Right and Bottom are inclusive, hence the plus one.
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  // Half the spare room goes before the grid, rounded down: a 120 by 40 window at 0,0 gives column
  // 20, row 7. In a window smaller than the grid the spare room counts as 0 and the origin is the
  // window's own corner.
  return COORD{static_cast<SHORT>(info.srWindow.Left + std::max(0, columns - gridColumns) / 2),
               static_cast<SHORT>(info.srWindow.Top + std::max(0, rows - gridRows) / 2)};
}

}  // namespace

ConsoleKey consoleKeys::character(char c) {
  // Virtual key codes of letters are their capitals' codes: 'c' (99) becomes 67, 'C'. Digits are
  // their own codes. Punctuation has other codes, so this holds for letters and digits alone. The
  // event's character keeps the case given.
  const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  const UINT scan = MapVirtualKeyW(static_cast<UINT>(upper), MAPVK_VK_TO_VSC);
  return {static_cast<std::uint16_t>(upper), static_cast<std::uint16_t>(scan),
          static_cast<wchar_t>(c), 0};
}

ConsoleDriver::ConsoleDriver() {
  // Inheritable because start hands this same handle to the program as its standard input.
  input_ = inheritable(L"CONIN$");
  // The program's Ctrl+C is a key; the driver is never to be ended by one.
  SetConsoleCtrlHandler(nullptr, TRUE);
  // Quick Edit on, as a user may have it, so that its being given back shows.
  DWORD mode = 0;
  GetConsoleMode(input_, &mode);
  // Quick Edit is changed only when the extended flag is passed with it; the other modes are kept.
  SetConsoleMode(input_, mode | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS);
  HANDLE output = openConsoleOutput();
  // Resized before anything is written, since the far mark needs column 90 and row 30 to exist.
  // The size is read back below because the console can refuse the request.
  SetConsoleScreenBufferSize(output, userBufferSize);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(output, &info);
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(output, L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(output, 0x07, cells, COORD{0, 0}, &done);
  // Placed at the window's corner, not the buffer's, as the window may be scrolled down;
  // consoleAsFound looks in the same place.
  WriteConsoleOutputCharacterW(output, ownMark, ownMarkLength,
                               COORD{info.srWindow.Left, info.srWindow.Top}, &done);
  WriteConsoleOutputCharacterW(output, farMark, farMarkLength, farMarkAt, &done);
  CloseHandle(output);
  // Last, so that the baseline includes Quick Edit and the new size.
  found_ = state();
}

ConsoleDriver::~ConsoleDriver() {
  if (process_ != nullptr) {
    // A zero wait that times out means the program is still running, as after a failed test.
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 99);
    // Termination is asynchronous; this keeps the next driver from sharing the console with a
    // dying program.
    WaitForSingleObject(process_, 5000);
    CloseHandle(process_);
  }
  if (errorRead_ != nullptr) CloseHandle(errorRead_);
  CloseHandle(input_);
}

void ConsoleDriver::launch(HANDLE input, HANDLE output, HANDLE error, DWORD flags) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Without this flag the three handles below are ignored.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  std::wstring path = programPath();
  // Quoted in case the folder has spaces, and a mutable string because CreateProcessW may write to
  // its command line.
  std::wstring commandLine = L"\"" + path + L"\"";
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr,
                      nullptr, &startup, &started)) {
    throw std::runtime_error("cannot start orvelind.exe");
  }
  CloseHandle(started.hThread);
  process_ = started.hProcess;
}

void ConsoleDriver::start() {
  HANDLE output = inheritable(L"CONOUT$");
  launch(input_, output, output);
  CloseHandle(output);
}

void ConsoleDriver::startWithout(Without what) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE errorWrite = nullptr;
  if (!CreatePipe(&errorRead_, &errorWrite, &inherit, 0)) throw std::runtime_error("no pipe");
  // The read end stays with the driver; only the write end is meant for the program.
  SetHandleInformation(errorRead_, HANDLE_FLAG_INHERIT, 0);
  HANDLE nothing =
      CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherit, OPEN_EXISTING, 0, nullptr);
  HANDLE output = inheritable(L"CONOUT$");
  switch (what) {
    case Without::output:
      launch(input_, errorWrite, errorWrite);
      break;
    case Without::input:
      launch(nothing, output, errorWrite);
      break;
    case Without::console:
      launch(nothing, errorWrite, errorWrite, DETACHED_PROCESS);
      break;
  }
  CloseHandle(output);
  CloseHandle(nothing);
  // The driver's own write end must be closed, or the pipe would never end and errorOutput would
  // block after the program had gone.
  CloseHandle(errorWrite);
}

void ConsoleDriver::type(const ConsoleKey& key) {
  INPUT_RECORD records[2] = {};
  // Key down first, then key up, queued in a single call.
  for (int i = 0; i < 2; ++i) {
    records[i].EventType = KEY_EVENT;
    KEY_EVENT_RECORD& event = records[i].Event.KeyEvent;
    event.bKeyDown = i == 0 ? TRUE : FALSE;
    event.wRepeatCount = 1;
    event.wVirtualKeyCode = key.virtualKey;
    event.wVirtualScanCode = key.scanCode;
    event.uChar.UnicodeChar = key.character;
    event.dwControlKeyState = key.controlState;
  }
  DWORD written = 0;
  WriteConsoleInputW(input_, records, 2, &written);
}

std::vector<std::vector<ReadCell>> ConsoleDriver::readGrid() const {
  HANDLE output = openConsoleOutput();
  const COORD origin = gridOrigin(output);
  std::vector<CHAR_INFO> cells(gridRows * gridColumns);
  // Corners are inclusive: origin 20,7 reads columns 20 to 99 and rows 7 to 31.
  SMALL_RECT region{origin.X, origin.Y, static_cast<SHORT>(origin.X + gridColumns - 1),
                    static_cast<SHORT>(origin.Y + gridRows - 1)};
  ReadConsoleOutputW(output, cells.data(), COORD{gridColumns, gridRows}, COORD{0, 0}, &region);
  CloseHandle(output);
  std::vector<std::vector<ReadCell>> grid(gridRows, std::vector<ReadCell>(gridColumns));
  for (int row = 0; row < gridRows; ++row) {
    for (int column = 0; column < gridColumns; ++column) {
      const CHAR_INFO& info = cells[static_cast<std::size_t>(row * gridColumns + column)];
      grid[row][column] = {info.Char.UnicodeChar, info.Attributes};
    }
  }
  return grid;
}

ReadCell ConsoleDriver::cell(int row, int column) const {
  // Row and column count from 1 and are not range-checked. Two calls are two snapshots, between
  // which the program may have drawn.
  return readGrid()[row - 1][column - 1];
}

namespace {

ShownRow shownRowOf(const std::vector<std::vector<ReadCell>>& grid, int row) {
  ShownRow shown{row, {}, {}};
  for (const ReadCell& cell : grid[row - 1]) {
    // A glyph outside the code page becomes '?', so the text keeps one character per column.
    const auto byte = console::unicodeToCp437(static_cast<char32_t>(cell.glyph));
    shown.text += byte ? static_cast<char>(*byte) : '?';
    // The console has no blink: every colour is a steady one.
    shown.marks += cell.glyph == L' ' ? ' ' : colourMark(cell.attribute & 0x0F, false);
  }
  return trimmed(shown);
}

}  // namespace

ShownRow ConsoleDriver::shownRow(int row) const {
  return shownRowOf(readGrid(), row);
}

::testing::AssertionResult ConsoleDriver::shows(const ScreenRows& expected) const {
  // Read once, so that all rows compared belong to the same snapshot.
  const auto grid = readGrid();
  return rowsMatch([&](int row) { return shownRowOf(grid, row); }, gridRows, expected);
}

std::string ConsoleDriver::screenDump() const {
  const auto grid = readGrid();
  return pasteScreen([&](int row) { return shownRowOf(grid, row); }, gridRows);
}

bool ConsoleDriver::waitUntil(const std::function<bool()>& condition,
                              std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Tested before the deadline, so even a zero limit gives the condition one try.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // A short look at the program between reads: it ends the wait at once if the program ends,
    // and then one last read decides.
    if (process_ != nullptr && WaitForSingleObject(process_, 20) == WAIT_OBJECT_0) {
      return condition();
    }
  }
}

std::optional<int> ConsoleDriver::waitForExit(std::chrono::milliseconds limit) {
  // On a timeout the program is left running, for a later wait or the destructor to end.
  if (WaitForSingleObject(process_, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD status = 0;
  GetExitCodeProcess(process_, &status);
  return static_cast<int>(status);
}

ConsoleDriver::ConsoleState ConsoleDriver::state() const {
  ConsoleState now;
  GetConsoleMode(input_, &now.inputMode);
  // Describes the buffer active now, which is the program's own while that one is shown.
  HANDLE output = openConsoleOutput();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(output, &info);
  CloseHandle(output);
  now.window = info.srWindow;
  now.size = info.dwSize;
  wchar_t title[1024] = {};
  GetConsoleTitleW(title, 1024);
  now.title = title;
  return now;
}

::testing::AssertionResult ConsoleDriver::consoleAsFound() const {
  HANDLE output = openConsoleOutput();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(output, &info);
  wchar_t shown[ownMarkLength] = {};
  DWORD read = 0;
  ReadConsoleOutputCharacterW(output, shown, ownMarkLength,
                              COORD{info.srWindow.Left, info.srWindow.Top}, &read);
  wchar_t farShown[farMarkLength] = {};
  DWORD farRead = 0;
  ReadConsoleOutputCharacterW(output, farShown, farMarkLength, farMarkAt, &farRead);
  CloseHandle(output);
  // Checked first: with another buffer active, the size and window compared below would be that
  // buffer's.
  if (read != ownMarkLength || std::wstring(shown, read) != ownMark) {
    return ::testing::AssertionFailure() << "the driver's own screen buffer is not the one shown";
  }
  const ConsoleState then = state();
  // Ahead of the far text, so that a shrunken buffer is reported by its size and not merely as
  // lost text.
  if (then.size.X != found_.size.X || then.size.Y != found_.size.Y) {
    return ::testing::AssertionFailure() << "buffer " << then.size.X << "x" << then.size.Y
                                         << ", found " << found_.size.X << "x" << found_.size.Y;
  }
  if (farRead != farMarkLength || std::wstring(farShown, farRead) != farMark) {
    return ::testing::AssertionFailure() << "the text past column 80 and row 25 is gone";
  }
  const ConsoleState now = state();
  if (now.inputMode != found_.inputMode) {
    return ::testing::AssertionFailure()
           << "input modes " << std::hex << now.inputMode << ", found " << found_.inputMode;
  }
  const SMALL_RECT& a = now.window;
  const SMALL_RECT& b = found_.window;
  if (a.Left != b.Left || a.Top != b.Top || a.Right != b.Right || a.Bottom != b.Bottom) {
    return ::testing::AssertionFailure()
           << "window " << a.Left << "," << a.Top << "-" << a.Right << "," << a.Bottom << ", found "
           << b.Left << "," << b.Top << "-" << b.Right << "," << b.Bottom;
  }
  if (now.title != found_.title) return ::testing::AssertionFailure() << "another title";
  return ::testing::AssertionSuccess();
}

bool ConsoleDriver::quickEditOn() const {
  DWORD mode = 0;
  GetConsoleMode(input_, &mode);
  return (mode & ENABLE_QUICK_EDIT_MODE) != 0;
}

std::string ConsoleDriver::errorOutput() {
  std::string text;
  char buffer[512];
  DWORD got = 0;
  // Blocks until data comes and stops once the last write end is closed. It needs the pipe that
  // startWithout makes, and a second call finds it drained.
  while (ReadFile(errorRead_, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    text.append(buffer, got);
  }
  return text;
}

}  // namespace testing_support
