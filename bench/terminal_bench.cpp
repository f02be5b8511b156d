// The real program and a peer clock program (tty-clock -s) side by side, each under its own
// pseudo-terminal of 80x25 read by libvterm (the end-to-end harness), and one table of what they
// cost and how fast the program answers.
//
// What is measured, and where it is read:
//  - idle cost, over a window that starts a second after every copy of ours shows its first
//    drink, all programs running at the same time: CPU time (/proc/PID/schedstat, nanoseconds),
//    voluntary context switches, that is wakeups (/proc/PID/status), bytes written to the terminal
//    (wchar of /proc/PID/io: both programs write nothing but their terminal output), private dirty
//    memory (/proc/PID/smaps_rollup) and peak RSS (VmHWM);
//  - clock lateness: the moment a new second appears on the emulated screen, against the start of
//    that second on the system clock;
//  - key to screen: from writing a key's bytes to the pty until the screen it leads to is complete
//    in the emulator, for F2, F4, c and a digit, over many presses; Esc to exit on its own, since
//    a lone Esc waits for the escape delay;
//  - start-up: from starting the program until its complete home screen (the peer: its first
//    frame);
//  - a midnight restart, with the clock shifted by libfaketime when it is installed: the bytes of
//    the frame that shows the new date;
//  - the floor of an idle second (bench/idle_floor.cpp: a rest until each second and a two-byte
//    write), measured beside both in each idle round: the part of the program's CPU above it is
//    its own;
//  - frames against the fewest bytes a terminal needs for them (bench/least_bytes.h says how that
//    is worked out): each list record that comes in by a scroll (records 15-50), for ours and for
//    a small program on the terminal library's screens doing the same (bench/list_peer.cpp); the
//    first frame (exec to the complete home screen), the drink frame and a quiz question. The
//    list and the quiz are run by keys, as a key held down runs them: any key ends the wait,
//    and the frames are the same as at a record or a question a second.
// The idle window is measured in three rounds, one after the other, each with three copies of
// each program at once (--idle-copies), and each round's CPU ratio is shown: a goal on it must
// hold in every round. A round's figure for a program is the mean of its copies, since one copy's
// figure moves with where the scheduler puts it (which CPU, what shares its core) by about a
// tenth of what it costs; the lowest and highest single copy are shown beside it.
// --compare=PATH prints, instead of the table, this build's idle CPU beside another build's, the
// two pinned in pairs to one CPU on several CPUs (compareBuilds says why).
// Nothing here is a test: figures are printed with their goals, and the run always succeeds.

#include <fcntl.h>
#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/least_bytes.h"
#include "content/state_table.h"
#include "tests/support/expected_rows.h"
#include "tests/support/key_names.h"
#include "tests/support/program_session.h"
#include "tests/support/pty_harness.h"
#include "tests/support/pty_screen_text.h"

namespace {

using namespace std::chrono_literals;
using testing_support::PtyOptions;
using testing_support::PtySession;
using Steady = std::chrono::steady_clock;

// ---------------------------------------------------------------------------------------------
// Settings.

struct Settings {
  std::string program = testing_support::programPath();
  std::string peer = "/usr/bin/tty-clock";
  std::string listPeer = ORVELIND_LIST_PEER;
  std::string idleFloor = ORVELIND_IDLE_FLOOR;
  std::string fakeTimeLibrary;  // empty: no midnight figure
  int startUps = 40;
  int keyCycles = 100;
  double idleSeconds = 30;
  int idleRounds = 3;
  int idleCopies = 3;  // of each program at once in an idle round
  int questions = 11;
  std::string compareWith;  // another build: compare the two instead of the table
};

// ---------------------------------------------------------------------------------------------
// Figures from /proc.

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The number after "name:" in a /proc status-like file, or -1.
std::int64_t fieldOf(const std::string& text, const std::string& name) {
  const std::size_t at = text.find(name + ":");
  if (at == std::string::npos) return -1;
  return std::stoll(text.substr(at + name.size() + 1));
}

struct ProcessSample {
  std::int64_t cpuNanoseconds = 0;
  std::int64_t wakeups = 0;  // voluntary context switches
  std::int64_t bytesWritten = 0;
  std::int64_t writeCalls = 0;
};

ProcessSample sample(pid_t pid) {
  const std::string base = "/proc/" + std::to_string(pid);
  ProcessSample s;
  std::istringstream(readFile(base + "/schedstat")) >> s.cpuNanoseconds;
  s.wakeups = fieldOf(readFile(base + "/status"), "voluntary_ctxt_switches");
  const std::string io = readFile(base + "/io");
  s.bytesWritten = fieldOf(io, "wchar");
  s.writeCalls = fieldOf(io, "syscw");
  return s;
}

struct Memory {
  std::int64_t privateDirtyKb = -1;
  std::int64_t peakRssKb = -1;
};

Memory memoryOf(pid_t pid) {
  const std::string base = "/proc/" + std::to_string(pid);
  return {fieldOf(readFile(base + "/smaps_rollup"), "Private_Dirty"),
          fieldOf(readFile(base + "/status"), "VmHWM")};
}

// ---------------------------------------------------------------------------------------------
// Statistics.

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const double rank = p / 100.0 * static_cast<double>(values.size() - 1);
  const auto low = static_cast<std::size_t>(std::floor(rank));
  const auto high = static_cast<std::size_t>(std::ceil(rank));
  return values[low] + (values[high] - values[low]) * (rank - static_cast<double>(low));
}
double median(const std::vector<double>& values) {
  return percentile(values, 50);
}

double millisecondsSince(Steady::time_point start) {
  return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// Where the system clock is within its second, in milliseconds, and the second itself.
struct WallReading {
  std::int64_t second;
  double intoSecondMs;
};
WallReading wallNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return {static_cast<std::int64_t>(now.tv_sec), static_cast<double>(now.tv_nsec) / 1e6};
}

// ---------------------------------------------------------------------------------------------
// The program's screens as the emulator shows them, in the tests' screen form and its shared rows
// (tests/support/expected_rows.h). The harness runs both programs in UTC with LANG=C.UTF-8, so
// the clock is in the 12-hour form without suffix, "9:05:07".

std::optional<int> clockSecondOfHalfDay(const PtySession& s) {
  return testing_support::clockSecondOfHalfDay(testing_support::shownClockField(s));
}

