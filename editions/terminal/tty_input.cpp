// Input from the terminal: ppoll() on the input and the signal pipe, read() in one go of up to
// 4 KiB, Ctrl+Z split off before decoding.

#include "editions/terminal/tty_input.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <optional>
#include <string_view>

#include "runtime/idle_path.h"

namespace console::tty {
namespace {

constexpr char ctrlZ = 26;

// Microseconds to ppoll()'s time, to the microsecond: the idle rest ends on a whole second of
// the clock, and a timeout rounded to milliseconds would show each second up to 1 ms late.
std::optional<timespec> pollTimeout(std::optional<std::int64_t> microseconds) {
  if (!microseconds) return std::nullopt;
  const std::int64_t us = std::max<std::int64_t>(*microseconds, 0);
  return timespec{static_cast<time_t>(us / 1'000'000), static_cast<long>(us % 1'000'000 * 1000)};
}

}  // namespace

TtyInput::TtyInput(clocks::WallClock& clock, int fd) : clock_(clock), fd_(fd) {}

void TtyInput::setKeySequences(std::vector<std::pair<std::string, KeyPress>> sequences) {
  decoder_ = KeyDecoder(std::move(sequences));
}

ORVELIND_IDLE_PATH TtyInput::Woken TtyInput::wait(std::optional<std::int64_t> deadline,
                                                  int signalPipeFd) {
  const std::int64_t now = clock_.monotonicMicroseconds();
  std::optional<std::int64_t> remaining;
  // Compared before subtracting: a deadline far in the past must not overflow.
  if (deadline) remaining = *deadline <= now ? 0 : *deadline - now;
  if (const auto escape = decoder_.escapeDeadline()) {
    const std::int64_t escapeLeft = *escape - now;
    remaining = remaining ? std::min(*remaining, escapeLeft) : escapeLeft;
  }
  if (!unread_.empty()) remaining = 0;

  std::array<pollfd, 2> fds{};
  fds[0] = {fd_, POLLIN, 0};
  fds[1] = {signalPipeFd, POLLIN, 0};
  Woken woken;
  const std::optional<timespec> timeout = pollTimeout(remaining);
  const int ready = ppoll(fds.data(), fds.size(), timeout ? &*timeout : nullptr, nullptr);
  if (ready < 0) {
    // A signal: its byte is in the pipe now, and the caller looks again.
    if (errno != EINTR) woken.failed = true;
    return woken;
  }
  woken.signalPipe = (fds[1].revents & POLLIN) != 0;
  woken.failed = (fds[0].revents & POLLNVAL) != 0;
  woken.input = !unread_.empty() || (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  return woken;
}

TtyInput::Read TtyInput::read() {
  Read result;
  if (unread_.empty()) {
    std::array<char, 4096> buffer{};
    ssize_t count = 0;
    do {
      count = ::read(fd_, buffer.data(), buffer.size());
    } while (count < 0 && errno == EINTR);
    if (count == 0) {
      result.ended = true;
      return result;
    }
    if (count < 0) {
      result.ended = errno != EAGAIN && errno != EWOULDBLOCK;
      return result;
    }
    unread_.assign(buffer.data(), static_cast<std::size_t>(count));
  }
  const std::size_t at = unread_.find(ctrlZ);
  const std::string_view part = std::string_view(unread_).substr(0, at);
  if (!part.empty()) result.keys = decoder_.feed(part, clock_.monotonicMicroseconds());
  if (at == std::string::npos) {
    unread_.clear();
  } else {
    result.suspend = true;
    unread_.erase(0, at + 1);
  }
  return result;
}

}  // namespace console::tty
