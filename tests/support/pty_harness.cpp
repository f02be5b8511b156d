// The pty side of PtySession: starting the child, pumping its output into libvterm, reaping it.
//
// The pty pair is opened before the fork (openpty + login_tty, the two halves of forkpty), so the
// line modes can be read from the slave before the child has had any chance to change them. The
// child's end of the session is watched through a pidfd where the kernel offers one; otherwise
// the pump polls in short slices. Either way nothing sleeps for a fixed time: every wait ends as
// soon as output arrives, the child ends or the caller's deadline passes.
//
// libvterm answers some queries a program may send (device attributes, cursor position); those
// answers are written back to the master, as a real terminal would type them.
#include "tests/support/pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace {

// Cut so that a wait without a pidfd still notices the child's end promptly.
constexpr std::chrono::milliseconds exitPollSlice{10};
// What a slow line holds on its way, as a terminal device's output queue.
constexpr std::size_t lineCapacity = 4096;

// An emulator colour as the session reports it: an index where it has one, and its RGB value.
CellColor colorOf(VTermScreen* screen, VTermColor color, bool isDefault) {
  CellColor result;
  if (isDefault) {
    result.kind = CellColor::Kind::Default;
  } else if (VTERM_COLOR_IS_INDEXED(&color)) {
    result.kind = CellColor::Kind::Indexed;
    result.index = color.indexed.idx;
  } else {
    result.kind = CellColor::Kind::Rgb;
  }
  vterm_screen_convert_color_to_rgb(screen, &color);
  result.red = color.rgb.red;
  result.green = color.rgb.green;
  result.blue = color.rgb.blue;
  return result;
}

std::vector<std::string> childEnvironment(const PtyOptions& options) {
  std::vector<std::string> environment;
  const char* path = std::getenv("PATH");
  environment.push_back(std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin"));
  if (const char* home = std::getenv("HOME"); home != nullptr) {
    environment.push_back(std::string("HOME=") + home);
  }
  const auto given = [&](const std::string& name) {
    for (const auto& extra : options.extraEnvironment) {
      if (extra.first == name) return true;
    }
    return false;
  };
  if (!given("TERM")) environment.push_back("TERM=xterm-256color");
  if (!given("LANG")) environment.push_back("LANG=C.UTF-8");
  if (options.timeZone) environment.push_back("TZ=" + *options.timeZone);
  for (const auto& [name, value] : options.extraEnvironment) {
    environment.push_back(name + "=" + value);
  }
  return environment;
}

std::vector<char*> pointersOf(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// As a shell starts a program: every signal at its default action, nothing blocked, no core
// files from the signals that the tests send.
void startAsFromAShell() {
  for (int signo = 1; signo <= SIGRTMAX; ++signo) {
    if (signo != SIGKILL && signo != SIGSTOP) signal(signo, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
}

// The built-in shell of PtyOptions::jobControl, in the child that holds the pty. It starts the
// program as a job, reports the job's pid, and ends with the job's status (128 + signal for a
// job ended by a signal).
[[noreturn]] void runJobShell(char* const* argv, char* const* envp, int commands, int report) {
  termios shellModes{};
  tcgetattr(STDIN_FILENO, &shellModes);
  // An interactive shell ignores these, so it can hand the terminal around.
  for (const int signo : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT}) signal(signo, SIG_IGN);
  const pid_t job = fork();
  if (job < 0) _exit(127);
  if (job == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    close(commands);
    close(report);
    startAsFromAShell();
    execve(argv[0], argv, envp);
    _exit(127);
  }
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  if (write(report, &job, sizeof job) != static_cast<ssize_t>(sizeof job)) _exit(127);
  close(report);
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      _exit(127);
    }
    if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) _exit(128 + WTERMSIG(status));
    if (!WIFSTOPPED(status)) continue;
    // As a shell does when its job stops: the terminal and the shell's own modes back.
    tcsetpgrp(STDIN_FILENO, getpgrp());
    tcsetattr(STDIN_FILENO, TCSADRAIN, &shellModes);
    const char stopped[] = "\r\n[1]+  Stopped\r\n$ ";
    if (write(STDOUT_FILENO, stopped, sizeof stopped - 1) < 0) _exit(127);
    char command = 0;
    if (read(commands, &command, 1) != 1) {
      kill(-job, SIGKILL);  // the test has gone
      _exit(127);
    }
    tcsetpgrp(STDIN_FILENO, job);
    kill(-job, SIGCONT);
  }
}

int openPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = syscall(SYS_pidfd_open, pid, 0);
  return fd < 0 ? -1 : static_cast<int>(fd);
#else
  (void)pid;
  return -1;
#endif
}

}  // namespace

std::string utf8(char32_t c) {
  std::string out;
  const auto u = static_cast<std::uint32_t>(c);
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u <= 0x10FFFF) {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
  return out;
}

std::string CellColor::describe() const {
  std::ostringstream out;
  switch (kind) {
    case Kind::Default:
      out << "default";
      break;
    case Kind::Indexed:
      out << "index " << index;
      break;
    case Kind::Rgb:
      out << "rgb";
      break;
  }
  out << " (" << int{red} << "," << int{green} << "," << int{blue} << ")";
  return out.str();
}

// The libvterm callbacks, with access to the session they report to.
struct PtySessionCallbacks {
  static int damage(VTermRect, void* user) {
    ++static_cast<PtySession*>(user)->screenChanges_;
    return 1;
  }
  static int setTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* session = static_cast<PtySession*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) {
      if (value->boolean != 0 && !session->alternateScreen_) ++session->alternateScreenEntries_;
      session->alternateScreen_ = value->boolean != 0;
    }
    if (prop == VTERM_PROP_CURSORVISIBLE) session->cursorVisible_ = value->boolean != 0;
    return 1;  // accepted: the emulator only switches screens when told so
  }
  static void output(const char* bytes, std::size_t length, void* user) {
    static_cast<PtySession*>(user)->answer(bytes, length);
  }
};

namespace {

const VTermScreenCallbacks screenCallbacks = {
    &PtySessionCallbacks::damage,       // damage
    nullptr,                            // moverect
    nullptr,                            // movecursor
    &PtySessionCallbacks::setTermProp,  // settermprop
    nullptr,                            // bell
    nullptr,                            // resize
    nullptr,                            // sb_pushline
    nullptr,                            // sb_popline
};

}  // namespace

PtySession::PtySession(PtyOptions options)
    : rows_(options.rows), columns_(options.columns), latin1_(options.latin1Terminal) {
  if (options.argv.empty()) throw std::invalid_argument("PtySession needs a program");
  if (options.lineBytesPerSecond > 0) {
    byteTime_ = std::chrono::nanoseconds(1'000'000'000LL / options.lineBytesPerSecond);
  }

  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, &PtySessionCallbacks::output, this);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_callbacks(screen_, &screenCallbacks, this);
  vterm_screen_reset(screen_, 1);
  // The reset reports the initial properties; start from a plain terminal whatever it said.
  alternateScreen_ = false;
  cursorVisible_ = true;

  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.reportsNoSize ? 0 : rows_);
  size.ws_col = static_cast<unsigned short>(options.reportsNoSize ? 0 : columns_);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) {
    vterm_free(vterm_);
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  }
  tcgetattr(slave, &initialLineModes_);
  fcntl(master_, F_SETFD, FD_CLOEXEC);

  // Everything the child needs is built before the fork.
  std::vector<std::string> arguments = options.argv;
  std::vector<std::string> environment = childEnvironment(options);
  std::vector<char*> argumentPointers = pointersOf(arguments);
  std::vector<char*> environmentPointers = pointersOf(environment);

  std::array<int, 2> commands{-1, -1};
  std::array<int, 2> report{-1, -1};
  if (options.jobControl &&
      (pipe2(commands.data(), O_CLOEXEC) != 0 || pipe2(report.data(), O_CLOEXEC) != 0)) {
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }

  pid_ = fork();
  if (pid_ < 0) {
    const int error = errno;
    close(slave);
    close(master_);
    vterm_free(vterm_);
    throw std::runtime_error(std::string("fork: ") + std::strerror(error));
  }
  if (pid_ == 0) {
    // Child: its own session with the slave as controlling terminal and stdin/out/err.
    close(master_);
    if (login_tty(slave) != 0) _exit(127);
    if (options.jobControl) {
      close(commands[1]);
      close(report[0]);
      runJobShell(argumentPointers.data(), environmentPointers.data(), commands[0], report[1]);
    }
    startAsFromAShell();
    execve(argumentPointers[0], argumentPointers.data(), environmentPointers.data());
    _exit(127);
  }
  close(slave);
  pidfd_ = openPidfd(pid_);
  programPid_ = pid_;
  if (options.jobControl) {
    close(commands[0]);
    close(report[1]);
    jobControlWrite_ = commands[1];
    pid_t job = -1;
    if (read(report[0], &job, sizeof job) == static_cast<ssize_t>(sizeof job)) programPid_ = job;
    close(report[0]);
  }
}