// The home screen whole: its rows as start-up draws them, a date on row 4 and a clock that reads.
// The expected rows are made once: a key's figure includes the last look at the screen.
bool homeScreenComplete(const PtySession& s) {
  static const testing_support::ScreenRows rows = testing_support::homeScreenRows();
  return s.text(4, 3, 1) != " " && clockSecondOfHalfDay(s) && testing_support::showsRows(s, rows);
}

bool listShown(const PtySession& s) {
  static const testing_support::ScreenRows rows = {
      testing_support::listHeadings(), testing_support::recordRow(7, "Alabama", "Montgomery"),
      testing_support::stopPrompt()};
  return testing_support::showsRows(s, rows);
}

bool listStopped(const PtySession& s) {
  static const testing_support::ScreenRows rows = {testing_support::continuePrompt()};
  return testing_support::showsRows(s, rows);
}

bool questionComplete(const PtySession& s) {
  static const testing_support::ScreenRows rows = {testing_support::quizPrompt()};
  return testing_support::showsRows(s, rows) && testing_support::quizQuestionShown(s);
}

bool answerBlinks(const PtySession& s) {
  for (int row = 9; row <= 11; ++row) {
    if (s.cell(row, 45).blink) return true;
  }
  return false;
}

bool drinkShown(const PtySession& s) {
  return s.rowText(6).find("(Drink)") != std::string::npos;
}

// The peer draws its digits as coloured blanks: anything that is not a default blank counts.
bool anythingDrawn(const PtySession& s) {
  for (int row = 1; row <= s.rows(); ++row) {
    for (int column = 1; column <= s.columns(); ++column) {
      const testing_support::EmulatedCell cell = s.cell(row, column);
      if (cell.character != U' ' ||
          cell.background.kind != testing_support::CellColor::Kind::Default) {
        return true;
      }
    }
  }
  return false;
}

// A cheap fingerprint of the whole screen, to see that it changed.
std::uint64_t fingerprint(const PtySession& s) {
  std::uint64_t hash = 1469598103934665603ULL;
  for (int row = 1; row <= s.rows(); ++row) {
    for (int column = 1; column <= s.columns(); ++column) {
      const testing_support::EmulatedCell cell = s.cell(row, column);
      const std::uint64_t value = static_cast<std::uint64_t>(cell.character) * 1315423911ULL ^
                                  static_cast<std::uint64_t>(cell.background.index + 7) << 32 ^
                                  static_cast<std::uint64_t>(cell.foreground.index + 7) << 40;
      hash = (hash ^ value) * 1099511628211ULL;
    }
  }
  return hash;
}

PtyOptions optionsFor(const std::vector<std::string>& argv) {
  PtyOptions options;
  options.argv = argv;
  options.timeZone = "UTC0";
  return options;
}

namespace xtermKeys = testing_support::xtermKeys;

// Sends the key and waits for the screen; the milliseconds it took, or nothing at the deadline.
std::optional<double> keyToScreen(PtySession& s, const char* key,
                                  const std::function<bool(const PtySession&)>& screen) {
  const auto start = Steady::now();
  s.sendKeys(key);
  if (!s.waitUntil([&] { return screen(s); }, 3000ms)) return std::nullopt;
  return millisecondsSince(start);
}

void fail(const std::string& what, const PtySession& s) {
  std::cerr << "bench: " << what << "\n" << s.screenDump();
  std::exit(1);
}

// ---------------------------------------------------------------------------------------------
// The phases.

struct StartUpFigures {
  std::vector<double> ours;    // start to the complete home screen
  std::vector<double> peer;    // start to the first frame
  std::vector<double> escape;  // Esc to the end of the process
};

StartUpFigures measureStartUps(const Settings& settings) {
  StartUpFigures figures;
  for (int round = 0; round < settings.startUps; ++round) {
    {
      const auto start = Steady::now();
      PtySession s(optionsFor({settings.program}));
      if (!s.waitUntil([&] { return homeScreenComplete(s); }, 3000ms)) fail("no home screen", s);
      figures.ours.push_back(millisecondsSince(start));
      const auto escape = Steady::now();
      s.sendKeys("\x1b");
      if (!s.waitForExit(3000ms)) fail("Esc did not end the program", s);
      figures.escape.push_back(millisecondsSince(escape));
    }
    {
      const auto start = Steady::now();
      PtySession s(optionsFor({settings.peer, "-s"}));
      if (!s.waitUntil([&] { return anythingDrawn(s); }, 3000ms)) fail("no peer frame", s);
      figures.peer.push_back(millisecondsSince(start));
      s.sendKeys("q");
      s.waitForExit(1000ms);
    }
  }
  return figures;
}

struct KeyFigures {
  std::vector<double> f2, f4, c, digit;
};

KeyFigures measureKeys(const Settings& settings) {
  KeyFigures figures;
  PtySession s(optionsFor({settings.program}));
  if (!s.waitUntil([&] { return homeScreenComplete(s); }, 3000ms)) fail("no home screen", s);
  const auto record = [&](std::vector<double>& into, const char* key, auto screen,
                          const char* what) {
    const std::optional<double> ms = keyToScreen(s, key, screen);
    if (!ms) fail(std::string("no screen after ") + what, s);
    into.push_back(*ms);
  };
  std::vector<double> unused;
  for (int cycle = 0; cycle < settings.keyCycles; ++cycle) {
    record(figures.f2, xtermKeys::f2, listShown, "F2");
    record(unused, "s", listStopped, "s");
    record(figures.c, "c", homeScreenComplete, "c");
    record(figures.f4, xtermKeys::f4, questionComplete, "F4");
    record(figures.digit, "1", answerBlinks, "a digit");
    // F2 ends the blinking answer's wait and opens the list from inside the quiz.
    record(unused, xtermKeys::f2, listShown, "F2 in the quiz");
    record(unused, "s", listStopped, "s");
    record(unused, "c", homeScreenComplete, "c");
  }
  return figures;
}

struct IdleFigures {
  double seconds = 0;
  // Over the window, each the sum over the round's copies of the program.
  ProcessSample ours, peer;
  ProcessSample floor;                                // bench/idle_floor.cpp, beside them
  std::vector<ProcessSample> oursCopies, peerCopies;  // each copy's own, for their spread
  Memory oursMemory, peerMemory;                      // of the first copy of each
  std::vector<double> oursLateness, peerLateness;     // milliseconds after the second began
};

