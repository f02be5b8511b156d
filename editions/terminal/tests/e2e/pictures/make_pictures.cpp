// Makes the README's pictures from real runs of the program: the home screen with a drink, the
// list of states and a quiz question with its answer, each as the pty harness's terminal
// emulator shows it in an 80x25 xterm-256color terminal, written as SVG.
//
// Usage: orvelind_pictures PROGRAM FOLDER. The time zone is fixed (UTC) and the locale is
// C.UTF-8, so two runs differ only in the date, the time and the random picks. tools/screenshots
// builds and runs this.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/key_names.h"
#include "tests/support/program_session.h"
#include "tests/support/pty_harness.h"
#include "tests/support/screen_picture.h"

namespace {

using namespace std::chrono_literals;
using testing_support::PtyOptions;
using testing_support::PtySession;

using testing_support::xtermKeys::f2;
using testing_support::xtermKeys::f4;
using testing_support::xtermKeys::f9;

struct Failure {
  std::string what;
};

PtyOptions optionsFor(const std::string& program) {
  PtyOptions options;
  options.argv = {program};
  options.timeZone = "UTC0";
  return options;
}

bool rowHas(const PtySession& session, int row, const std::string& text) {
  return session.rowText(row).find(text) != std::string::npos;
}

void waitFor(PtySession& session, const std::string& what, const std::function<bool()>& shown,
             std::chrono::milliseconds deadline = 10s) {
  if (!session.waitUntil(shown, deadline)) {
    throw Failure{"no " + what + " within " + std::to_string(deadline.count()) + " ms:\n" +
                  session.screenDump()};
  }
}

void write(const std::string& folder, const std::string& name, const PtySession& session,
           const std::string& title) {
  const std::string path = folder + "/" + name;
  std::ofstream out(path, std::ios::binary);
  out << testing_support::screenPicture(session, title);
  if (!out.flush()) throw Failure{"cannot write " + path};
  std::printf("%s\n", path.c_str());
}

void quit(PtySession& session) {
  session.sendKeys(f9);
  if (session.waitForExit() != 0) throw Failure{"the program did not end on F9"};
}

void homeScreenWithDrink(const std::string& program, const std::string& folder) {
  PtySession session(optionsFor(program));
  // The first drink comes six seconds after the start, with the menu moved up to row 21.
  waitFor(session, "drink",
          [&] { return rowHas(session, 6, " (Drink)") && rowHas(session, 21, "F9 > Quit"); });
  write(folder, "home.svg", session, "The home screen with a drink");
  quit(session);
}

void stateList(const std::string& program, const std::string& folder) {
  PtySession session(optionsFor(program));
  waitFor(session, "home screen", [&] { return rowHas(session, 22, "F9 > Quit"); });
  session.sendKeys(f2);
  // Ten states with their capitals on rows 7-16. Each key but E or S ends the second's wait, so
  // the list is hurried along; it looks the same as when it takes its time.
  for (int row = 7; row <= 16; ++row) {
    waitFor(session, "state on row " + std::to_string(row),
            [&] { return session.text(row, 15, 1) != " " && session.text(row, 38, 1) != " "; });
    if (row < 16) session.sendKeys("x");
  }
  write(folder, "list.svg", session, "The list of states and capitals");
  quit(session);
}

void quizQuestion(const std::string& program, const std::string& folder) {
  PtySession session(optionsFor(program));
  waitFor(session, "home screen", [&] { return rowHas(session, 22, "F9 > Quit"); });
  session.sendKeys(f4);
  waitFor(session, "question", [&] { return testing_support::quizQuestionShown(session); });
  // Any key but 4 shows the answer at once: the right state blinks.
  session.sendKeys("1");
  waitFor(session, "answer", [&] {
    for (int row = 9; row <= 11; ++row) {
      if (session.cell(row, 45).blink && session.cell(row, 49).blink) return true;
    }
    return false;
  });
  write(folder, "quiz.svg", session, "A question of the capital quiz, with its answer");
  quit(session);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PROGRAM FOLDER\n", argv[0]);
    return 2;
  }
  try {
    homeScreenWithDrink(argv[1], argv[2]);
    stateList(argv[1], argv[2]);
    quizQuestion(argv[1], argv[2]);
  } catch (const Failure& failure) {
    std::fprintf(stderr, "orvelind_pictures: %s\n", failure.what.c_str());
    return 1;
  }
  return 0;
}
