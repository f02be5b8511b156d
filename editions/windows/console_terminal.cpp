// The Windows console: the program's own screen buffer, the window fitted to 80x25 where the
// console lets it be, the grid centred in a larger window and a one-line notice in a smaller one.
//
// Rules:
//  - Set-up takes, in order, the control handler, the title, a screen buffer of its own made the
//    active one with its cursor hidden, the input modes and the watching thread; restore undoes
//    them in reverse order and puts the user's window back where it was.
//  - A frame writes the runs ConsoleCells gives, one WriteConsoleOutputW each; a frame with nothing
//    changed makes no call. Blink turns are written by the wait, which wakes for them only while a
//    blinking cell is shown.
//  - Input is read only when the console has events (GetNumberOfConsoleInputEvents), so a read
//    never blocks; the wait itself is WaitForMultipleObjects on the input and the control event.
//    At a step boundary the console is asked only when the watching thread noticed input, so an
//    idle second costs one wakeup, one look and one write.
//  - The control handler runs on a thread of the system's: it records, sets the event and, for a
//    closing console, waits a little for the program's thread to give the console back before the
//    system ends the process.

#include "editions/windows/console_terminal.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <string>
#include <utility>

#include "editions/windows/console_key.h"

namespace console::windows {

static_assert(consoleKey::cancel == VK_CANCEL && consoleKey::escape == VK_ESCAPE &&
              consoleKey::f1 == VK_F1 && consoleKey::f12 == VK_F12 &&
              consoleKey::numLock == VK_NUMLOCK && consoleKey::pause == VK_PAUSE &&
              consoleKey::del == VK_DELETE && consoleKey::rightMenu == VK_RMENU);
static_assert(consoleKey::leftCtrlPressed == LEFT_CTRL_PRESSED &&
              consoleKey::rightAltPressed == RIGHT_ALT_PRESSED &&
              consoleKey::shiftPressed == SHIFT_PRESSED && consoleKey::enhancedKey == ENHANCED_KEY);

namespace {

// What the control handler recorded, for the program's thread.
std::atomic<bool> breakRequested{false};
std::atomic<bool> closing{false};
HANDLE controlEvent = nullptr;
// Set once the console is given back, so a closing console's handler can let the process end.
HANDLE givenBackEvent = nullptr;
// Whether the console's input may hold events the program has not read: set by the watching
// thread, cleared by the program's thread once it has read them all.
std::atomic<bool> inputNoticed{true};

// How long a closing console's handler holds the process for the console to be given back; the
// system ends it after a few seconds whatever the handler does.
constexpr DWORD closingGraceMilliseconds = 3000;

BOOL WINAPI onControl(DWORD type) {
  switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      breakRequested = true;
      SetEvent(controlEvent);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      closing = true;
      SetEvent(controlEvent);
      WaitForSingleObject(givenBackEvent, closingGraceMilliseconds);
      return TRUE;
    default:
      return FALSE;
  }
}

// What a crash gives back: the user's screen buffer and input modes, with nothing that can fail
// on the way.
struct CrashRestore {
  HANDLE input = nullptr;
  DWORD inputMode = 0;
  HANDLE userOutput = nullptr;
};
CrashRestore crashRestore;

void restoreAfterCrash() {
  if (crashRestore.userOutput == nullptr) return;
  SetConsoleMode(crashRestore.input, crashRestore.inputMode);
  SetConsoleActiveScreenBuffer(crashRestore.userOutput);
}

LONG WINAPI onCrash(EXCEPTION_POINTERS*) {
  restoreAfterCrash();
  return EXCEPTION_CONTINUE_SEARCH;
}

// The status of a process ended by its console: the one the system gives it.
constexpr int closedStatus = static_cast<int>(0xC000013AU);

// The watching thread: it notices input, then waits until the program's thread has read it
// before it looks again. The input handle stays signalled while events are there, so nothing
// that arrives meanwhile goes unnoticed.
struct Watch {
  HANDLE input;
  HANDLE stop;
  HANDLE lookAgain;
};
Watch watch{};

DWORD WINAPI watchInput(void*) {
  for (;;) {
    HANDLE forInput[] = {watch.stop, watch.input};
    if (WaitForMultipleObjects(2, forInput, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) return 0;
    inputNoticed = true;
    HANDLE forLook[] = {watch.stop, watch.lookAgain};
    if (WaitForMultipleObjects(2, forLook, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) return 0;
  }
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// The one line a window smaller than 80x25 shows: the longest wording that fits its width.
std::wstring sizeNoticeFor(int columns, int rows) {
  const std::wstring size = std::to_wstring(columns) + L"x" + std::to_wstring(rows);
  const std::wstring wordings[] = {
      L"orvelind needs a window of at least 80x25; this one is " + size + L".",
      L"The window must be at least 80x25 (now " + size + L").",
      L"At least 80x25, please (now " + size + L").",
      L"At least 80x25",
      L"80x25",
  };
  for (const std::wstring& wording : wordings) {
    if (static_cast<int>(wording.size()) <= columns) return wording;
  }
  return {};
}

}  // namespace

ConsoleTerminal::ConsoleTerminal(clocks::WallClock& clock) : clock_(clock) {
  input_ = GetStdHandle(STD_INPUT_HANDLE);
  HANDLE standardOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  if (!isConsole(input_) || !isConsole(standardOutput)) {
    restored_ = true;
    throw ConsoleUnavailable(
        "orvelind needs a console window: start it by itself, with neither its input nor its "
        "output redirected.");
  }
  // The buffer the user sees now, which need not be standard output's.
  userOutput_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (userOutput_ == INVALID_HANDLE_VALUE) {
    userOutput_ = standardOutput;
  } else {
    userOutputOpened_ = true;
  }
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(userOutput_, &info);
  userWindow_ = {info.srWindow.Left, info.srWindow.Top, info.srWindow.Right, info.srWindow.Bottom};
  DWORD mode = 0;
  GetConsoleMode(input_, &mode);
  userInputMode_ = mode;

  controlEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  givenBackEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(onControl, TRUE);

  wchar_t title[1024] = {};
  if (GetConsoleTitleW(title, 1024) > 0) userTitle_ = title;
  SetConsoleTitleW(L"Orvelind Capitols/States");

  output_ =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (output_ == INVALID_HANDLE_VALUE) {
    output_ = nullptr;
    restore();
    throw ConsoleUnavailable("orvelind cannot set up its console: no screen buffer is available.");
  }
  crashRestore = {input_, mode, userOutput_};
  SetUnhandledExceptionFilter(onCrash);
  std::set_terminate([] {
    restoreAfterCrash();
    std::abort();
  });
  const CONSOLE_CURSOR_INFO hidden{1, FALSE};
  SetConsoleCursorInfo(output_, &hidden);
  SetConsoleActiveScreenBuffer(output_);
  fitWindow();
  layOut();
  // Keys as they are pressed, without echo: Ctrl+C is a key (the break key), not a signal. The
  // user's mouse selection setting stays as it was.
  SetConsoleMode(input_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS |
                             (mode & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE)));
  startWatching();
}

// Without its thread, every step boundary looks at the console.
void ConsoleTerminal::startWatching() {
  inputNoticed = true;
  watcherStop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  watcherLookAgain_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (watcherStop_ == nullptr || watcherLookAgain_ == nullptr) return;
  watch = {input_, watcherStop_, watcherLookAgain_};
  watcher_ = CreateThread(nullptr, 0, watchInput, nullptr, 0, nullptr);
}

void ConsoleTerminal::stopWatching() {
  if (watcher_ != nullptr) {
    SetEvent(watcherStop_);
    WaitForSingleObject(watcher_, INFINITE);
    CloseHandle(watcher_);
    watcher_ = nullptr;
  }
  if (watcherStop_ != nullptr) CloseHandle(watcherStop_);
  if (watcherLookAgain_ != nullptr) CloseHandle(watcherLookAgain_);
  watcherStop_ = watcherLookAgain_ = nullptr;
}

bool ConsoleTerminal::inputMayHaveArrived() {
  return watcher_ == nullptr || inputNoticed || breakRequested || closing;
}

ConsoleTerminal::~ConsoleTerminal() {
  restore();
}

void ConsoleTerminal::restore() {
  if (restored_) return;
  restored_ = true;
  stopWatching();
  SetConsoleMode(input_, userInputMode_);
  SetConsoleActiveScreenBuffer(userOutput_);
  const SMALL_RECT window{userWindow_.left, userWindow_.top, userWindow_.right, userWindow_.bottom};
  SetConsoleWindowInfo(userOutput_, TRUE, &window);
  crashRestore = {};
  if (output_ != nullptr) CloseHandle(output_);
  output_ = nullptr;
  // Also an empty title: it is the one the console had.
  SetConsoleTitleW(userTitle_.c_str());
  if (userOutputOpened_) CloseHandle(userOutput_);
  SetConsoleCtrlHandler(onControl, FALSE);
  SetEvent(givenBackEvent);
}

// The buffer and its window made 80x25 where the console allows it: the window shrunk first, as a
// buffer can never be smaller than its window, then the buffer, then the window grown to it.
void ConsoleTerminal::fitWindow() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) return;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  if (columns == screenColumns && rows == screenRows && info.dwSize.X == screenColumns &&
      info.dwSize.Y == screenRows) {
    return;
  }
  const SMALL_RECT smaller{0, 0, static_cast<SHORT>(std::min(columns, screenColumns) - 1),
                           static_cast<SHORT>(std::min(rows, screenRows) - 1)};
  SetConsoleWindowInfo(output_, TRUE, &smaller);
  SetConsoleScreenBufferSize(output_, COORD{screenColumns, screenRows});
  const SMALL_RECT whole{0, 0, screenColumns - 1, screenRows - 1};
  SetConsoleWindowInfo(output_, TRUE, &whole);
}