ProcessSample difference(const ProcessSample& after, const ProcessSample& before) {
  return {after.cpuNanoseconds - before.cpuNanoseconds, after.wakeups - before.wakeups,
          after.bytesWritten - before.bytesWritten, after.writeCalls - before.writeCalls};
}

ProcessSample added(const ProcessSample& a, const ProcessSample& b) {
  return {a.cpuNanoseconds + b.cpuNanoseconds, a.wakeups + b.wakeups,
          a.bytesWritten + b.bytesWritten, a.writeCalls + b.writeCalls};
}

// One copy of a program in an idle round. Only its own pump thread touches the session and the
// lateness until the pump is joined; the drink is read by the main thread, hence atomic.
struct IdleCopy {
  explicit IdleCopy(const std::vector<std::string>& argv) : session(optionsFor(argv)) {}
  PtySession session;
  std::vector<double> lateness;
  std::atomic<bool> drinkSeen{false};
  std::thread pump;
  ProcessSample before;
};

using IdleCopies = std::vector<std::unique_ptr<IdleCopy>>;

// How often an idle pump with nothing to read looks whether it should stop: each look wakes a
// thread of this process on the machine being measured.
constexpr auto stopCheck = 1000ms;

// Whether the session's screen has changed since `read`, which it then moves on. The pumps read a
// screen only then: they run on the machine whose idle cost is measured, and the peer sends
// cursor moves alone ten times a second.
bool screenChanged(const PtySession& s, std::uint64_t& read) {
  if (s.screenChanges() == read) return false;
  read = s.screenChanges();
  return true;
}

IdleFigures measureIdle(const Settings& settings) {
  std::atomic<bool> measuring{false};
  std::atomic<bool> stop{false};

  // Each session is pumped by its own thread all the time, so no program ever blocks on a full
  // pty and each new second is seen the moment it arrives.
  const auto pumpOurs = [&](IdleCopy& copy) {
    PtySession& s = copy.session;
    std::optional<int> shown;
    std::uint64_t read = 0;
    while (!stop) {
      s.waitUntil(
          [&] {
            if (!screenChanged(s, read)) return stop.load();
            const WallReading wall = wallNow();
            if (!copy.drinkSeen && drinkShown(s)) copy.drinkSeen = true;
            const std::optional<int> second = clockSecondOfHalfDay(s);
            if (second && second != shown) {
              if (shown && measuring) {
                // How far into its second the shown one is: 0 when it appeared as it began.
                const int wallSecond = static_cast<int>(wall.second % 43200);
                const int behind = ((wallSecond - *second) % 43200 + 43200) % 43200;
                const double late = behind > 43000 ? wall.intoSecondMs - 1000.0
                                                   : behind * 1000.0 + wall.intoSecondMs;
                copy.lateness.push_back(late);
              }
              shown = second;
            }
            return stop.load();
          },
          stopCheck);
    }
  };
  const auto pumpPeer = [&](IdleCopy& copy) {
    PtySession& s = copy.session;
    std::uint64_t shown = 0;
    std::uint64_t read = 0;
    while (!stop) {
      s.waitUntil(
          [&] {
            if (!screenChanged(s, read)) return stop.load();
            const WallReading wall = wallNow();
            const std::uint64_t now = fingerprint(s);
            if (now != shown) {
              if (shown != 0 && measuring) copy.lateness.push_back(wall.intoSecondMs);
              shown = now;
            }
            return stop.load();
          },
          stopCheck);
    }
  };
  const auto pumpFloor = [&](IdleCopy& copy) {
    while (!stop) copy.session.waitUntil([&] { return stop.load(); }, stopCheck);
  };

  // Every copy is started, and pumped at once, before the wait for the drink.
  IdleCopies ours, peer, floorRuns;
  const auto start = [](IdleCopies& into, const std::vector<std::string>& argv, auto pump) {
    into.push_back(std::make_unique<IdleCopy>(argv));
    IdleCopy& copy = *into.back();
    copy.pump = std::thread([&copy, pump] { pump(copy); });
  };
  for (int i = 0; i < settings.idleCopies; ++i) {
    start(ours, {settings.program}, pumpOurs);
    start(peer, {settings.peer, "-s"}, pumpPeer);
    start(floorRuns, {settings.idleFloor}, pumpFloor);
  }

  const auto everyDrinkSeen = [&] {
    return std::all_of(ours.begin(), ours.end(),
                       [](const auto& copy) { return copy->drinkSeen.load(); });
  };
  const auto giveUp = Steady::now() + 15s;
  while (!everyDrinkSeen() && Steady::now() < giveUp) std::this_thread::sleep_for(20ms);
  if (!everyDrinkSeen()) std::cerr << "bench: not every drink within 15 s; measuring anyway\n";
  std::this_thread::sleep_for(1s);

  const auto sampleAll = [](IdleCopies& copies, auto with) {
    for (const auto& copy : copies) with(*copy, sample(copy->session.pid()));
  };
  const auto keepBefore = [](IdleCopy& copy, const ProcessSample& now) { copy.before = now; };
  sampleAll(ours, keepBefore);
  sampleAll(peer, keepBefore);
  sampleAll(floorRuns, keepBefore);
  const auto windowStart = Steady::now();
  measuring = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(settings.idleSeconds));
  measuring = false;
  IdleFigures figures;
  const auto addAfter = [](ProcessSample& total, std::vector<ProcessSample>* each) {
    return [&total, each](IdleCopy& copy, const ProcessSample& now) {
      const ProcessSample own = difference(now, copy.before);
      total = added(total, own);
      if (each != nullptr) each->push_back(own);
    };
  };
  sampleAll(ours, addAfter(figures.ours, &figures.oursCopies));
  sampleAll(peer, addAfter(figures.peer, &figures.peerCopies));
  sampleAll(floorRuns, addAfter(figures.floor, nullptr));
  figures.seconds = std::chrono::duration<double>(Steady::now() - windowStart).count();
  figures.oursMemory = memoryOf(ours.front()->session.pid());
  figures.peerMemory = memoryOf(peer.front()->session.pid());
  stop = true;
  for (IdleCopies* copies : {&ours, &peer, &floorRuns}) {
    for (const auto& copy : *copies) copy->pump.join();
  }
  const auto gatherLateness = [](const IdleCopies& copies, std::vector<double>& into) {
    for (const auto& copy : copies)
      into.insert(into.end(), copy->lateness.begin(), copy->lateness.end());
  };
  gatherLateness(ours, figures.oursLateness);
  gatherLateness(peer, figures.peerLateness);
  return figures;
}

