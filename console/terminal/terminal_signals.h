#pragma once
// The signals a full-screen program must answer, recorded and drained. A handler can do almost
// nothing safely, so it only writes the signal's number into a pipe; the terminal drains the pipe
// on the program's thread, where the real work (a redraw, a suspension, the end) is done.
//
// Crash signals are the exception: nothing runs after them, so their handler writes the reset
// bytes captured at start-up, puts the terminal's original modes back and re-raises.
//
// There is one terminal per process, so there is one TerminalSignals; the few values the handlers
// read live in this file's static storage and are set before the handlers are installed.

#include <signal.h>
#include <termios.h>

#include <string_view>
#include <vector>

namespace console {

// A signal whose default action ends the process arrived (SIGTERM, SIGHUP, SIGUSR1, ... sent by
// another process); thrown out of waitForKeys so the program unwinds, restores the terminal and
// ends by that signal.
struct TerminalSignalled {
  int signal;
};

class TerminalSignals {
 public:
  // Opens the wake-up pipe; false when no pipe could be had (then nothing is installed).
  bool open();
  // The read end, to wait on beside the terminal's input.
  int fd() const { return pipeRead_; }

  // The ending signals, job control and resizes, recorded from here on. The terminal is set up
  // after this, so a signal that comes meanwhile waits in the pipe for the first waitForKeys.
  void install();
  // What a crash handler writes and the modes it puts back. The bytes are cut to what fits.
  void setResetBytes(std::string_view bytes);
  void setOriginalModes(const termios& modes);
  void installCrashHandlers();

  // Every handler put back as it was found, in reverse order, and the pipe closed.
  void uninstall();

  // What the pipe held since the last drain.
  struct Drained {
    bool resized = false;
    bool stopRequested = false;
    bool continued = false;  // after a stop of any kind
    int ending = 0;  // the first ending signal, 0 for none
  };
  Drained drain();

  // Whether a stop can be continued: not when the program was started with SIGTSTP ignored
  // (no job control).
  bool suspendAllowed() const { return suspendAllowed_; }
  // Stops the process as SIGTSTP does by default; returns once it is continued.
  void stopProcess();

 private:
  void setAction(int signo, void (*handler)(int), int flags);

  struct SavedAction {
    int signo;
    struct sigaction action;
  };
  std::vector<SavedAction> saved_;
  int pipeRead_ = -1;
  int pipeWrite_ = -1;
  bool suspendAllowed_ = true;
};

}  // namespace console