// Where the grid goes in the window as it is now: centred when there is room, else the notice.
// The buffer is cleared and everything drawn anew.
void ConsoleTerminal::layOut() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) return;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  const DWORD cellCount = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(output_, L' ', cellCount, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(output_, 0x07, cellCount, COORD{0, 0}, &done);
  if (columns >= screenColumns && rows >= screenRows) {
    origin_ = std::pair{info.srWindow.Left + (columns - screenColumns) / 2,
                        info.srWindow.Top + (rows - screenRows) / 2};
    drawAll();
    return;
  }
  origin_.reset();
  const std::wstring notice = sizeNoticeFor(columns, rows);
  if (!notice.empty()) {
    WriteConsoleOutputCharacterW(output_, notice.data(), static_cast<DWORD>(notice.size()),
                                 COORD{info.srWindow.Left, info.srWindow.Top}, &done);
  }
}

void ConsoleTerminal::drawAll() {
  write(cells_.everything());
}

void ConsoleTerminal::write(const std::vector<CellRun>& runs) {
  if (!origin_ || output_ == nullptr) return;
  std::vector<CHAR_INFO> buffer;
  for (const CellRun& run : runs) {
    buffer.clear();
    for (const ConsoleCell& cell : run.cells) {
      CHAR_INFO info{};
      info.Char.UnicodeChar = static_cast<WCHAR>(cell.glyph);
      info.Attributes = cell.attribute;
      buffer.push_back(info);
    }
    const auto left = static_cast<SHORT>(origin_->first + run.first);
    const auto top = static_cast<SHORT>(origin_->second + run.row);
    SMALL_RECT region{left, top, static_cast<SHORT>(left + static_cast<int>(buffer.size()) - 1),
                      top};
    WriteConsoleOutputW(output_, buffer.data(), COORD{static_cast<SHORT>(buffer.size()), 1},
                        COORD{0, 0}, &region);
  }
}