struct MidnightFigures {
  bool measured = false;
  std::int64_t midnightBytes = 0;
  std::vector<double> secondBytes;  // the ordinary seconds around it
};

// The program started at 23:59:56 of a shifted clock: the bytes of each frame it sends, read as
// the growth of wchar between screen changes.
MidnightFigures measureMidnight(const Settings& settings) {
  MidnightFigures figures;
  if (settings.fakeTimeLibrary.empty()) return figures;
  PtyOptions options = optionsFor({settings.program});
  options.extraEnvironment = {{"LD_PRELOAD", settings.fakeTimeLibrary},
                              {"FAKETIME", "@2026-12-22 23:59:56"},
                              {"FAKETIME_DONT_FAKE_MONOTONIC", "1"}};
  PtySession s(options);
  if (!s.waitUntil([&] { return homeScreenComplete(s); }, 3000ms)) return figures;
  std::optional<int> shown = clockSecondOfHalfDay(s);
  std::int64_t bytesBefore = sample(s.pid()).bytesWritten;
  const auto end = Steady::now() + 4500ms;
  while (Steady::now() < end) {
    // A frame is written in one piece; a short settle lets the whole of it arrive.
    s.waitUntil([&] { return clockSecondOfHalfDay(s) != shown; }, 1500ms);
    s.waitUntil([] { return false; }, 20ms);
    const std::optional<int> now = clockSecondOfHalfDay(s);
    if (!now || now == shown) continue;
    const std::int64_t bytes = sample(s.pid()).bytesWritten;
    if (s.rowText(4).find("December 23") != std::string::npos && !figures.measured) {
      figures.midnightBytes = bytes - bytesBefore;
      figures.measured = true;
    } else {
      figures.secondBytes.push_back(static_cast<double>(bytes - bytesBefore));
    }
    bytesBefore = bytes;
    shown = now;
  }
  return figures;
}

// ---------------------------------------------------------------------------------------------
// Frames beside their fewest bytes.

const std::string benchTerminal = "xterm-256color";  // the harness's TERM

// A settle after a screen change: a frame is one write, but wchar counts it once the write has
// returned, which may be a moment after its bytes were read.
void settle(PtySession& s) {
  s.waitUntil([] { return false; }, 10ms);
}

std::int64_t bytesSoFar(const PtySession& s) {
  return sample(s.pid()).bytesWritten;
}

struct ListFigures {
  std::vector<double> bytes;  // records 15-50, each record's frame
  std::vector<double> least;
  double screenBytes = NAN, screenLeast = NAN;  // ours: the list's screen with record 1
};

// The list of ours (from the home screen, F2) or of the peer (from its start), a key after each
// record.
ListFigures measureList(const std::vector<std::string>& argv, bool ours,
                        const bench::LeastBytes& least) {
  ListFigures figures;
  PtySession s(optionsFor(argv));
  bench::ShownScreen home;
  std::int64_t before = 0;
  if (ours) {
    if (!s.waitUntil([&] { return homeScreenComplete(s); }, 3000ms)) fail("no home screen", s);
    settle(s);
    home = bench::snapshot(s);
    before = bytesSoFar(s);
    s.sendKeys(xtermKeys::f2);
  }
  content::StateTable table;
  table.rewindStates();
  testing_support::CursorPosition after{20, 1};  // where the terminal's cursor is left, in the plan
  for (int record = 1; record <= content::stateCount; ++record) {
    const content::StateRecord entry = table.readNextState();
    const int row = std::min(6 + record, 20);
    const testing_support::ShownRow recordShown =
        testing_support::recordRow(row, entry.state, entry.capital);
    if (!s.waitUntil([&] { return testing_support::showsRows(s, {recordShown}); }, 3000ms)) {
      fail("list record " + std::to_string(record) + " not shown", s);
    }
    settle(s);
    const std::int64_t bytes = bytesSoFar(s);
    if (record == 1 && ours) {
      figures.screenBytes = static_cast<double>(bytes - before);
      figures.screenLeast = static_cast<double>(least.update(home, bench::snapshot(s)));
    }
    if (record >= 15) {
      figures.bytes.push_back(static_cast<double>(bytes - before));
      figures.least.push_back(static_cast<double>(
          least.scrolledRecord(after.row, after.column, entry.state, entry.capital)));
      after = {21, 38 + static_cast<int>(entry.capital.size())};
    } else {
      after = {row, 38 + static_cast<int>(entry.capital.size())};
    }
    before = bytes;
    s.sendKeys("x");
  }
  if (!s.waitUntil([&] { return listStopped(s); }, 3000ms)) fail("no continue prompt", s);
  return figures;
}

struct FrameFigures {
  double firstBytes = NAN, firstLeast = NAN;
  double drinkBytes = NAN, drinkLeast = NAN;
  std::vector<double> questionBytes, questionLeast;
};

