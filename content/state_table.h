#pragma once
// The fifty states with their capitals, in alphabetical order of the state, read through one read
// cursor: rewindStates puts it on record 1, each readNextState returns the record under it and
// moves it on. A read past record 50 throws runtime::FatalError("Out of DATA").
//
// The records are kept as the text lines " State, Capital"; a read splits a line at its comma,
// skips the blanks (space, tab, line feed) in front of each text and drops the spaces at its end.

#include <string>

namespace content {

struct StateRecord {
  std::string state;
  std::string capital;
  bool operator==(const StateRecord&) const = default;
};

inline constexpr int stateCount = 50;

class StateTable {
 public:
  void rewindStates() { next_ = 1; }
  StateRecord readNextState();
  // The position (1-51) of the record the next read returns.
  int cursor() const { return next_; }

 private:
  int next_ = 1;
};

}  // namespace content