void ConsoleTerminal::present(Screen& screen) {
  if (restored_) return;
  write(cells_.takeChanges(screen, clock_.monotonicMicroseconds()));
}

// What the control handler recorded: the break key, or the end of the console.
void ConsoleTerminal::takeControlEvents(std::vector<KeyPress>& keys) {
  if (closing) throw SurfaceGone{closedStatus, 0};
  if (breakRequested.exchange(false)) keys.push_back(KeyPress{KeyPress::Kind::breakKey});
}

// The events the console holds now, without waiting for more; then the watching thread looks
// again.
void ConsoleTerminal::readInput(std::vector<KeyPress>& keys) {
  INPUT_RECORD records[64];
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0) {
      inputNoticed = false;
      if (watcherLookAgain_ != nullptr) SetEvent(watcherLookAgain_);
      return;
    }
    DWORD count = 0;
    if (!ReadConsoleInputW(input_, records, 64, &count) || count == 0) return;
    for (DWORD i = 0; i < count; ++i) {
      const INPUT_RECORD& record = records[i];
      if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        layOut();
      } else if (record.EventType == KEY_EVENT) {
        const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        const std::vector<KeyPress> presses = keyPressesOfConsoleKey(
            {key.bKeyDown != 0, key.wRepeatCount, key.wVirtualKeyCode, key.wVirtualScanCode,
             static_cast<char16_t>(key.uChar.UnicodeChar),
             static_cast<std::uint32_t>(key.dwControlKeyState)});
        keys.insert(keys.end(), presses.begin(), presses.end());
      }
    }
  }
}

std::vector<KeyPress> ConsoleTerminal::waitForKeys(std::optional<std::int64_t> deadline) {
  std::vector<KeyPress> keys;
  if (restored_) return keys;
  for (;;) {
    takeControlEvents(keys);
    readInput(keys);
    const std::int64_t now = clock_.monotonicMicroseconds();
    write(cells_.blinkChanges(now));
    if (!keys.empty()) return keys;
    if (deadline && now >= *deadline) return keys;

    std::optional<std::int64_t> wake = deadline;
    if (cells_.hasBlinkingCells()) {
      const std::int64_t turn = nextBlinkTurn(now);
      wake = wake ? std::min(*wake, turn) : turn;
    }
    // Rounded up, so the wait never ends before its moment.
    const DWORD milliseconds =
        wake ? static_cast<DWORD>((*wake - now + 999) / 1000) : static_cast<DWORD>(INFINITE);
    HANDLE handles[] = {input_, controlEvent};
    WaitForMultipleObjects(2, handles, FALSE, milliseconds);
  }
}

}  // namespace console::windows