FrameFigures measureFrames(const Settings& settings, const bench::LeastBytes& least) {
  FrameFigures figures;
  PtySession s(optionsFor({settings.program}));
  if (!s.waitUntil([&] { return homeScreenComplete(s); }, 3000ms)) fail("no home screen", s);
  settle(s);
  std::int64_t before = bytesSoFar(s);
  figures.firstBytes = static_cast<double>(before);
  bench::ShownScreen shown = bench::snapshot(s);
  figures.firstLeast = static_cast<double>(least.firstFrame(shown));

  // The drink: the screen of each second kept until the frame that shows it.
  const auto giveUp = Steady::now() + 15s;
  std::optional<int> second = clockSecondOfHalfDay(s);
  while (Steady::now() < giveUp) {
    s.waitUntil([&] { return drinkShown(s) || clockSecondOfHalfDay(s) != second; }, 1500ms);
    settle(s);
    const std::int64_t bytes = bytesSoFar(s);
    const bench::ShownScreen now = bench::snapshot(s);
    if (drinkShown(s)) {
      figures.drinkBytes = static_cast<double>(bytes - before);
      figures.drinkLeast = static_cast<double>(least.update(shown, now));
      break;
    }
    second = clockSecondOfHalfDay(s);
    shown = now;
    before = bytes;
  }

  // Quiz questions: from a blinking answer to the next question.
  s.sendKeys(xtermKeys::f4);
  if (!s.waitUntil([&] { return questionComplete(s); }, 3000ms)) fail("no question", s);
  for (int question = 1; question <= settings.questions; ++question) {
    s.sendKeys("1");
    if (!s.waitUntil([&] { return answerBlinks(s); }, 3000ms)) fail("no blinking answer", s);
    settle(s);
    before = bytesSoFar(s);
    shown = bench::snapshot(s);
    // Each of the answer's two waits ended by a key of its own.
    s.sendKeys("x");
    settle(s);
    s.waitUntil([] { return false; }, 20ms);
    s.sendKeys("x");
    if (!s.waitUntil([&] { return questionComplete(s) && !answerBlinks(s); }, 3000ms)) {
      fail("no next question", s);
    }
    settle(s);
    figures.questionBytes.push_back(static_cast<double>(bytesSoFar(s) - before));
    figures.questionLeast.push_back(static_cast<double>(least.update(shown, bench::snapshot(s))));
  }
  return figures;
}

double sum(const std::vector<double>& values) {
  double total = 0;
  for (const double v : values) total += v;
  return total;
}

double mean(const std::vector<double>& values) {
  return values.empty() ? NAN : sum(values) / static_cast<double>(values.size());
}

std::string loadLine() {
  std::istringstream in(readFile("/proc/loadavg"));
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// ---------------------------------------------------------------------------------------------
// The table.

struct Row {
  std::string figure, ours, peer, ratio, goal, met;
};

std::string format(double value, int decimals) {
  if (std::isnan(value)) return "—";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string verdict(bool met) {
  return met ? "yes" : "**no**";
}

std::string machineLine() {
  std::string model;
  std::istringstream cpuinfo(readFile("/proc/cpuinfo"));
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) == 0) {
      model = line.substr(line.find(':') + 2);
      break;
    }
  }
  utsname names{};
  uname(&names);
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &local);
  return std::string(date) + ", " + model + ", " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) +
         " CPUs, Linux " + names.release;
}

// ---------------------------------------------------------------------------------------------
// Two builds compared (--compare=PATH).

// This build and another, side by side on the idle home screen, pinned in pairs to one CPU on
// several CPUs. The two of a pair meet the same neighbours and the same caches, so the difference
// between them repeats its sign from CPU to CPU, where copies left to the scheduler differ by more
// than most changes make. The one of a pair started first wakes first each second and pays for
// what the second then finds warm (the kernel's paths, the timer's): about 20 µs a second, more
// than most changes make. So the start order alternates from CPU to CPU, and the difference is
// the mean of the two orders' medians, where that cost cancels. Prints a line per CPU, each
// order's median and the mean of the two.
void compareBuilds(const Settings& settings) {
  std::atomic<bool> stop{false};
  const auto start = [&stop](const std::string& path, int cpu) {
    auto copy = std::make_unique<IdleCopy>(std::vector<std::string>{path});
    cpu_set_t only;
    CPU_ZERO(&only);
    CPU_SET(cpu, &only);
    if (sched_setaffinity(copy->session.pid(), sizeof only, &only) != 0) {
      std::cerr << "bench: cannot pin to CPU " << cpu << "\n";
    }
    IdleCopy& c = *copy;
    c.pump = std::thread([&c, &stop] {
      while (!stop) c.session.waitUntil([&] { return stop.load(); }, stopCheck);
    });
    return copy;
  };
  // Every other CPU from the second, at most seven pairs: the first CPU and the neighbours of
  // each pair are left to the pumps and the rest of the machine.
  std::vector<int> cpus;
  const int count = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  for (int cpu = count > 1 ? 1 : 0; cpu < count && cpus.size() < 7; cpu += 2) cpus.push_back(cpu);
  IdleCopies these;
  IdleCopies others;
  const auto thisFirst = [](std::size_t pair) { return pair % 2 == 0; };
  for (std::size_t i = 0; i < cpus.size(); ++i) {
    if (thisFirst(i)) {
      these.push_back(start(settings.program, cpus[i]));
      others.push_back(start(settings.compareWith, cpus[i]));
    } else {
      others.push_back(start(settings.compareWith, cpus[i]));
      these.push_back(start(settings.program, cpus[i]));
    }
  }
  // Past the first drink (six seconds in) and its frame.
  std::this_thread::sleep_for(8s);
  for (auto* copies : {&these, &others}) {
    for (const auto& copy : *copies) copy->before = sample(copy->session.pid());
  }
  const auto windowStart = Steady::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(settings.idleSeconds));
  std::vector<double> mine;
  std::vector<double> theirs;
  const double seconds = std::chrono::duration<double>(Steady::now() - windowStart).count();
  const auto msPerSecond = [seconds](const IdleCopy& copy) {
    const ProcessSample now = sample(copy.session.pid());
    return static_cast<double>(now.cpuNanoseconds - copy.before.cpuNanoseconds) / 1e6 / seconds;
  };
  for (std::size_t i = 0; i < cpus.size(); ++i) {
    mine.push_back(msPerSecond(*these[i]));
    theirs.push_back(msPerSecond(*others[i]));
  }
  stop = true;
  for (auto* copies : {&these, &others}) {
    for (const auto& copy : *copies) copy->pump.join();
  }

  std::cout << "Idle CPU, ms per s, over " << format(seconds, 0) << " s, the two builds pinned in "
            << "pairs: " << settings.program << " (this) and " << settings.compareWith
            << " (other)\n\n";
  std::cout
      << "| CPU | First | This | Other | Other - this, µs per s |\n|---:|---|---:|---:|---:|\n";
  std::vector<double> differences;
  std::vector<double> whenThisFirst;
  std::vector<double> whenOtherFirst;
  for (std::size_t i = 0; i < cpus.size(); ++i) {
    differences.push_back((theirs[i] - mine[i]) * 1000);
    (thisFirst(i) ? whenThisFirst : whenOtherFirst).push_back(differences.back());
    std::cout << "| " << cpus[i] << " | " << (thisFirst(i) ? "this" : "other") << " | "
              << format(mine[i], 4) << " | " << format(theirs[i], 4) << " | "
              << format(differences.back(), 1) << " |\n";
  }
  const auto dearer =
      std::count_if(differences.begin(), differences.end(), [](double d) { return d > 0; });
  std::cout << "\nOther - this, median: " << format(median(whenThisFirst), 1)
            << " µs per s where this started first, ";
  if (whenOtherFirst.empty()) {
    std::cout << "no pair the other way round (one CPU)\n";
    return;
  }
  std::cout << format(median(whenOtherFirst), 1) << " where the other did; the two orders' mean "
            << format((median(whenThisFirst) + median(whenOtherFirst)) / 2, 1)
            << "; the other dearer on " << dearer << " of " << differences.size() << " CPUs\n";
}

