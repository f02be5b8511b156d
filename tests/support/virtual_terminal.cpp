#include "tests/support/virtual_terminal.h"

#include <algorithm>
#include <cstdio>

namespace testing_support {

VirtualTerminal& VirtualTerminal::wait(double secondsOfWait) {
  scriptTime_ += seconds(secondsOfWait);
  return *this;
}

VirtualTerminal& VirtualTerminal::press(const console::KeyPress& key) {
  script_.emplace(scriptTime_, key);
  return *this;
}

VirtualTerminal& VirtualTerminal::type(std::string_view text) {
  for (const char c : text) press(keys::ch(c));
  return *this;
}

void VirtualTerminal::present(console::Screen& screen) {
  if (screen.changedRows().none()) return;
  ++framesWithChanges_;
  shown_ = screen;
  screen.clearChangedRows();
}

std::vector<console::KeyPress> VirtualTerminal::takeDueKeys() {
  std::vector<console::KeyPress> due;
  const std::int64_t now = clock_.monotonicMicroseconds();
  while (!script_.empty() && script_.begin()->first <= now) {
    due.push_back(script_.begin()->second);
    script_.erase(script_.begin());
  }
  return due;
}

std::vector<console::KeyPress> VirtualTerminal::waitForKeys(std::optional<std::int64_t> deadline) {
  if (auto due = takeDueKeys(); !due.empty()) return due;
  const std::int64_t now = clock_.monotonicMicroseconds();
  if (deadline && *deadline <= now) return {};

  std::optional<std::int64_t> target = deadline;
  if (!script_.empty()) {
    target = target ? std::min(*target, script_.begin()->first) : script_.begin()->first;
  }
  if (!target || *target > scriptTime_) {
    clock_.advanceTo(scriptTime_);
    throw ScriptDone{};
  }
  clock_.advanceTo(*target);
  return takeDueKeys();
}

std::string trimmedRow(const console::Screen& screen, int row) {
  std::string text = screen.rowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string screenDump(const console::Screen& screen) {
  std::string dump;
  for (int row = 1; row <= console::screenRows; ++row) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d|", row);
    dump += label + screen.rowText(row) + "|\n";
  }
  return dump;
}

}  // namespace testing_support
