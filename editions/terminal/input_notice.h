#pragma once
// Knowing without a system call whether the terminal can have sent anything.
//
// The console looks for input at every step boundary; a poll() there costs a system call per
// console operation, nearly always to find nothing. Instead the kernel is asked to signal the
// process (SIGURG, whose default action is to do nothing) when input arrives on the terminal or a
// byte lands in the signal pipe, and the handler only sets a flag. A boundary looks for input
// only when the flag is set; the terminal clears it before each look, so what arrives after the
// clearing sets it again.
//
// The notice is asked for on a descriptor of the terminal opened for this alone, so the one the
// program shares with its shell is never changed. Where any step of this fails, the notice says
// "maybe" every time and the boundaries poll as before.

namespace console::tty {

class InputNotice {
 public:
  // Starts the notices for the terminal behind ttyFd and for the signal pipe's read end. False
  // when the system would not give them.
  bool watch(int ttyFd, int pipeFd);
  // Stops them: the own descriptor closed, the handler put back. Safe to call more than once.
  void unwatch();

  // False only when nothing can have arrived since the last clear.
  bool mayHaveArrived() const;
  void clear();

 private:
  bool notify(int fd);

  int ownTtyFd_ = -1;
  bool watching_ = false;
  bool handlerInstalled_ = false;
};

}  // namespace console::tty