void printTable(const std::vector<Row>& rows) {
  std::cout << "| Figure | Ours | Peer's | Ratio | Goal | Met |\n";
  std::cout << "|---|---:|---:|---:|---|---|\n";
  for (const Row& row : rows) {
    std::cout << "| " << row.figure << " | " << row.ours << " | " << row.peer << " | " << row.ratio
              << " | " << row.goal << " | " << row.met << " |\n";
  }
}

// ---------------------------------------------------------------------------------------------
// The run: the settings, every phase, the table.

// The settings the command line gives, or nothing (and the usage on stderr) for a word it does
// not know.
std::optional<Settings> settingsFrom(int argc, char** argv) {
  using Setter = std::function<void(Settings&, const std::string&)>;
  const std::vector<std::pair<std::string, Setter>> options = {
      {"--program", [](Settings& s, const std::string& v) { s.program = v; }},
      {"--peer", [](Settings& s, const std::string& v) { s.peer = v; }},
      {"--faketime", [](Settings& s, const std::string& v) { s.fakeTimeLibrary = v; }},
      {"--idle-seconds", [](Settings& s, const std::string& v) { s.idleSeconds = std::stod(v); }},
      {"--key-cycles", [](Settings& s, const std::string& v) { s.keyCycles = std::stoi(v); }},
      {"--start-ups", [](Settings& s, const std::string& v) { s.startUps = std::stoi(v); }},
      {"--idle-rounds",
       [](Settings& s, const std::string& v) { s.idleRounds = std::max(1, std::stoi(v)); }},
      {"--list-peer", [](Settings& s, const std::string& v) { s.listPeer = v; }},
      {"--questions",
       [](Settings& s, const std::string& v) { s.questions = std::max(1, std::stoi(v)); }},
      {"--idle-copies",
       [](Settings& s, const std::string& v) { s.idleCopies = std::max(1, std::stoi(v)); }},
      {"--compare", [](Settings& s, const std::string& v) { s.compareWith = v; }},
  };
  Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto option = std::find_if(options.begin(), options.end(), [&](const auto& o) {
      return arg.rfind(o.first + "=", 0) == 0;
    });
    if (option == options.end()) {
      std::cerr << "usage: " << argv[0]
                << " [--program=PATH] [--peer=PATH] [--faketime=LIBRARY] [--idle-seconds=N]"
                   " [--key-cycles=N] [--start-ups=N] [--idle-rounds=N] [--idle-copies=N]"
                   " [--list-peer=PATH] [--questions=N] [--compare=PATH]\n";
      return std::nullopt;
    }
    option->second(settings, arg.substr(option->first.size() + 1));
  }
  return settings;
}