bool PtySession::programStopped() const {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(programPid_));
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) return false;
  char line[512] = {};
  const bool got = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  // "pid (name) S ...": the state follows the name's closing parenthesis.
  const char* close = got ? std::strrchr(line, ')') : nullptr;
  return close != nullptr && close[1] == ' ' && (close[2] == 'T' || close[2] == 't');
}

bool PtySession::waitUntilProgramStopped(std::chrono::milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  while (!programStopped()) {
    if (!running()) return false;
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
    if (remaining.count() <= 0) return false;
    pump(std::min(remaining, exitPollSlice));
  }
  return true;
}

void PtySession::foreground() {
  if (jobControlWrite_ < 0) throw std::logic_error("foreground() needs PtyOptions::jobControl");
  const char command = 'f';
  if (write(jobControlWrite_, &command, 1) != 1) throw std::runtime_error("the shell has gone");
}

void PtySession::resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  vterm_set_size(vterm_, rows, columns);
  rows_ = rows;
  columns_ = columns;
  ioctl(master_, TIOCSWINSZ, &size);
}

CursorPosition PtySession::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return {position.row + 1, position.col + 1};
}

EmulatedCell PtySession::pen() const {
  VTermState* state = vterm_obtain_state(vterm_);
  VTermValue value{};
  EmulatedCell result;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  result.foreground = colorOf(screen_, value.color, VTERM_COLOR_IS_DEFAULT_FG(&value.color));
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  result.background = colorOf(screen_, value.color, VTERM_COLOR_IS_DEFAULT_BG(&value.color));
  vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &value);
  result.bold = value.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &value);
  result.blink = value.boolean != 0;
  vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &value);
  result.reverse = value.boolean != 0;
  return result;
}

bool PtySession::penIsDefault() const {
  VTermState* state = vterm_obtain_state(vterm_);
  VTermValue value{};
  for (const VTermAttr attr : {VTERM_ATTR_BOLD, VTERM_ATTR_UNDERLINE, VTERM_ATTR_ITALIC,
                               VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE}) {
    vterm_state_get_penattr(state, attr, &value);
    if (attr == VTERM_ATTR_UNDERLINE ? value.number != 0 : value.boolean != 0) return false;
  }
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  if (!VTERM_COLOR_IS_DEFAULT_FG(&value.color)) return false;
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  return VTERM_COLOR_IS_DEFAULT_BG(&value.color);
}

