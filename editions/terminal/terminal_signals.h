#pragma once
// The signals a full-screen program must answer, recorded and drained. A handler can do almost
// nothing safely, so it only writes the signal's number into a pipe; the terminal drains the pipe
// on the program's thread, where the real work (a redraw, a suspension, the end) is done. A
// signal whose default action ends the process (SIGTERM, SIGHUP, SIGUSR1, ... sent by another
// process) ends the terminal: it is thrown out of waitForKeys as console::SurfaceGone, so the
// program unwinds, the terminal is restored and the process ends by that signal.
//
// Crash signals are the exception: nothing runs after them, so their handler writes the reset
// bytes captured at start-up, puts the terminal's original modes back and re-raises; it leaves
// alone a terminal that is not in the program's modes or whose foreground is another job's.
//
// There is one terminal per process, so there is one TerminalSignals; the few values the handlers
// read live in this file's static storage and are set before the handlers are installed.

#include <signal.h>
#include <termios.h>

#include <string_view>
#include <vector>

namespace console::tty {

// Whether the terminal on fd may be touched: its foreground process group is the program's, or
// it is no longer the program's controlling terminal (it hung up), so no other job can hold it.
// The program starts only on its controlling terminal. Async-signal-safe.
// A job in the background that sets modes is stopped by SIGTTOU, and one that writes may be.
bool inTerminalForeground(int fd);

// Whether a process outside the program's process group but in its session (a shell) could
// continue the group once stopped. Not where the program leads its own session (a desktop
// entry's terminal, a tmux pane or script(1) running it directly) or its group is orphaned
// (`bash -c` there): the kernel discards a stop of such a group. Seen from the program and its
// ancestors in the group; where the system cannot tell, it says yes.
bool stopCanBeContinued();

class TerminalSignals {
 public:
  // Opens the wake-up pipe; false when no pipe could be had (then nothing is installed).
  bool open();
  // The read end, to wait on beside the terminal's input.
  int fd() const { return pipeRead_; }

  // Continuations and resizes recorded from here on; the ending signals and SIGTSTP at their
  // default action until the terminal is taken.
  void install();
  // What a crash handler writes and the modes it puts back. The bytes are cut to what fits.
  void setResetBytes(std::string_view bytes);
  void setOriginalModes(const termios& modes);
  void installCrashHandlers();

  // While the terminal is in the program's modes the ending signals and SIGTSTP are recorded, so
  // the terminal is given back before the program stops or ends. While it is in the user's own
  // (before it is set up, while suspended) they act at once, as for any other job: the kernel
  // ends a stopped process at once only for a signal whose action is the default.
  void terminalTaken();
  void terminalGivenBack();

  // Every handler put back as it was found, in reverse order, and the pipe closed.
  void uninstall();

  // The first ending signal recorded since install, 0 for none. Read at any time, also before the
  // pipe is drained: a write that waits for the terminal's reader gives up on it.
  int endingArrived() const;
  // Where a crash handler writes its reset bytes (standard output until told).
  void setOutputFd(int fd);
  // Waits until fd (a non-blocking terminal descriptor) takes output again, an ending signal has
  // arrived or another signal interrupted the wait. False when an ending signal arrived. Free of
  // the race between looking at the signals and starting to wait.
  bool waitWritable(int fd);

  // What the pipe held since the last drain.
  struct Drained {
    bool resized = false;
    bool stopRequested = false;
    bool continued = false;  // after a stop of any kind
    int ending = 0;          // the first ending signal, 0 for none
  };
  Drained drain();

  // Whether a stop can be continued: not when the program was started with SIGTSTP ignored
  // (no job control), and not where nobody could send the SIGCONT (see stopCanBeContinued).
  bool suspendAllowed() const { return suspendAllowed_ && stopCanBeContinued(); }
  // Stops the program's whole process group by that stop signal (SIGTSTP, SIGTTOU) at its default
  // action, as the terminal itself would: a wrapper that waits for the program stops with it, so
  // the shell takes the terminal back. Returns once continued: true, or false at once when the
  // stop could not happen (the signal ignored or blocked, or a group that no shell could
  // continue, which the kernel never stops).
  bool stopGroup(int signo);

 private:
  void setAction(int signo, void (*handler)(int), int flags);

  struct SavedAction {
    int signo;
    struct sigaction action;
  };
  std::vector<SavedAction> saved_;  // as found, in the order they were first changed
  std::vector<int> recorded_;       // the signals recorded only while the terminal is taken
  int pipeRead_ = -1;
  int pipeWrite_ = -1;
  bool suspendAllowed_ = true;
};

}  // namespace console::tty