// A binary just linked has its pages dirty in the page cache until they are written back,
// and they would count as the program's private memory.
void writeBack(const std::string& program) {
  if (const int fd = open(program.c_str(), O_RDONLY); fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

// Everything the table is made of, phase by phase.
struct Measured {
  StartUpFigures startUps;
  KeyFigures keys;
  MidnightFigures midnight;
  FrameFigures frames;
  ListFigures oursList, peerList;
  std::vector<IdleFigures> rounds;
  std::string loadBefore, loadAfter;  // around the idle rounds
};

Measured measureAll(const Settings& settings) {
  Measured m;
  std::cerr << "bench: start-ups (" << settings.startUps << " of each)\n";
  m.startUps = measureStartUps(settings);
  std::cerr << "bench: keys (" << settings.keyCycles << " cycles)\n";
  m.keys = measureKeys(settings);
  std::cerr << "bench: midnight\n";
  m.midnight = measureMidnight(settings);
  const bench::LeastBytes least(benchTerminal);
  std::cerr << "bench: frames (first, drink, " << settings.questions << " quiz questions)\n";
  m.frames = measureFrames(settings, least);
  std::cerr << "bench: the list, ours and the peer's\n";
  m.oursList = measureList({settings.program}, true, least);
  m.peerList = measureList({settings.listPeer}, false, least);
  m.loadBefore = loadLine();
  for (int round = 1; round <= settings.idleRounds; ++round) {
    std::cerr << "bench: idle round " << round << " of " << settings.idleRounds << ", "
              << settings.idleCopies << " of each program side by side (" << settings.idleSeconds
              << " s)\n";
    m.rounds.push_back(measureIdle(settings));
  }
  m.loadAfter = loadLine();
  return m;
}

// The rounds pooled: counts and seconds added, lateness gathered, memory from the last.
IdleFigures pooled(const std::vector<IdleFigures>& rounds) {
  IdleFigures idle = rounds.back();
  idle.seconds = 0;
  idle.ours = idle.peer = idle.floor = ProcessSample{};
  idle.oursLateness.clear();
  idle.peerLateness.clear();
  for (const IdleFigures& round : rounds) {
    idle.seconds += round.seconds;
    idle.ours = added(idle.ours, round.ours);
    idle.peer = added(idle.peer, round.peer);
    idle.floor.cpuNanoseconds += round.floor.cpuNanoseconds;
    idle.oursLateness.insert(idle.oursLateness.end(), round.oursLateness.begin(),
                             round.oursLateness.end());
    idle.peerLateness.insert(idle.peerLateness.end(), round.peerLateness.begin(),
                             round.peerLateness.end());
  }
  return idle;
}

std::string ratioOf(double ours, double peer) {
  return peer > 0 ? format(ours / peer, 2) : std::string("—");
}

// CPU round by round and pooled, each copy's spread, the floor; wakeups, bytes, writes, memory.
std::vector<Row> idleRows(const Settings& settings, const std::vector<IdleFigures>& rounds,
                          const IdleFigures& idle) {
  std::vector<Row> rows;
  // Seconds of one program: the counts are added over the copies of each round.
  const double s = idle.seconds * settings.idleCopies;
  bool everyRound = true;
  std::vector<double> floorRatios;
  for (std::size_t i = 0; i < rounds.size(); ++i) {
    const IdleFigures& round = rounds[i];
    const double programSeconds = round.seconds * settings.idleCopies;
    const double oursCpu = static_cast<double>(round.ours.cpuNanoseconds) / 1e6 / programSeconds;
    const double peerCpu = static_cast<double>(round.peer.cpuNanoseconds) / 1e6 / programSeconds;
    // The goal is against the floor, which runs beside them: the peer's own figure moves inside
    // the kernel's noise, the floor is that noise.
    const double floorCpu = static_cast<double>(round.floor.cpuNanoseconds) / 1e6 / programSeconds;
    const bool met = oursCpu <= 1.3 * floorCpu;
    everyRound = everyRound && met;
    floorRatios.push_back(floorCpu > 0 ? oursCpu / floorCpu : NAN);
    rows.push_back({"Idle CPU, ms per s, round " + std::to_string(i + 1) + " of " +
                        std::to_string(rounds.size()) + " (the floor " + format(floorCpu, 3) +
                        ", ours " + ratioOf(oursCpu, floorCpu) + " × it)",
                    format(oursCpu, 3), format(peerCpu, 3), ratioOf(oursCpu, peerCpu),
                    "≤ 1.3 × floor", verdict(met)});
  }
  const double oursCpu = static_cast<double>(idle.ours.cpuNanoseconds) / 1e6 / s;
  const double peerCpu = static_cast<double>(idle.peer.cpuNanoseconds) / 1e6 / s;
  rows.push_back({"Idle CPU, ms per s, all rounds (median round ratio to the floor " +
                      format(median(floorRatios), 2) + ")",
                  format(oursCpu, 3), format(peerCpu, 3), ratioOf(oursCpu, peerCpu),
                  "≤ 1.3 × floor in every round", verdict(everyRound)});
  // What the mean of the copies smooths over: the lowest and highest one copy showed.
  const auto copySpread = [&](std::vector<ProcessSample> IdleFigures::*copies) {
    std::vector<double> perSecond;
    for (const IdleFigures& round : rounds) {
      for (const ProcessSample& copy : round.*copies) {
        perSecond.push_back(static_cast<double>(copy.cpuNanoseconds) / 1e6 / round.seconds);
      }
    }
    if (perSecond.empty()) return std::string("—");
    const auto [lowest, highest] = std::minmax_element(perSecond.begin(), perSecond.end());
    return format(*lowest, 3) + "–" + format(*highest, 3);
  };
  rows.push_back({"Idle CPU per copy, ms per s, lowest–highest",
                  copySpread(&IdleFigures::oursCopies), copySpread(&IdleFigures::peerCopies), "—",
                  "reported", "—"});
  const double floorCpu = static_cast<double>(idle.floor.cpuNanoseconds) / 1e6 / s;
  rows.push_back(
      {"Idle CPU of the floor, a rest and a 2-byte write a second "
       "(bench/idle_floor.cpp), all rounds, ms per s",
       format(floorCpu, 3), format(peerCpu, 3), ratioOf(floorCpu, peerCpu), "reported", "—"});
  const double oursWakeups = static_cast<double>(idle.ours.wakeups) / s;
  const double peerWakeups = static_cast<double>(idle.peer.wakeups) / s;
  rows.push_back({"Idle wakeups per s", format(oursWakeups, 2), format(peerWakeups, 2),
                  ratioOf(oursWakeups, peerWakeups), "≤ 2", verdict(oursWakeups <= 2)});
  const double oursBytes = static_cast<double>(idle.ours.bytesWritten) / s;
  const double peerBytes = static_cast<double>(idle.peer.bytesWritten) / s;
  rows.push_back({"Idle bytes to the terminal per s", format(oursBytes, 1), format(peerBytes, 1),
                  ratioOf(oursBytes, peerBytes), "≤ 0.4 × peer",
                  verdict(oursBytes <= 0.4 * peerBytes)});
  const double oursWrites = static_cast<double>(idle.ours.writeCalls) / s;
  const double peerWrites = static_cast<double>(idle.peer.writeCalls) / s;
  rows.push_back({"Idle write calls per s", format(oursWrites, 2), format(peerWrites, 2),
                  ratioOf(oursWrites, peerWrites), "—", "—"});
  const auto oursDirty = static_cast<double>(idle.oursMemory.privateDirtyKb);
  const auto peerDirty = static_cast<double>(idle.peerMemory.privateDirtyKb);
  rows.push_back({"Private_Dirty, kB", format(oursDirty, 0), format(peerDirty, 0),
                  ratioOf(oursDirty, peerDirty), "≤ 1.5 × peer",
                  verdict(oursDirty <= 1.5 * peerDirty)});
  const auto oursPeak = static_cast<double>(idle.oursMemory.peakRssKb);
  const auto peerPeak = static_cast<double>(idle.peerMemory.peakRssKb);
  rows.push_back({"Peak RSS (VmHWM), kB", format(oursPeak, 0), format(peerPeak, 0),
                  ratioOf(oursPeak, peerPeak), "reported", "—"});
  return rows;
}

// How late the clock's second shows, ours and the peer's.
std::vector<Row> latenessRows(const IdleFigures& idle) {
  std::vector<Row> rows;
  const double lateMedian = median(idle.oursLateness);
  const double lateMax = idle.oursLateness.empty() ? NAN
                                                   : *std::max_element(idle.oursLateness.begin(),
                                                                       idle.oursLateness.end());
  const double lateMin = idle.oursLateness.empty() ? NAN
                                                   : *std::min_element(idle.oursLateness.begin(),
                                                                       idle.oursLateness.end());
  const double peerLateMedian = median(idle.peerLateness);
  rows.push_back({"Clock lateness after the second, median ms (" +
                      std::to_string(idle.oursLateness.size()) + " seconds shown, every copy's)",
                  format(lateMedian, 2), format(peerLateMedian, 1),
                  ratioOf(lateMedian, peerLateMedian), "—", "—"});
  rows.push_back(
      {"Clock lateness after the second, max ms", format(lateMax, 2),
       format(idle.peerLateness.empty()
                  ? NAN
                  : *std::max_element(idle.peerLateness.begin(), idle.peerLateness.end()),
              1),
       "—", "0 ≤ all ≤ 5", verdict(!idle.oursLateness.empty() && lateMin >= 0 && lateMax <= 5)});
  return rows;
}

// From a key, from the start and from Esc to the screen it leads to; the midnight frame.
std::vector<Row> responseRows(const Measured& m) {
  std::vector<Row> rows;
  const auto keyRows = [&](const std::string& name, const std::vector<double>& ms) {
    const double p50 = median(ms);
    const double p99 = percentile(ms, 99);
    rows.push_back({name + " (" + std::to_string(ms.size()) + " presses), median ms",
                    format(p50, 2), "—", "—", "< 2", verdict(p50 < 2)});
    rows.push_back({name + ", p99 ms", format(p99, 2), "—", "—", "< 10", verdict(p99 < 10)});
  };
  keyRows("F2 to the list's heading and first record", m.keys.f2);
  keyRows("F4 to a complete question", m.keys.f4);
  keyRows("c to the complete home screen", m.keys.c);
  keyRows("Digit to the blinking answer", m.keys.digit);

  const double escape = median(m.startUps.escape);
  rows.push_back({"Esc to exit, median ms (escape delay 30 ms)", format(escape, 2), "—", "—",
                  "≤ 30 ms delay + 2 ms", verdict(escape <= 32)});

  const double oursStart = median(m.startUps.ours);
  const double peerStart = median(m.startUps.peer);
  rows.push_back({"Start to complete home screen (peer: first frame), median ms",
                  format(oursStart, 2), format(peerStart, 2), ratioOf(oursStart, peerStart),
                  "< 15 and ≤ 1.5 × peer",
                  verdict(oursStart < 15 && oursStart <= 1.5 * peerStart)});

  if (m.midnight.measured) {
    // The new date and the clock are on row 4; rewriting that whole row would take about 125
    // bytes, the whole screen about 1500.
    rows.push_back({"Midnight restart frame, bytes (an ordinary second: " +
                        format(median(m.midnight.secondBytes), 0) + ")",
                    format(static_cast<double>(m.midnight.midnightBytes), 0), "—", "—",
                    "changed cells only, < one row (125)",
                    verdict(m.midnight.midnightBytes < 125)});
  }
  return rows;
}

// Frames beside the fewest bytes a terminal needs for them.
std::vector<Row> frameRows(const Measured& m) {
  std::vector<Row> rows;
  const double oursRecord = mean(m.oursList.bytes);
  const double peerRecord = mean(m.peerList.bytes);
  const double leastRecord = mean(m.oursList.least);
  rows.push_back(
      {"Scrolled list record (records 15–50), mean bytes (minimum " + format(leastRecord, 1) + ")",
       format(oursRecord, 1), "—", ratioOf(oursRecord, leastRecord), "≤ 1.3 × minimum and ≤ 45",
       verdict(oursRecord <= 1.3 * leastRecord && oursRecord <= 45)});
  rows.push_back({"Scrolled list record, mean bytes, beside the ncurses list (bench/list_peer.cpp)",
                  format(oursRecord, 1), format(peerRecord, 1), ratioOf(oursRecord, peerRecord),
                  "≤ 0.4 × peer", verdict(oursRecord <= 0.4 * peerRecord)});
  rows.push_back(
      {"First frame, exec to the complete home screen, bytes (minimum " +
           format(m.frames.firstLeast, 0) + ")",
       format(m.frames.firstBytes, 0), "—", ratioOf(m.frames.firstBytes, m.frames.firstLeast),
       "≤ 1.3 × minimum and ≤ 600",
       verdict(m.frames.firstBytes <= 1.3 * m.frames.firstLeast && m.frames.firstBytes <= 600)});
  rows.push_back({"F2: the list's screen with its first record, bytes (minimum " +
                      format(m.oursList.screenLeast, 0) + ")",
                  format(m.oursList.screenBytes, 0), "—",
                  ratioOf(m.oursList.screenBytes, m.oursList.screenLeast), "reported", "—"});
  rows.push_back({"Drink frame, bytes (minimum " + format(m.frames.drinkLeast, 0) + ")",
                  format(m.frames.drinkBytes, 0), "—",
                  ratioOf(m.frames.drinkBytes, m.frames.drinkLeast), "reported", "—"});
  const double question = median(m.frames.questionBytes);
  const double questionLeast = median(m.frames.questionLeast);
  rows.push_back({"Quiz question after an answer, median bytes of " +
                      std::to_string(m.frames.questionBytes.size()) + " (minimum " +
                      format(questionLeast, 0) + ")",
                  format(question, 0), "—", ratioOf(question, questionLeast), "reported", "—"});
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Settings> settings = settingsFrom(argc, argv);
  if (!settings) return 2;
  writeBack(settings->program);

  if (!settings->compareWith.empty()) {
    std::cerr << "bench: " << settings->program << " beside " << settings->compareWith << " ("
              << settings->idleSeconds << " s)\n";
    compareBuilds(*settings);
    return 0;
  }

  const Measured m = measureAll(*settings);
  const IdleFigures idle = pooled(m.rounds);
  std::vector<Row> rows = idleRows(*settings, m.rounds, idle);
  for (const std::vector<Row>& more : {latenessRows(idle), responseRows(m), frameRows(m)}) {
    rows.insert(rows.end(), more.begin(), more.end());
  }

  std::cout << "Measured " << machineLine() << "; load average " << m.loadBefore
            << " before the idle rounds, " << m.loadAfter << " after; " << m.rounds.size()
            << " idle rounds of " << format(settings->idleSeconds, 0) << " s, "
            << settings->idleCopies << " copies of each program at once in each.\n\n";
  printTable(rows);
  return 0;
}