PtySession::~PtySession() {
  if (jobControlWrite_ >= 0) close(jobControlWrite_);
  if (running()) {
    if (programPid_ != pid_ && programPid_ > 0) kill(-programPid_, SIGKILL);
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (pidfd_ >= 0) close(pidfd_);
  if (master_ >= 0) close(master_);
  vterm_free(vterm_);
}

void PtySession::sendKeys(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;  // the child has gone; nothing reads keys any more
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool PtySession::paste(std::string_view bytes, std::chrono::milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  const int flags = fcntl(master_, F_GETFL);
  fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  while (!bytes.empty() && running() && Clock::now() < end) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
      break;  // the child has gone
    } else {
      pump(std::chrono::milliseconds(1));  // the input queue is full: take what it wrote
    }
  }
  fcntl(master_, F_SETFL, flags);
  return bytes.empty();
}

void PtySession::answer(const char* bytes, std::size_t length) {
  sendKeys(std::string_view(bytes, length));
}

void PtySession::feed(const char* raw, std::size_t rawLength) {
  bytesReceived_ += rawLength;
  const std::string readable = colourSpace_.strip(std::string_view(raw, rawLength));
  const char* bytes = readable.data();
  const std::size_t length = readable.size();
  if (!latin1_) {
    vterm_input_write(vterm_, bytes, length);
    return;
  }
  // A Latin-1 terminal: byte n is code point n, which the emulator is handed as UTF-8.
  std::string decoded;
  for (std::size_t i = 0; i < length; ++i) decoded += utf8(static_cast<unsigned char>(bytes[i]));
  vterm_input_write(vterm_, decoded.data(), decoded.size());
}

void PtySession::reapIfEnded() {
  if (!running()) return;
  int status = 0;
  const pid_t reaped = waitpid(pid_, &status, WNOHANG);
  if (reaped != pid_) return;
  if (WIFEXITED(status)) {
    exitStatus_ = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    exitStatus_ = 128 + WTERMSIG(status);
  }
  if (pidfd_ >= 0) {
    close(pidfd_);
    pidfd_ = -1;
  }
}

void PtySession::pump(std::chrono::milliseconds wait) {
  if (byteTime_.count() > 0) {
    pumpLine(wait);
    return;
  }
  pollfd fds[2];
  nfds_t count = 0;
  const bool take = !outputEnded_ && !readingStopped_;
  if (take) fds[count++] = pollfd{master_, POLLIN, 0};
  if (running() && pidfd_ >= 0) fds[count++] = pollfd{pidfd_, POLLIN, 0};
  // With nothing read, what a caller waits for can only be something beyond the screen.
  if (running() && (pidfd_ < 0 || readingStopped_)) wait = std::min(wait, exitPollSlice);
  if (count == 0 && !running()) return;  // nothing can change any more

  const int ready = poll(fds, count, static_cast<int>(std::max<long long>(wait.count(), 0)));
  if (ready > 0 && take && fds[0].revents != 0) {
    char buffer[65536];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got > 0) {
      feed(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      outputEnded_ = true;  // EIO: every holder of the slave has closed it
    }
  }
  reapIfEnded();
}

