// The Windows console: the program's own screen buffer, the grid placed in the window as the host
// gives it (centred, on 22 to 24 rows without the rows left off, or the one-line notice).
//
// Rules:
//  - Set-up takes, in order, the control handler, the title, a screen buffer of its own made the
//    active one with its cursor hidden, the input modes (Quick Edit off, so a click selects
//    nothing and holds no output) and the watching thread; restore undoes them in reverse order,
//    giving the program's buffer the size of the user's before the user's is shown again (a host
//    gives the buffer switched to the size of the one shown, which would cut the user's), and
//    puts the user's window back where it was when its size is still the same.
//  - The window's size is never set: the program's buffer only takes the window's size, so that
//    it has no rows or columns out of sight, and the grid is placed by the size read back. Every
//    change the host reports (a buffer size event) lays the grid out anew at once, at a step
//    boundary or inside a wait.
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
#include <bitset>
#include <exception>
#include <string>
#include <utility>

#include "console/cp437.h"
#include "console/size_notice.h"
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
  HANDLE output = nullptr;
  COORD userSize{};
};
CrashRestore crashRestore;

void restoreAfterCrash() {
  if (crashRestore.userOutput == nullptr) return;
  SetConsoleMode(crashRestore.input, crashRestore.inputMode);
  SetConsoleScreenBufferSize(crashRestore.output, crashRestore.userSize);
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

// The notice in the console's own characters: every wording is ASCII.
std::wstring noticeText(const std::string& notice) {
  return std::wstring(notice.begin(), notice.end());
}

// The bytes whose glyph shows as a blank: a row of them on black is a row left off at no loss.
const std::bitset<256>& blankBytes() {
  static const std::bitset<256> blanks = [] {
    std::bitset<256> bytes;
    for (int byte = 0; byte < 256; ++byte) {
      const char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(byte));
      bytes[static_cast<std::size_t>(byte)] = glyph == U' ' || glyph == U'\u00A0';
    }
    return bytes;
  }();
  return blanks;
}

// The input modes the user's are given back as: Quick Edit and insert mode take effect only with
// the extended flags, so they go with them where either was on.
DWORD modeToRestore(DWORD mode) {
  return (mode & (ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE)) != 0 ? mode | ENABLE_EXTENDED_FLAGS
                                                                     : mode;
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
  userColumns_ = info.dwSize.X;
  userRows_ = info.dwSize.Y;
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
  crashRestore = {input_, modeToRestore(mode), userOutput_, output_, info.dwSize};
  SetUnhandledExceptionFilter(onCrash);
  std::set_terminate([] {
    restoreAfterCrash();
    std::abort();
  });
  const CONSOLE_CURSOR_INFO hidden{1, FALSE};
  SetConsoleCursorInfo(output_, &hidden);
  SetConsoleActiveScreenBuffer(output_);
  // Keys as they are pressed, without echo: Ctrl+C is a key (the break key), not a signal. Quick
  // Edit off: a click would start a selection, which holds the program's output until it ends.
  // Set before the first layout, so that a resize from then on comes as an event.
  SetConsoleMode(input_, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS | (mode & ENABLE_INSERT_MODE));
  layOut();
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
  SetConsoleMode(input_, modeToRestore(userInputMode_));
  if (output_ != nullptr) {
    // A buffer is never smaller than its window: where the user's is, the window shrinks first.
    const COORD userSize{userColumns_, userRows_};
    if (!SetConsoleScreenBufferSize(output_, userSize)) {
      CONSOLE_SCREEN_BUFFER_INFO info{};
      GetConsoleScreenBufferInfo(output_, &info);
      const SMALL_RECT within{0, 0,
                              static_cast<SHORT>(std::min<int>(
                                  info.srWindow.Right - info.srWindow.Left, userColumns_ - 1)),
                              static_cast<SHORT>(std::min<int>(
                                  info.srWindow.Bottom - info.srWindow.Top, userRows_ - 1))};
      SetConsoleWindowInfo(output_, TRUE, &within);
      SetConsoleScreenBufferSize(output_, userSize);
    }
  }
  SetConsoleActiveScreenBuffer(userOutput_);
  // Scrolled back where it was, unless the window has changed size meanwhile: its size is the
  // host's.
  CONSOLE_SCREEN_BUFFER_INFO now{};
  if (GetConsoleScreenBufferInfo(userOutput_, &now) &&
      now.srWindow.Right - now.srWindow.Left == userWindow_.right - userWindow_.left &&
      now.srWindow.Bottom - now.srWindow.Top == userWindow_.bottom - userWindow_.top) {
    const SMALL_RECT window{userWindow_.left, userWindow_.top, userWindow_.right,
                            userWindow_.bottom};
    SetConsoleWindowInfo(userOutput_, TRUE, &window);
  }
  crashRestore = {};
  if (output_ != nullptr) CloseHandle(output_);
  output_ = nullptr;
  // Also an empty title: it is the one the console had.
  SetConsoleTitleW(userTitle_.c_str());
  if (userOutputOpened_) CloseHandle(userOutput_);
  SetConsoleCtrlHandler(onControl, FALSE);
  SetEvent(givenBackEvent);
}

