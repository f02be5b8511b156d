// The state table through its one read cursor: the texts byte for byte, the order, the rewind
// and the read past the end.

#include "content/state_table.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "runtime/fatal_error.h"

namespace {

using content::StateRecord;
using content::StateTable;

// Reads the table once in cursor order, so record n lands at index n - 1. The loop stops at
// stateCount because one more read would throw.
std::vector<StateRecord> readAll() {
  StateTable table;
  table.rewindStates();
  std::vector<StateRecord> records;
  for (int i = 0; i < content::stateCount; ++i) records.push_back(table.readNextState());
  return records;
}

TEST(StateTable, RecordsAtTheirPositionsExactly) {
  struct Case {
    int position;
    StateRecord record;
  };
  const std::vector<Case> cases = {
      {1, {"Alabama", "Montgomery"}},      {2, {"Alaska", "Juneau"}},
      {23, {"Minnesota", "St. Paul"}},     {25, {"Missouri", "Jefferson City"}},
      {33, {"North Carolina", "Raleigh"}}, {36, {"Oklahoma", "Oklahoma City"}},
      {44, {"Utah", "Salt Lake City"}},    {48, {"West Virginia", "Charleston"}},
      {50, {"Wyoming", "Cheyenne"}},
  };
  const std::vector<StateRecord> records = readAll();
  // Positions count from 1 and the vector from 0: position 50, Wyoming, is records[49].
  for (const Case& c : cases) EXPECT_EQ(records[c.position - 1], c.record) << c.position;
}

TEST(StateTable, FiftyDistinctStatesAndCapitalsWithinFourteenCharactersInOrder) {
  const std::vector<StateRecord> records = readAll();
  std::set<std::string> states, capitals;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const StateRecord& r = records[i];
    states.insert(r.state);
    capitals.insert(r.capital);
    for (const std::string& text : {r.state, r.capital}) {
      EXPECT_FALSE(text.empty());
      // Fourteen is reached exactly by "North Carolina", "Jefferson City" and "Salt Lake City", so
      // the limit has no slack.
      EXPECT_LE(text.size(), 14u) << text;
      EXPECT_NE(text.front(), ' ') << text;
      EXPECT_NE(text.back(), ' ') << text;
    }
    if (i > 0) {
      // Strictly less, so a state repeated in neighbouring records fails here as well as one out
      // of order.
      EXPECT_LT(records[i - 1].state, r.state);
    }
  }
  // A set drops duplicates, so a size of 50 shows that no name repeats.
  EXPECT_EQ(states.size(), 50u);
  EXPECT_EQ(capitals.size(), 50u);
}

TEST(StateTable, RewindStartsAgainAtRecordOneAndReadsMoveOn) {
  StateTable table;
  table.rewindStates();
  EXPECT_EQ(table.readNextState().state, "Alabama");
  EXPECT_EQ(table.readNextState().state, "Alaska");
  EXPECT_EQ(table.readNextState().state, "Arizona");
  table.rewindStates();
  EXPECT_EQ(table.readNextState().state, "Alabama");
  // The cursor holds the number of the next record: the rewind puts it at 1 and the single read
  // since then moves it to 2.
  EXPECT_EQ(table.cursor(), 2);
}

TEST(StateTable, AReadPastTheFiftiethRecordIsOutOfData) {
  StateTable table;
  table.rewindStates();
  for (int i = 0; i < 50; ++i) table.readNextState();
  // Reading the last record only moves the cursor past the end; the error waits for the next read.
  EXPECT_EQ(table.cursor(), 51);
  try {
    table.readNextState();
    // Reached only when the read returns normally; without it a missing error would let the test
    // pass.
    FAIL() << "no error";
  } catch (const runtime::FatalError& error) {
    EXPECT_EQ(error.message(), "Out of DATA");
  }
}

}  // namespace