void PtySession::pumpLine(std::chrono::milliseconds wait) {
  deliverArrivedBytes();
  const auto now = Clock::now();
  auto until = now + wait;
  if (!line_.empty()) until = std::min(until, line_.front().arrives);
  if (running() && pidfd_ < 0) until = std::min(until, now + exitPollSlice);

  pollfd fds[2];
  nfds_t count = 0;
  const bool take = !outputEnded_ && line_.size() < lineCapacity;
  if (take) fds[count++] = pollfd{master_, POLLIN, 0};
  if (running() && pidfd_ >= 0) fds[count++] = pollfd{pidfd_, POLLIN, 0};
  if (count == 0 && !running() && line_.empty()) return;  // nothing can change any more

  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::max(until - now, Clock::duration{}));
  const timespec timeout{static_cast<time_t>(nanoseconds.count() / 1'000'000'000),
                         static_cast<long>(nanoseconds.count() % 1'000'000'000)};
  const int ready = ppoll(fds, count, &timeout, nullptr);
  if (ready > 0 && take && fds[0].revents != 0) {
    char buffer[lineCapacity];
    const ssize_t got = read(master_, buffer, lineCapacity - line_.size());
    if (got > 0) {
      // Each byte goes out when the line has sent the one before it, or at once on an idle line.
      const auto written = Clock::now();
      for (ssize_t i = 0; i < got; ++i) {
        lineFree_ = std::max(lineFree_, written) + byteTime_;
        line_.push_back({buffer[i], written, lineFree_});
      }
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      outputEnded_ = true;  // EIO: every holder of the slave has closed it
    }
  }
  deliverArrivedBytes();
  reapIfEnded();
}

void PtySession::deliverArrivedBytes() {
  const auto now = Clock::now();
  std::string arrived;
  while (!line_.empty() && line_.front().arrives <= now) {
    const LineByte& next = line_.front();
    arrived += next.byte;
    // The line's own timing, not the moment this harness came round to it.
    lineDelay_ = std::chrono::duration_cast<std::chrono::microseconds>(next.arrives - next.written);
    line_.pop_front();
  }
  if (!arrived.empty()) feed(arrived.data(), arrived.size());
}

bool PtySession::waitUntil(const std::function<bool()>& predicate,
                           std::chrono::milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  while (true) {
    if (predicate()) return true;
    if (outputDone() && !running()) return false;
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
    if (remaining.count() <= 0) return false;
    pump(remaining);
  }
}

std::optional<int> PtySession::waitForExit(std::chrono::milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  // After the end, drain what the child wrote last: its terminal restore comes then.
  while (running() || (!outputDone() && !readingStopped_)) {
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now());
    if (remaining.count() <= 0) break;
    pump(remaining);
  }
  return exitStatus_;
}

EmulatedCell PtySession::cell(int row, int column) const {
  if (row < 1 || row > rows_ || column < 1 || column > columns_) {
    throw std::out_of_range("cell outside the screen");
  }
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);

  EmulatedCell result;
  result.character = raw.chars[0] == 0 ? U' ' : static_cast<char32_t>(raw.chars[0]);
  result.foreground = colorOf(screen_, raw.fg, VTERM_COLOR_IS_DEFAULT_FG(&raw.fg));
  result.background = colorOf(screen_, raw.bg, VTERM_COLOR_IS_DEFAULT_BG(&raw.bg));
  result.bold = raw.attrs.bold != 0;
  result.blink = raw.attrs.blink != 0;
  result.reverse = raw.attrs.reverse != 0;
  return result;
}

std::string PtySession::text(int row, int column, int length) const {
  std::string out;
  for (int c = column; c < column + length && c <= columns_; ++c)
    out += utf8(cell(row, c).character);
  return out;
}

std::string PtySession::rowText(int row) const {
  return text(row, 1, columns_);
}

std::string PtySession::screenDump() const {
  std::ostringstream out;
  out << "screen " << columns_ << "x" << rows_ << ", alternate screen "
      << (alternateScreen_ ? "on" : "off") << ", cursor " << (cursorVisible_ ? "shown" : "hidden")
      << ", program ";
  if (running()) {
    out << "running";
  } else {
    out << "ended with " << *exitStatus_;
  }
  out << "\n    ";
  for (int c = 1; c <= columns_; ++c)
    out << (c % 10 == 0 ? char('0' + (c / 10) % 10) : c % 5 == 0 ? '+' : '-');
  out << "\n";
  for (int r = 1; r <= rows_; ++r) {
    out << (r < 10 ? " " : "") << r << " |" << rowText(r) << "|\n";
  }
  return out.str();
}

termios PtySession::lineModes() const {
  // On Linux the master reports the slave's modes, also after the child has closed the slave.
  termios modes{};
  tcgetattr(master_, &modes);
  return modes;
}

}  // namespace testing_support