// The grid placed in the window as it is now, the buffer first made the window's size (a host
// may give a new buffer, or keep one, larger than its window), then drawn anew.
void ConsoleTerminal::layOut() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) return;
  const SHORT columns = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
  const SHORT rows = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
  if (info.dwSize.X != columns || info.dwSize.Y != rows) {
    const SMALL_RECT atOrigin{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    SetConsoleWindowInfo(output_, TRUE, &atOrigin);
    SetConsoleScreenBufferSize(output_, COORD{columns, rows});
    GetConsoleScreenBufferInfo(output_, &info);
  }
  place_.setSize(info.srWindow.Bottom - info.srWindow.Top + 1,
                 info.srWindow.Right - info.srWindow.Left + 1);
  windowLeft_ = info.srWindow.Left;
  windowTop_ = info.srWindow.Top;
  redraw();
}

// The buffer cleared, then the grid where it fits, else the notice on the window's first row.
void ConsoleTerminal::redraw() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) return;
  const DWORD cellCount = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(output_, L' ', cellCount, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(output_, 0x07, cellCount, COORD{0, 0}, &done);
  noticeRows_ = place_.noticeRows(cells_.shown(), blankBytes());
  if (!noticeRows_) {
    write(cells_.everything());
    return;
  }
  const std::wstring notice = noticeText(sizeNotice(place_.columns(), place_.rows(), *noticeRows_));
  if (!notice.empty()) {
    WriteConsoleOutputCharacterW(
        output_, notice.data(), static_cast<DWORD>(notice.size()),
        COORD{static_cast<SHORT>(windowLeft_), static_cast<SHORT>(windowTop_)}, &done);
  }
}

void ConsoleTerminal::write(const std::vector<CellRun>& runs) {
  if (noticeRows_ || output_ == nullptr) return;
  std::vector<CHAR_INFO> buffer;
  for (const CellRun& run : runs) {
    if (!place_.shows(run.row)) continue;
    buffer.clear();
    for (const ConsoleCell& cell : run.cells) {
      CHAR_INFO info{};
      info.Char.UnicodeChar = static_cast<WCHAR>(cell.glyph);
      info.Attributes = cell.attribute;
      buffer.push_back(info);
    }
    const auto left = static_cast<SHORT>(windowLeft_ + place_.originColumn() + run.first);
    const auto top = static_cast<SHORT>(windowTop_ + place_.originRow() + run.row);
    SMALL_RECT region{left, top, static_cast<SHORT>(left + static_cast<int>(buffer.size()) - 1),
                      top};
    WriteConsoleOutputW(output_, buffer.data(), COORD{static_cast<SHORT>(buffer.size()), 1},
                        COORD{0, 0}, &region);
  }
}

void ConsoleTerminal::present(Screen& screen) {
  if (restored_) return;
  const std::vector<CellRun> runs = cells_.takeChanges(screen, clock_.monotonicMicroseconds());
  // On a short window, a row left off that comes to hold something brings the notice, and the
  // notice gives way to the grid (or asks for other rows) once the rows have changed again.
  if (place_.sizeFits() && place_.rows() < screenRows &&
      place_.noticeRows(cells_.shown(), blankBytes()) != noticeRows_) {
    redraw();
    return;
  }
  write(runs);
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
